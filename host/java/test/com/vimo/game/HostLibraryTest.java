package com.vimo.game;

import com.trelmowplugin.OpMain;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Plays the Android host's part on the desktop JVM: loads libvimo.so with System.loadLibrary, makes an
 * offscreen GL surface, drives frames, touches its way from the main menu to the free-coins screen,
 * takes a rewarded video (the desktop plugin pays 20 coins from a thread of its own, as a phone's ad
 * network does) and reads the coins back; then loses the GL context and makes it again, as a phone does
 * when the app is sent away, and plays on.
 *
 * Usage: HostLibraryTest ASSET_DIR DATA_DIR. Exit 0 when every check holds, 1 with the failed check.
 */
public final class HostLibraryTest {
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    private static final long FRAME_MILLIS = 16;

    private HostLibraryTest() {}

    private static void check(boolean condition, String what) {
        if (!condition) {
            System.err.println("HostLibraryTest: FAILED: " + what);
            System.err.println("state: " + VimoNative.state());
            System.exit(1);
        }
        System.out.println("ok: " + what);
    }

    /** Frames for about `seconds` of real time (the hosted game runs on the real clock, as on a phone). */
    private static void play(double seconds) throws InterruptedException {
        long frames = Math.max(1, Math.round(seconds * 1000 / FRAME_MILLIS));
        for (long i = 0; i < frames; i++) {
            VimoNative.frame();
            Thread.sleep(FRAME_MILLIS);
        }
    }

    /** Frames until the state text contains `needle`, at most `seconds`; answers whether it did. */
    private static boolean playUntil(String needle, double seconds) throws InterruptedException {
        long deadline = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < deadline) {
            VimoNative.frame();
            if (VimoNative.state().contains(needle)) return true;
            Thread.sleep(FRAME_MILLIS);
        }
        return false;
    }

    private static void tap(String widget) throws InterruptedException {
        float[] xy = VimoNative.locate(widget);
        check(xy != null, "the widget " + widget + " is on screen");
        VimoNative.touch(VimoNative.TOUCH_DOWN, xy[0], xy[1]);
        play(0.1);
        VimoNative.touch(VimoNative.TOUCH_UP, xy[0], xy[1]);
        play(0.1);
    }

    private static int coins() {
        Matcher m = Pattern.compile("\"USER_GOLD\":(-?\\d+)").matcher(VimoNative.state());
        return m.find() ? Integer.parseInt(m.group(1)) : -1;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: HostLibraryTest ASSET_DIR DATA_DIR");
            System.exit(2);
        }
        VimoNative.load();
        // A new player every run: the data folder is the test's own.
        Path data = Path.of(args[1]);
        if (Files.exists(data)) {
            try (var walk = Files.walk(data)) {
                walk.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        Files.createDirectories(data);
        Path notAFolder = data.resolve("not-a-folder");
        Files.writeString(notAFolder, "a file");
        String refused = VimoNative.configure(args[0], notAFolder.toString());
        check(refused.contains("not-a-folder"), "a data folder that is a file is refused, naming it: " + refused);
        check(VimoNative.configure(args[0], data.toString()).isEmpty(), "the asset and data folders are taken");
        check(DesktopSurface.create(WIDTH, HEIGHT), "an offscreen GL surface is made");
        check(VimoNative.surfaceCreated(WIDTH, HEIGHT).isEmpty(), "the game starts on the surface");
        check(playUntil("\"screen\":\"menu\"", 5), "the main menu shows");
        play(1.0);
        int before = coins();
        check(before == 50, "a new player has the first-run coins (" + before + ")");

        tap("btn_play");
        check(playUntil("\"screen\":\"map\"", 5), "Play leads to the level map");
        play(1.0);
        tap("btn_FreeCoins");
        play(1.0);
        tap("btn_free");
        // The video pays from the plugin's own thread; the popup credits the coins after a second.
        boolean paid = false;
        long deadline = System.nanoTime() + 5_000_000_000L;
        while (!paid && System.nanoTime() < deadline) {
            play(0.1);
            paid = coins() == before + 20;
        }
        check(OpMain.deliveredRewards() >= 1, "the host paid a video reward through the native callback");
        check(paid, "the reward's 20 coins reach the store (" + before + " -> " + coins() + ")");

        // The phone takes the surface away and gives a new one: the game makes its GL objects again.
        VimoNative.pause();
        DesktopSurface.destroy();
        check(DesktopSurface.create(WIDTH, HEIGHT), "a second surface is made");
        check(VimoNative.surfaceCreated(WIDTH, HEIGHT).isEmpty(), "the game takes the second surface");
        VimoNative.resume();
        play(0.5);
        check(VimoNative.frame(), "frames go on after the context came back");
        Path shot = data.resolve("after-context-loss.png");
        check(DesktopSurface.screenshot(shot.toString()) && Files.size(shot) > 1000,
              "the frame after the context came back can be read");

        VimoNative.shutdown();
        System.out.println("HostLibraryTest: passed");
        System.exit(0);
    }
}
