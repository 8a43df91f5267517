package com.trelmowplugin;

import java.util.ArrayList;
import java.util.List;

/**
 * The desktop stand-in for the Android host's plugin: every call the game makes is recorded, the four
 * queries answer from system properties ("vimo.host.hasIcon", "vimo.host.usableNativeAds",
 * "vimo.host.callIsVideoReady", "vimo.host.hasOffer"), and a rewarded video ends on a thread of its
 * own by calling the game's native coinsReward, as the real host does.
 */
public final class OpMain {
    private static final List<String> calls = new ArrayList<>();
    private static int deliveredRewards = 0;

    private OpMain() {}

    public static native void coinsReward(int coins);

    public static native void paySucc(String productId);

    public static void record(String call) {
        synchronized (calls) {
            calls.add(call);
        }
    }

    /** The calls since the last take, one a line. */
    public static String takeCalls() {
        synchronized (calls) {
            String out = String.join("\n", calls);
            calls.clear();
            return out;
        }
    }

    /** Rewards handed to the game so far (each one after the native call returned). */
    public static synchronized int deliveredRewards() {
        return deliveredRewards;
    }

    public static void setAnswer(String query, boolean answer) {
        System.setProperty("vimo.host." + query, Boolean.toString(answer));
    }

    private static boolean answer(String query, boolean fallback) {
        String value = System.getProperty("vimo.host." + query);
        return value == null ? fallback : Boolean.parseBoolean(value);
    }

    /** Pays `coins` from a host thread, whether or not the game asked for a video. */
    public static void rewardFromHostThread(final int coins) {
        Thread t = new Thread(() -> {
            coinsReward(coins);
            synchronized (OpMain.class) {
                deliveredRewards++;
            }
        }, "vimo-host-reward");
        t.setDaemon(true);
        t.start();
    }

    public static void purchaseFromHostThread(final String productId) {
        Thread t = new Thread(() -> paySucc(productId), "vimo-host-purchase");
        t.setDaemon(true);
        t.start();
    }

    public static void showLaunchAd() { record("showLaunchAd()"); }

    public static void callOnRewardAwaken() { record("callOnRewardAwaken()"); }

    public static void callStartRewardAwaken() { record("callStartRewardAwaken()"); }

    public static boolean callOnBackPressed() {
        record("callOnBackPressed()");
        return true;
    }

    public static void callViewInMarket() { record("callViewInMarket()"); }

    public static void callShare() { record("callShare()"); }

    public static boolean hasIcon() {
        record("hasIcon()");
        return answer("hasIcon", false);
    }

    public static void showIcon(float x, float y, float w, float h) {
        record("showIcon(" + x + "," + y + "," + w + "," + h + ")");
    }

    public static void hiddenIcon() { record("hiddenIcon()"); }

    public static void InterstitialForNecessary() { record("InterstitialForNecessary()"); }

    public static int callShowInterstitial(String place) {
        record("callShowInterstitial(" + place + ")");
        return 0;
    }

    public static int callShowInterstitialByAfter(String place) {
        record("callShowInterstitialByAfter(" + place + ")");
        return 0;
    }

    public static boolean usableNativeAds() {
        record("usableNativeAds()");
        return answer("usableNativeAds", false);
    }

    public static void showNativeAdByPostion(float y) { record("showNativeAdByPostion(" + y + ")"); }

    public static void showNativeAdByUp(int width, int height) {
        record("showNativeAdByUp(" + width + "," + height + ")");
    }

    public static void concealNativeAd() { record("concealNativeAd()"); }

    public static void getGiftAd() { record("getGiftAd()"); }

    public static boolean callIsVideoReady() {
        record("callIsVideoReady()");
        return answer("callIsVideoReady", true);
    }

    public static boolean hasOffer() {
        record("hasOffer()");
        return answer("hasOffer", false);
    }

    /** The video "plays" for a moment on a host thread, then pays "vimo.host.videoCoins" (20). */
    public static void callVideoPlay() {
        record("callVideoPlay()");
        final int coins = Integer.getInteger("vimo.host.videoCoins", 20);
        final long millis = Long.getLong("vimo.host.videoMillis", 5L);
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(millis);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            coinsReward(coins);
            synchronized (OpMain.class) {
                deliveredRewards++;
            }
        }, "vimo-host-video");
        t.setDaemon(true);
        t.start();
    }

    public static void callOferrwallPlay() { record("callOferrwallPlay()"); }

    public static void setLevel(int level) { record("setLevel(" + level + ")"); }
}
