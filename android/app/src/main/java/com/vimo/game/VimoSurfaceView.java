package com.vimo.game;

import android.content.Context;
import android.content.res.AssetManager;
import android.opengl.GLSurfaceView;
import android.util.Log;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The GL ES 2 surface the game draws on. Its renderer thread is the game's one thread: frames, touches
 * (queued from the UI thread) and the life cycle all run there. A new EGL context (the old one was lost
 * while the app was away) makes the next surfaceCreated a second initialisation, in which the game makes
 * its pictures, shaders and render targets again.
 */
final class VimoSurfaceView extends GLSurfaceView {
    private static final String TAG = "vimo";

    VimoSurfaceView(Context context, AssetManager assets, String dataDir) {
        super(context);
        setEGLContextClientVersion(2);
        // 8-bit colour and alpha, no depth, 8-bit stencil: the board's mask clips with the stencil.
        setEGLConfigChooser(8, 8, 8, 8, 0, 8);
        setPreserveEGLContextOnPause(true);
        setRenderer(new GameRenderer(assets, dataDir));
        setRenderMode(RENDERMODE_CONTINUOUSLY);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        // One finger plays, as the game expects: only the first pointer is followed.
        final int phase;
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN: phase = VimoNative.TOUCH_DOWN; break;
            case MotionEvent.ACTION_MOVE: phase = VimoNative.TOUCH_MOVE; break;
            case MotionEvent.ACTION_UP: phase = VimoNative.TOUCH_UP; break;
            case MotionEvent.ACTION_CANCEL: phase = VimoNative.TOUCH_CANCEL; break;
            default: return true;
        }
        final float x = event.getX(0);
        final float y = event.getY(0);
        queueEvent(() -> VimoNative.touch(phase, x, y));
        return true;
    }

    private static final class GameRenderer implements GLSurfaceView.Renderer {
        private final AssetManager assets;
        private final String dataDir;
        private boolean configured;
        private boolean contextIsNew;

        GameRenderer(AssetManager assets, String dataDir) {
            this.assets = assets;
            this.dataDir = dataDir;
        }

        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            if (!configured) {
                VimoNative.setAssetManager(assets);
                String problem = VimoNative.configure("", dataDir);
                if (!problem.isEmpty()) Log.e(TAG, "cannot start: " + problem);
                configured = true;
            }
            // The size comes with onSurfaceChanged, which always follows.
            contextIsNew = true;
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int width, int height) {
            if (contextIsNew) {
                String problem = VimoNative.surfaceCreated(width, height);
                if (!problem.isEmpty()) Log.e(TAG, "the surface cannot be used: " + problem);
                contextIsNew = false;
            } else {
                VimoNative.surfaceChanged(width, height);
            }
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            VimoNative.frame();
        }
    }
}
