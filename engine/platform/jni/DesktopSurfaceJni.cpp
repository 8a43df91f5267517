// The desktop's stand-in for the GL surface an Android activity owns: the natives of
// "com/vimo/game/DesktopSurface", with which a test on the desktop JVM makes an offscreen GL context
// (SDL's offscreen driver on Mesa), loses it and makes it again, as a phone does when the app is sent
// away. Only the desktop build of libvimo.so has them.
#if defined(VIMO_WITH_JNI) && VIMO_WITH_GL

#include <jni.h>

#include <memory>

#include "engine/platform/SdlPlatform.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace {

std::unique_ptr<engine::SdlPlatform> gSurface;

}  // namespace

extern "C" {

// A current offscreen context of that many pixels; false (logged) without GL.
JNIEXPORT jboolean JNICALL Java_com_vimo_game_DesktopSurface_create(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    gSurface = engine::SdlPlatform::createOffscreen(width, height);
    // The hosted surface makes the game's renderer in this context, as it does on a phone.
    engine::Director::instance().setRenderer(nullptr);
    return gSurface ? JNI_TRUE : JNI_FALSE;
}

// The context and everything in it goes, as when a phone takes the surface away.
JNIEXPORT void JNICALL Java_com_vimo_game_DesktopSurface_destroy(JNIEnv*, jclass) {
    gSurface.reset();
}

JNIEXPORT jboolean JNICALL Java_com_vimo_game_DesktopSurface_screenshot(JNIEnv* env, jclass, jstring path) {
    engine::Renderer* r = engine::Director::instance().getRenderer();
    return r && r->screenshot(engine::jni::toStdString(env, path)) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"

#endif
