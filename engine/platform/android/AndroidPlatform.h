#pragma once

#include <jni.h>

namespace engine::android {

// What an Android app needs of the platform that the desktop gets elsewhere. Built only by the NDK
// (android/app/src/main/cpp); elsewhere each call does nothing and answers false.

// Assets are read out of the app's package through the activity's AssetManager instead of a folder.
// The manager is kept as a global reference for the life of the process.
bool useAssetManager(JNIEnv* env, jobject assetManager);

// Log lines go to logcat under the tag "vimo" (stderr goes nowhere in an app).
void sendLogToLogcat();

}  // namespace engine::android
