#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// A scene the golden tests draw through most of the engine's nodes; it lives with the tests, as the game
// never shows it: a 9 x 9 board of cells and bobbing pieces, a radial timer, a glowing particle
// fountain, a streak circling the board and a button that reshuffles the pieces' colours. Every picture
// is made in code, so it needs no assets.
class SdlDemoScene : public Scene {
public:
    static RefPtr<SdlDemoScene> create();

protected:
    SdlDemoScene() = default;

private:
    void build();
    void shuffleColours();
    std::vector<RefPtr<Node>> pieces_;
    unsigned shuffles_ = 0;
};

}  // namespace engine
