#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine::jni {

// The Java VM the process runs in (handed over by JNI_OnLoad on Android, or by whoever created it).
// Null detaches the engine from it.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
// The calling thread's environment; a thread the VM does not know is attached (and detached again
// when it ends). Null without a VM.
JNIEnv* getEnv();

// A class by slash-separated name, cached as a global reference; null when the VM lacks it (the
// pending exception is cleared).
jclass findClass(const char* className);
// Clears a pending Java exception; answers whether there was one.
bool clearException(JNIEnv* env);

struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
};
// Looks a static method up by class, name and signature; false (nothing pending) when it is missing.
bool getStaticMethod(StaticMethod& out, const char* className, const char* name, const char* signature);

bool registerNatives(const char* className, const JNINativeMethod* methods, int count);

// One argument of a call: texts become Java strings for the call and are released after it.
struct Arg {
    enum class Kind { Int, Float, Bool, String } kind;
    jint i = 0;
    jfloat f = 0;
    jboolean b = JNI_FALSE;
    std::string s;
    Arg(int v) : kind(Kind::Int), i(v) {}
    Arg(float v) : kind(Kind::Float), f(v) {}
    Arg(bool v) : kind(Kind::Bool), b(v ? JNI_TRUE : JNI_FALSE) {}
    Arg(const char* v) : kind(Kind::String), s(v ? v : "") {}
    Arg(std::string v) : kind(Kind::String), s(std::move(v)) {}
};

// Static calls that never fail loudly: a missing class or method does nothing, a query answers false
// (or 0), and an exception thrown by the Java side is cleared. Answer whether the method was called.
bool callStaticVoid(const char* className, const char* name, const char* signature,
                    const std::vector<Arg>& args = {});
bool callStaticBoolean(const char* className, const char* name, const char* signature, bool& result,
                       const std::vector<Arg>& args = {});
bool callStaticInt(const char* className, const char* name, const char* signature, int& result,
                   const std::vector<Arg>& args = {});
// A static method that answers a String; "" when missing or null.
bool callStaticString(const char* className, const char* name, const char* signature, std::string& result,
                      const std::vector<Arg>& args = {});

// UTF-8 text of a Java string ("" for null).
std::string toStdString(JNIEnv* env, jstring text);

}  // namespace engine::jni
