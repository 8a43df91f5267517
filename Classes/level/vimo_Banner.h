#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// A short message over the board ("No moves: shuffling", "Out of moves"): it pops up, stays a moment,
// fades and removes itself. It only shows what happens; it takes no touch and holds up nothing.
class vimo_Banner : public engine::Node {
public:
    static constexpr float kShowSeconds = 1.3f;

    // Adds a banner with that text to `parent` at `at` (in the parent's space), over everything there.
    static vimo_Banner* show(engine::Node* parent, const std::string& text, engine::Vec2 at, int z);

    const std::string& getText() const { return text_; }

private:
    vimo_Banner() = default;
    void build(const std::string& text);
    std::string text_;
};
