#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class RenderTexture;
class TextLabel;
}  // namespace engine

// A tap page of the tutorial: the screen darkened at 80% except for the areas it explains (each with a
// bobbing arrow), and a panel of one or more pages of text. It takes every touch while it is up; a tap
// turns the page, the tap on the last page closes it and lets the tutorial play its next step.
class vimo_GuideLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr int kDarknessZ = 100;
    static constexpr int kPanelZ = 200;
    static constexpr int kArrowZ = 200;
    static constexpr float kDarkness = 0.8f;

    static engine::RefPtr<vimo_GuideLayer> create();
    // Builds the page from a step that has "tapLayer".
    void InitTutorialData(const rapidjson::Value& step);

    bool onTouchBegan(const engine::Touch& t) override;

    const std::vector<std::string>& getPages() const { return pages; }
    int getPagesLeft() const { return pagesLeft; }
    bool isLastPage() const { return lastPage; }
    const std::vector<engine::Rect>& getCutOuts() const { return cutOuts; }
    int getArrowCount() const { return arrowCount; }
    engine::TextLabel* getLabel() const { return label; }
    engine::Node* getPanel() const { return panel; }
    engine::RenderTexture* getDarkness() const { return darkness; }

private:
    void addTapCue(engine::Node* box, engine::Color4B colour);
    vimo_GuideLayer() = default;
    void addAreas(const rapidjson::Value& tap);
    void setHightLightRect();
    void showArrow(engine::Rect rect);

    std::vector<std::string> pages;
    int pageCount = 0;
    int pagesLeft = 0;
    bool lastPage = true;
    std::vector<engine::Rect> cutOuts;
    int arrowCount = 0;
    engine::RenderTexture* darkness = nullptr;
    engine::Node* panel = nullptr;
    engine::TextLabel* label = nullptr;
};
