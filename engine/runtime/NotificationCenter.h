#pragma once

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
    // Observers added or removed by a callback take effect from the next post.
    void post(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* owner;
        std::string name;
        Callback cb;
    };
    std::vector<Observer> observers_;
};

}  // namespace engine
