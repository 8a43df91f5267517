// The natives of libvimo.so: JNI_OnLoad and the static natives of "com/vimo/game/VimoNative", each
// translating its arguments for vimo_NativeEntry. The host calls every one of them on its GL thread (the
// Android activity queues touches and the life cycle onto it), so nothing here locks.
#ifdef VIMO_WITH_JNI

#include <jni.h>

#include "app/vimo_NativeEntry.h"
#include "engine/base/Log.h"
#include "engine/platform/android/AndroidPlatform.h"
#include "engine/platform/jni/JniHelper.h"
#include "platform/OpJni.h"

namespace {

jstring toJava(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(text.c_str());
}

engine::HostedSurface& surface() {
    return vimo_NativeEntry::instance().surface();
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::android::sendLogToLogcat();
    engine::jni::setJavaVM(vm);
    // The plugin's two callbacks are exported by name too; registering them also caches both host
    // classes on this thread, which can see the application's classes.
    if (!OpJni::registerNatives()) LOG_INFO("jni: the host has no plugin class; its calls will do nothing");
    return JNI_VERSION_1_4;
}

JNIEXPORT jstring JNICALL Java_com_vimo_game_VimoNative_configure(JNIEnv* env, jclass, jstring assetRoot,
                                                                  jstring dataDir) {
    return toJava(env, vimo_NativeEntry::instance().configure(engine::jni::toStdString(env, assetRoot),
                                                              engine::jni::toStdString(env, dataDir)));
}

JNIEXPORT jboolean JNICALL Java_com_vimo_game_VimoNative_setAssetManager(JNIEnv* env, jclass,
                                                                         jobject assetManager) {
    return engine::android::useAssetManager(env, assetManager) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_vimo_game_VimoNative_surfaceCreated(JNIEnv* env, jclass, jint width,
                                                                       jint height) {
    std::string error;
    surface().surfaceCreated(width, height, error);
    return toJava(env, error);
}

JNIEXPORT void JNICALL Java_com_vimo_game_VimoNative_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    surface().surfaceChanged(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_vimo_game_VimoNative_frame(JNIEnv*, jclass) {
    return surface().frame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vimo_game_VimoNative_touch(JNIEnv*, jclass, jint phase, jfloat x, jfloat y) {
    if (phase < 0 || phase > 3) return;
    surface().touch(static_cast<engine::HostedSurface::TouchPhase>(phase), x, y);
}

JNIEXPORT void JNICALL Java_com_vimo_game_VimoNative_backKey(JNIEnv*, jclass) {
    surface().backKey();
}

JNIEXPORT void JNICALL Java_com_vimo_game_VimoNative_pause(JNIEnv*, jclass) {
    surface().pause();
}

JNIEXPORT void JNICALL Java_com_vimo_game_VimoNative_resume(JNIEnv*, jclass) {
    surface().resume();
}

JNIEXPORT void JNICALL Java_com_vimo_game_VimoNative_shutdown(JNIEnv*, jclass) {
    vimo_NativeEntry::instance().shutdown();
}

JNIEXPORT jstring JNICALL Java_com_vimo_game_VimoNative_state(JNIEnv* env, jclass) {
    return toJava(env, vimo_NativeEntry::instance().stateJson());
}

JNIEXPORT jfloatArray JNICALL Java_com_vimo_game_VimoNative_locate(JNIEnv* env, jclass, jstring widget) {
    float xy[2];
    if (!vimo_NativeEntry::instance().widgetPixel(engine::jni::toStdString(env, widget), xy[0], xy[1]))
        return nullptr;
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}

}  // extern "C"

#endif
