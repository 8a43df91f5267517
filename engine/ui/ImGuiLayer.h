#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/Vertex.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Node.h"

struct ImGuiContext;

namespace engine {

// Dear ImGui panels for tools (the level editor), drawn by our own renderer and fed by the game's single
// touch; the game's screens keep their own UI. Every frame the layer runs its build function between
// ImGui's NewFrame and Render. ImGui counts in design points from the top-left corner, y down; the layer
// turns that into the world's y-up coordinates when it draws.
//
// A touch that begins on a panel belongs to the panels (nothing under them sees it); any other touch
// is left to the nodes below. ImGui of this version reads the button's state once a frame, so each
// press and release reaches it in a frame of its own, after a frame that only moves the pointer there:
// a tap that arrives within one frame still clicks.
class ImGuiLayer : public Node {
public:
    // `fontFile` is an asset path of a TrueType font (ImGui's built-in font when it cannot be read).
    static RefPtr<ImGuiLayer> create(std::function<void()> build, const std::string& fontFile = "",
                                     float fontSize = 26);
    ~ImGuiLayer() override;

    // Records the last ImGui item's rectangle under a name (a script's tap-widget and the dump's layout
    // find it there). Call it from the build function right after the item.
    void nameLastItem(const std::string& name);
    // Named items of the last built frame, in world (design) coordinates, y up.
    const std::map<std::string, Rect>& namedItems() const { return named_; }
    // Whether a panel of the last built frame lies under the world point.
    bool coversPoint(Vec2 world) const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

private:
    ImGuiLayer() = default;
    bool init(std::function<void()> build, const std::string& fontFile, float fontSize);
    void buildFrame(float dt);
    void captureDrawData();

    struct Press {
        Vec2 world;
        bool down;
        bool move;
    };
    struct Command {
        size_t list = 0;
        size_t firstIndex = 0, indexCount = 0;
        Rect clip;  // world coordinates
    };
    ImGuiContext* context_ = nullptr;
    std::function<void()> build_;
    std::string fontBytes_;
    RefPtr<Texture> fontTexture_;
    RefPtr<TouchListener> listener_;
    std::deque<Press> presses_;
    Vec2 pointer_;
    bool pointerDown_ = false;
    std::map<std::string, Rect> named_;
    std::vector<Rect> windows_;
    std::vector<std::vector<Vertex>> vertices_;
    std::vector<std::vector<uint16_t>> indices_;
    std::vector<Command> commands_;
};

}  // namespace engine
