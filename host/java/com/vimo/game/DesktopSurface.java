package com.vimo.game;

/**
 * The desktop's stand-in for the surface an Android activity owns: an offscreen GL context (Mesa) that
 * a test can lose and make again, as a phone does when the app is sent away. Only the desktop build of
 * libvimo.so has these natives.
 */
public final class DesktopSurface {
    private DesktopSurface() {}

    /** A current offscreen GL context of that many pixels; false without GL. */
    public static native boolean create(int widthPixels, int heightPixels);

    /** Drops the context and everything in it. */
    public static native void destroy();

    /** The last drawn frame as PNG. */
    public static native boolean screenshot(String path);
}
