/*
 * Lets C++ call static Java methods and register native ones without leaving a Java exception
 * pending. Each callStatic function goes through invokeStatic, which finds the method, converts
 * the arguments, runs the call, frees the argument strings and clears whatever was thrown.
 * Underneath, getEnv supplies the calling thread's environment and findClass a cached class. The
 * VM pointer and the class cache are shared by all threads, but a mutex guards the cache alone, so
 * setJavaVM belongs before and after the other calls.
 */
#include "engine/platform/jni/JniHelper.h"

#include <map>
#include <mutex>

namespace engine::jni {
namespace {

JavaVM* g_vm = nullptr;
std::mutex g_classesMutex;
// Holds global references, because a local one is valid only in its own thread and native call.
std::map<std::string, jclass> g_classes;

// Threads the engine attached are detached when they end, so the VM can shut down.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Its vm is set only when getEnv itself attached the thread; threads that Java started are left
// for the VM to detach.
thread_local AttachedThread t_attached;

void forgetClasses(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(g_classesMutex);
    // Without an environment the references cannot be deleted, and just the map is emptied.
    if (env)
        for (auto& entry : g_classes) env->DeleteGlobalRef(entry.second);
    g_classes.clear();
}

// Java values of the arguments; the strings created are released by releaseArgs.
std::vector<jvalue> toJava(JNIEnv* env, const std::vector<Arg>& args, std::vector<jobject>& locals) {
    // Values line up with the signature by position. JNI does not check them, so the kinds and
    // number of args must match the signature: Int for I, Float for F, Bool for Z, String for
    // Ljava/lang/String;.
    std::vector<jvalue> values(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
        const Arg& a = args[k];
        switch (a.kind) {
            case Arg::Kind::Int:
                values[k].i = a.i;
                break;
            case Arg::Kind::Float:
                values[k].f = a.f;
                break;
            case Arg::Kind::Bool:
                values[k].z = a.b;
                break;
            case Arg::Kind::String: {
                jstring s = env->NewStringUTF(a.s.c_str());
                locals.push_back(s);
                values[k].l = s;
                break;
            }
        }
    }
    return values;
}

void releaseArgs(JNIEnv* env, std::vector<jobject>& locals) {
    for (jobject o : locals)
        if (o) env->DeleteLocalRef(o);
    locals.clear();
}

// Looks the method up, converts the arguments, runs `invoke`, releases what was created and clears
// anything the Java side threw.
template <class Invoke>
bool invokeStatic(const char* className, const char* name, const char* signature,
                  const std::vector<Arg>& args, Invoke invoke) {
    StaticMethod m;
    if (!getStaticMethod(m, className, name, signature)) return false;
    std::vector<jobject> locals;
    std::vector<jvalue> values = toJava(m.env, args, locals);
    const bool threw = clearException(m.env);  // a string that could not be created
    // Java code must not be entered with an exception pending, so a failed conversion skips the
    // call.
    if (!threw) invoke(m, values.empty() ? nullptr : values.data());
    releaseArgs(m.env, locals);
    // DeleteLocalRef is among the few JNI calls allowed while an exception is pending, so the
    // strings can go first. A method that ran but threw answers false as well.
    return !clearException(m.env) && !threw;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    // The cache is emptied while g_vm still points at the old VM, since getEnv needs it to reach
    // the references.
    if (!vm) forgetClasses(getEnv());
    g_vm = vm;
}

JavaVM* getJavaVM() {
    return g_vm;
}

JNIEnv* getEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    // JNI_OK means the thread is already known to the VM. JNI_EDETACHED leads to an attach, and
    // any other state, such as an unsupported version, gives null.
    const jint state = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    t_attached.vm = g_vm;
    return env;
}

bool clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The lock is released during the VM lookup, which may run class loader code. The cache also
// serves natively attached threads, where Android's FindClass searches only the system class
// loader.
jclass findClass(const char* className) {
    JNIEnv* env = getEnv();
    if (!env) return nullptr;
    {
        std::lock_guard<std::mutex> lock(g_classesMutex);
        auto it = g_classes.find(className);
        if (it != g_classes.end()) return it->second;
    }
    jclass local = env->FindClass(className);
    if (clearException(env) || !local) return nullptr;
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(g_classesMutex);
    auto [it, inserted] = g_classes.emplace(className, global);
    // Another thread may have stored the same class in the meantime; its reference wins and this
    // duplicate is dropped.
    if (!inserted) env->DeleteGlobalRef(global);
    return it->second;
}

bool getStaticMethod(StaticMethod& out, const char* className, const char* name, const char* signature) {
    // Reset first, so a failed lookup leaves no stale ids in out.
    out = {};
    JNIEnv* env = getEnv();
    jclass cls = env ? findClass(className) : nullptr;
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (clearException(env) || !id) return false;
    out = {env, cls, id};
    return true;
}

bool registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* env = getEnv();
    jclass cls = env ? findClass(className) : nullptr;
    if (!cls) return false;
    const jint rc = env->RegisterNatives(cls, methods, count);
    // The exception check comes first so that it clears the exception whatever rc says; a name or
    // signature the class lacks raises NoSuchMethodError.
    return !clearException(env) && rc == JNI_OK;
}

bool callStaticVoid(const char* className, const char* name, const char* signature,
                    const std::vector<Arg>& args) {
    return invokeStatic(className, name, signature, args, [](StaticMethod& m, const jvalue* v) {
        m.env->CallStaticVoidMethodA(m.cls, m.id, v);
    });
}

bool callStaticBoolean(const char* className, const char* name, const char* signature, bool& result,
                       const std::vector<Arg>& args) {
    jboolean answer = JNI_FALSE;
    const bool called = invokeStatic(className, name, signature, args, [&](StaticMethod& m, const jvalue* v) {
        answer = m.env->CallStaticBooleanMethodA(m.cls, m.id, v);
    });
    // A failed call and a Java answer of false both give false here; the return value tells them
    // apart.
    result = called && answer == JNI_TRUE;
    return called;
}

bool callStaticInt(const char* className, const char* name, const char* signature, int& result,
                   const std::vector<Arg>& args) {
    jint answer = 0;
    const bool called = invokeStatic(className, name, signature, args, [&](StaticMethod& m, const jvalue* v) {
        answer = m.env->CallStaticIntMethodA(m.cls, m.id, v);
    });
    result = called ? answer : 0;
    return called;
}

bool callStaticString(const char* className, const char* name, const char* signature, std::string& result,
                      const std::vector<Arg>& args) {
    result.clear();
    return invokeStatic(className, name, signature, args, [&](StaticMethod& m, const jvalue* v) {
        // The method must return a String, as the cast below does not check the type.
        jobject text = m.env->CallStaticObjectMethodA(m.cls, m.id, v);
        // Leaves the exception pending on purpose: invokeStatic clears it and answers false, with
        // result still empty.
        if (m.env->ExceptionCheck()) return;
        result = toStdString(m.env, static_cast<jstring>(text));
        // Freed at once, since in a long-running native loop local references would otherwise pile
        // up.
        if (text) m.env->DeleteLocalRef(text);
    });
}

std::string toStdString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return "";
    }
    // The characters belong to the VM until released, so they are copied before that.
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace engine::jni
