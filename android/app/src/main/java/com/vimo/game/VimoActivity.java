package com.vimo.game;

import android.app.Activity;
import android.os.Bundle;
import android.view.KeyEvent;
import android.view.View;
import android.view.WindowManager;

/**
 * The one activity: a full-screen portrait GL surface that hosts the game. Touches, the back key and the
 * life cycle arrive here on the UI thread and are handed to the surface's GL thread, where every call of
 * VimoNative runs.
 */
public final class VimoActivity extends Activity {
    static {
        VimoNative.load();
    }

    private VimoSurfaceView view;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        hideSystemBars();
        view = new VimoSurfaceView(this, getAssets(), getFilesDir().getAbsolutePath());
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.queueEvent(VimoNative::pause);
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        hideSystemBars();
        view.onResume();
        view.queueEvent(VimoNative::resume);
    }

    @Override
    protected void onDestroy() {
        view.queueEvent(VimoNative::shutdown);
        super.onDestroy();
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK) {
            // The game decides what back means (the pause screen, the map, leaving from the menu).
            view.queueEvent(VimoNative::backKey);
            return true;
        }
        return super.onKeyDown(keyCode, event);
    }

    @SuppressWarnings("deprecation")
    private void hideSystemBars() {
        getWindow().getDecorView().setSystemUiVisibility(
                View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                        | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_LAYOUT_STABLE);
    }
}
