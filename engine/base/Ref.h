#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine object. Objects start with one reference owned by
// whoever created them; RefPtr takes that reference over (see RefPtr::adopt).
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0 &&
               "release() on an object with no references left: a RefPtr was copied wrongly?");
        if (--refCount_ == 0) delete this;
    }
    int32_t referenceCount() const { return refCount_; }

    // Number of engine objects alive, for leak checks in tests.
    static int64_t liveObjects();

protected:
    struct LiveCounter {
        LiveCounter();
        ~LiveCounter();
    };

private:
    int32_t refCount_ = 1;
    LiveCounter counter_;
};

}  // namespace engine
