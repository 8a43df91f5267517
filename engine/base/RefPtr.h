#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// Strong reference to a Ref-counted object. Factories return RefPtr<T> built with adopt(), so that the
// creation reference is owned by the pointer and nothing leaks when the result is dropped.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <typename U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over the reference the object was born with.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }
    T* detach() { return std::exchange(p_, nullptr); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Only a pointer that lives on converts to a raw one: from a temporary (`Node* n = Sprite::create();`)
    // the object would die with the temporary and leave the raw pointer dangling. Keep the RefPtr, or
    // call get() where the temporary visibly outlives the use (a call's argument).
    operator T*() const& { return p_; }
    operator T*() const&& = delete;

private:
    T* p_ = nullptr;
};

// make<T>(args...): a new object owned by the returned pointer.
template <typename T, typename... Args>
RefPtr<T> make(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace engine

template <typename T>
struct std::hash<engine::RefPtr<T>> {
    size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
