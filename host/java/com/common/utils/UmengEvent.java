package com.common.utils;

import com.trelmowplugin.OpMain;

/** The desktop stand-in for the host's usage-event reporter: events join the plugin's call record. */
public final class UmengEvent {
    private UmengEvent() {}

    public static int onEvent(String event, String label, int value) {
        OpMain.record("onEvent(" + event + "," + label + "," + value + ")");
        return 0;
    }
}
