/*
 * Keeps back key listeners in the order they were added and offers a press from newest to oldest
 * until one consumes it.
 */
#include "engine/runtime/KeyDispatcher.h"

#include <algorithm>

namespace engine {

RefPtr<KeyListener> KeyListener::create() {
    return RefPtr<KeyListener>::adopt(new KeyListener());
}

void KeyDispatcher::addListener(KeyListener* l) {
    if (!l) return;
    // Adding a listener again moves it to the end, so it hears first.
    removeListener(l);
    listeners_.emplace_back(l);
}

void KeyDispatcher::removeListener(KeyListener* l) {
    std::erase_if(listeners_, [l](const RefPtr<KeyListener>& x) { return x.get() == l; });
}

void KeyDispatcher::removeAll() {
    listeners_.clear();
}

void KeyDispatcher::backPressed() {
    // The screen opened last hears the key first; a handler may open or close screens meanwhile.
    auto snapshot = listeners_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        KeyListener* l = it->get();
        // Checks the live list; the snapshot only keeps removed listeners' pointers valid.
        bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [l](auto& x) { return x.get() == l; });
        if (!stillThere || !l->onBack) continue;
        if (l->onBack()) return;
    }
}

}  // namespace engine
