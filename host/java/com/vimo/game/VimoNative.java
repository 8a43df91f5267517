package com.vimo.game;

/**
 * The game's native side, libvimo.so. Every method runs on the host's GL thread: the Android activity
 * queues touches, the back key and its life cycle onto its GL surface view's thread, and the desktop
 * test calls from its one thread.
 */
public final class VimoNative {
    private VimoNative() {}

    /** Loads libvimo.so (its JNI_OnLoad hands the VM to the game and registers the plugin's callbacks). */
    public static void load() {
        System.loadLibrary("vimo");
    }

    /** Touch phases, as touch() takes them. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    /**
     * Android: the assets are read out of the package through this android.content.res.AssetManager
     * (then configure with an empty asset root). The desktop reads a folder and answers false.
     */
    public static native boolean setAssetManager(Object assetManager);

    /** Where the assets and the player's data live; "" when both can be used, else the reason. */
    public static native String configure(String assetRoot, String dataDir);

    /**
     * The drawing surface exists, with a fresh GL context current: the first time the game starts;
     * later (the context was lost) the game makes its GL objects again. "" or the reason it failed.
     */
    public static native String surfaceCreated(int widthPixels, int heightPixels);

    public static native void surfaceChanged(int widthPixels, int heightPixels);

    /** One frame; false before the game has started or while it is paused. */
    public static native boolean frame();

    /** A touch in surface pixels, origin at the top left. */
    public static native void touch(int phase, float x, float y);

    public static native void backKey();

    public static native void pause();

    public static native void resume();

    /** The activity goes away for good: the game's tear-down; the player's data is flushed. */
    public static native void shutdown();

    /** Centre of the named widget on the top-most screen in surface pixels, or null (for host tests). */
    public static native float[] locate(String widget);

    /** The game's state as JSON: screen, dialogs, level, board and settings. */
    public static native String state();
}
