#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Broadcast of named events with an optional object. Observers are keyed by an owner pointer so a
// screen can remove all of its observers when it leaves.
class NotificationCenter {
public:
    static NotificationCenter& instance();

    using Callback = std::function<void(Ref* object)>;
    void addObserver(const void* owner, const std::string& name, Callback cb);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    // Observers added by a callback hear from the next post on; one removed by a callback is not called
    // again, not even later in the same post (its owner may be gone).
    void post(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* owner;
        std::string name;
        Callback cb;
        uint64_t id;
    };
    uint64_t nextId_ = 0;
    std::vector<Observer> observers_;
};

}  // namespace engine
