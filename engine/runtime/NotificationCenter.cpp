#include "engine/runtime/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback cb) {
    if (!cb) return;
    // One observer per owner and name: adding again replaces the call back.
    for (auto& o : observers_) {
        if (o.owner == owner && o.name == name) {
            o.cb = std::move(cb);
            return;
        }
    }
    observers_.push_back({owner, name, std::move(cb), ++nextId_});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    // The list is fixed when the post starts, so observers added meanwhile wait for the next post.
    std::vector<uint64_t> ids;
    for (auto& o : observers_)
        if (o.name == name) ids.push_back(o.id);
    for (uint64_t id : ids) {
        auto it = std::find_if(observers_.begin(), observers_.end(),
                               [id](const Observer& o) { return o.id == id; });
        if (it == observers_.end()) continue;  // removed by an earlier call back of this post
        Callback cb = it->cb;                  // the call back may remove itself
        cb(object);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return size_t(std::count_if(observers_.begin(), observers_.end(),
                                [&](const Observer& o) { return o.name == name; }));
}

}  // namespace engine
