/*
 * Installs two callbacks: one serves the engine's file reads from the app's package, the other
 * forwards its log lines to logcat. The reader captures a bare AAssetManager pointer, so it
 * depends on the global reference taken just before it is installed. Without __ANDROID__ the same
 * two functions are stubs, so callers need no conditional of their own.
 */
#include "engine/platform/android/AndroidPlatform.h"

#ifdef __ANDROID__

#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>
#include <android/log.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace engine::android {

bool useAssetManager(JNIEnv* env, jobject assetManager) {
    if (!env || !assetManager) return false;
    // The Java object must outlive this call: the manager behind it is only valid while it lives.
    jobject kept = env->NewGlobalRef(assetManager);
    AAssetManager* manager = AAssetManager_fromJava(env, kept);
    if (!manager) return false;
    Files::instance().setAssetRoot("");
    Files::instance().setReader([manager](const std::string& relative, std::string* bytes) {
        AAsset* asset = AAssetManager_open(manager, relative.c_str(), AASSET_MODE_STREAMING);
        if (!asset) return false;
        bool ok = true;
        // A null bytes pointer asks only whether the asset exists, so opening it is answer enough.
        if (bytes) {
            const off64_t length = AAsset_getLength64(asset);
            bytes->assign(size_t(length > 0 ? length : 0), '\0');
            // An empty asset succeeds without a read; otherwise a count short of the full length
            // is a failure.
            ok = length <= 0 || AAsset_read(asset, bytes->data(), bytes->size()) == int(bytes->size());
        }
        AAsset_close(asset);
        return ok;
    });
    return true;
}

void sendLogToLogcat() {
    Log::setSink([](LogLevel level, const std::string& line) {
        // Any level not named here goes out as debug.
        const int priority = level == LogLevel::Error     ? ANDROID_LOG_ERROR
                             : level == LogLevel::Warning ? ANDROID_LOG_WARN
                             : level == LogLevel::Info    ? ANDROID_LOG_INFO
                                                          : ANDROID_LOG_DEBUG;
        __android_log_write(priority, "vimo", line.c_str());
    });
}

}  // namespace engine::android

#else

namespace engine::android {

bool useAssetManager(JNIEnv*, jobject) {
    return false;
}

void sendLogToLogcat() {}

}  // namespace engine::android

#endif
