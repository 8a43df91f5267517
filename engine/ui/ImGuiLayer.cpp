/*
 * Runs an ImGui context of its own inside a scene node. Touches that begin on a panel are queued
 * as pointer steps, and each update feeds at most one step to ImGui, runs the build function and
 * copies the resulting triangles. draw replays that copy, so it needs no ImGui context. ImGui
 * measures y downwards from the top and the engine upwards from the bottom, so positions are
 * flipped wherever they cross between the two.
 */
#include "engine/ui/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// Served before the nodes below it: a panel's touch never reaches the board under it.
constexpr int kTouchPriority = -300;

// ImGui works on one global current context. This makes the layer's own current for a block and
// puts the previous one back on every way out, so several contexts can live side by side.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace

// Answers null when the font picture cannot be made; the half-built layer is then released.
RefPtr<ImGuiLayer> ImGuiLayer::create(std::function<void()> build, const std::string& fontFile,
                                      float fontSize) {
    auto layer = RefPtr<ImGuiLayer>::adopt(new ImGuiLayer());
    if (!layer->init(std::move(build), fontFile, fontSize)) return nullptr;
    return layer;
}

bool ImGuiLayer::init(std::function<void()> build, const std::string& fontFile, float fontSize) {
    build_ = std::move(build);
    context_ = ImGui::CreateContext();
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panels are laid out by code, never by a file left behind
    io.LogFilename = nullptr;
    // The bytes go into a member because the font atlas keeps pointing at them after this method
    // returns.
    if (!fontFile.empty()) fontBytes_ = Files::instance().readAll(fontFile);
    if (!fontBytes_.empty()) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes stay ours
        io.Fonts->AddFontFromMemoryTTF(fontBytes_.data(), int(fontBytes_.size()), fontSize, &config);
    }
    // ImGui needs at least one font, so its built-in one steps in when no file was named or it
    // read as empty.
    if (io.Fonts->Fonts.empty()) {
        ImFontConfig config;
        config.SizePixels = fontSize;
        io.Fonts->AddFontDefault(&config);
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Four bytes a pixel: a 512 by 64 atlas copies 131072 bytes.
    fontTexture_ = Texture::createFromPixels(
        width, height, std::vector<uint8_t>(pixels, pixels + size_t(width) * size_t(height) * 4));
    if (!fontTexture_) {
        LOG_ERROR("tools: the panels' font picture could not be made");
        return false;
    }
    // The atlas holds a plain pointer; fontTexture_ is what keeps the picture alive.
    io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_.get()));
    ImGui::StyleColorsDark();
    // Paddings and spacings grow with the text: a font size of 26 doubles them.
    ImGui::GetStyle().ScaleAllSizes(fontSize / 13.0f);

    listener_ = TouchListener::create(kTouchPriority, true);
    listener_->onBegan = [this](const Touch& t) {
        if (!coversPoint(t.location)) return false;
        // A finger lands where it touches; ImGui wants to see the pointer over an item for a frame
        // before the press, as a mouse would be (tabs ignore a press that arrives with the pointer).
        presses_.push_back({t.location, false, false});
        presses_.push_back({t.location, true, false});
        return true;
    };
    listener_->onMoved = [this](const Touch& t) {
        // Only a waiting move is overwritten. A press or release at the end of the queue stays,
        // and the move is added behind it with the button down.
        if (!presses_.empty() && presses_.back().move)
            presses_.back().world = t.location;  // moves between two frames come down to the last one
        else
            presses_.push_back({t.location, true, true});
    };
    listener_->onEnded = [this](const Touch& t) { presses_.push_back({t.location, false, false}); };
    // A cancelled touch must let go of the button too, or ImGui would see it held for good.
    listener_->onCancelled = listener_->onEnded;
    return true;
}

// Runs before the members are destroyed, so the font bytes and the texture outlive the atlas that
// points at them.
ImGuiLayer::~ImGuiLayer() {
    if (context_) ImGui::DestroyContext(context_);
}

void ImGuiLayer::onEnter() {
    Node::onEnter();
    Director::instance().getTouchDispatcher().addListener(listener_.get());
    scheduleUpdate();
    // The panels exist from the first frame on, so that the first touch finds them.
    buildFrame(1.0f / 60.0f);
}

void ImGuiLayer::onExit() {
    Director::instance().getTouchDispatcher().removeListener(listener_.get());
    unscheduleUpdate();
    Node::onExit();
}

// Call it from the build function right after the item, while this layer's context is current.
// With a height of 640, an item from y 10 to 30 is kept as a rectangle at y 610, 20 high.
void ImGuiLayer::nameLastItem(const std::string& name) {
    const float height = Director::instance().getVisibleSize().height;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    named_[name] = Rect(min.x, height - max.y, max.x - min.x, max.y - min.y);
}

bool ImGuiLayer::coversPoint(Vec2 world) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const Rect& r) { return r.contains(world); });
}

// Takes one step a frame, so a quick tap spreads over three updates: pointer there, button down,
// button up. Taken together, the press and release would cancel out before ImGui saw them.
void ImGuiLayer::update(float dt) {
    if (!presses_.empty()) {
        pointer_ = presses_.front().world;
        pointerDown_ = presses_.front().down;
        presses_.pop_front();
    }
    buildFrame(dt);
}

void ImGuiLayer::buildFrame(float dt) {
    ContextScope scope(context_);
    const Size visible = Director::instance().getVisibleSize();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(visible.width, visible.height);
    // ImGui requires a time step above zero.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    io.MousePos = ImVec2(pointer_.x, visible.height - pointer_.y);
    io.MouseDown[0] = pointerDown_;
    ImGui::NewFrame();
    // Names last for one frame: an item that is not built this time must not keep its old
    // rectangle.
    named_.clear();
    if (build_) build_();
    ImGui::Render();
    // The draw data is only valid until the next NewFrame, so it is copied at once.
    captureDrawData();

    windows_.clear();
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        // Tooltips are left out so that they do not claim touches.
        if (!w->WasActive || w->Hidden || (w->Flags & ImGuiWindowFlags_Tooltip)) continue;
        windows_.push_back(Rect(w->Pos.x, visible.height - (w->Pos.y + w->Size.y), w->Size.x, w->Size.y));
    }
    // The panels are rebuilt every frame: what they show may change with any of them.
    markChanged();
}

void ImGuiLayer::captureDrawData() {
    const float height = Director::instance().getVisibleSize().height;
    const ImDrawData* data = ImGui::GetDrawData();
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    if (!data) return;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        std::vector<Vertex>& verts = vertices_.emplace_back();
        verts.reserve(size_t(list->VtxBuffer.Size));
        for (const ImDrawVert& v : list->VtxBuffer) {
            Vertex out;
            out.x = v.pos.x;
            out.y = height - v.pos.y;
            out.u = v.uv.x;
            out.v = v.uv.y;
            out.r = uint8_t(v.col >> IM_COL32_R_SHIFT);
            out.g = uint8_t(v.col >> IM_COL32_G_SHIFT);
            out.b = uint8_t(v.col >> IM_COL32_B_SHIFT);
            out.a = uint8_t(v.col >> IM_COL32_A_SHIFT);
            verts.push_back(out);
        }
        // Each list adds one entry to vertices_ and one to indices_, even when empty, so a
        // command's list number fits both.
        indices_.emplace_back(list->IdxBuffer.begin(), list->IdxBuffer.end());
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // A callback command carries no triangles to copy.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const ImVec4& c = cmd.ClipRect;
            // ClipRect holds two corners, not a size: (10, 20, 110, 70) at height 640 becomes x
            // 10, y 570, 100 wide and 50 high.
            commands_.push_back(
                {size_t(l), cmd.IdxOffset, cmd.ElemCount, Rect(c.x, height - c.w, c.z - c.x, c.w - c.y)});
        }
    }
}

void ImGuiLayer::draw(Renderer& renderer, const Affine&, const DrawState&) {
    for (const Command& cmd : commands_) {
        if (cmd.clip.size.width <= 0 || cmd.clip.size.height <= 0) continue;
        const std::vector<Vertex>& verts = vertices_[cmd.list];
        const std::vector<uint16_t>& idx = indices_[cmd.list];
        renderer.pushScissor(cmd.clip);
        // Commands of one list share its index buffer and start at their own offset, while the
        // indices count from the list's first vertex.
        renderer.drawTriangles(fontTexture_.get(), verts.data(), verts.size(), idx.data() + cmd.firstIndex,
                               cmd.indexCount, BlendFunc::alphaBlend());
        renderer.popScissor();
    }
}

}  // namespace engine
