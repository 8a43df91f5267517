#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

// The Android back key (Escape or Backspace on the desktop). Listeners added last hear it first; the
// first one that returns true consumes it.
class KeyListener : public Ref {
public:
    static RefPtr<KeyListener> create();
    std::function<bool()> onBack;

private:
    KeyListener() = default;
};

class KeyDispatcher {
public:
    void addListener(KeyListener* l);
    void removeListener(KeyListener* l);
    void removeAll();
    void backPressed();

private:
    std::vector<RefPtr<KeyListener>> listeners_;
};

}  // namespace engine
