#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the Director shows; its content size is the visible size.
class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    Scene();
};

}  // namespace engine
