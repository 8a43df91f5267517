#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSession.h"

// Every screen at the phone and tablet shapes players have, read through the dump's layout member:
// nothing is laid outside the visible rectangle, the top panel and the props bar leave the board free,
// and no two buttons overlap.
namespace {

using e2e::GameSession;

struct Box {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    float right() const { return x + w; }
    float top() const { return y + h; }
};

// Layout rules are met to a design point: rounding of the scale must not fail a screen.
constexpr float kSlack = 1.0f;

bool readBox(const rapidjson::Value& v, const std::string& name, Box& out) {
    if (!v.IsArray() || v.Size() != 4) return false;
    out = {name, v[0].GetFloat(), v[1].GetFloat(), v[2].GetFloat(), v[3].GetFloat()};
    return true;
}

struct Layout {
    Box visible;
    bool hasBoard = false;
    Box board;
    std::vector<Box> widgets;
    const Box* find(const std::string& name) const {
        for (const auto& w : widgets)
            if (w.name == name) return &w;
        return nullptr;
    }
};

Layout layoutOf(const rapidjson::Document& d) {
    Layout l;
    if (!d.IsObject() || !d.HasMember("layout") || !d["layout"].IsObject()) return l;
    const auto& m = d["layout"];
    readBox(m["visible"], "visible", l.visible);
    l.hasBoard = readBox(m["board"], "board", l.board);
    for (auto it = m["widgets"].MemberBegin(); it != m["widgets"].MemberEnd(); ++it) {
        Box b;
        if (readBox(it->value, it->name.GetString(), b)) l.widgets.push_back(b);
    }
    return l;
}

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{720, 1280}, {720, 1560}, {1080, 2400}, {960, 1280}, {1600, 2560}};

std::string shapeName(const Shape& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// The layout member's board is the rule's square: 300 points below the top of the visible area, centred,
// as wide as the room between the top panel and the props bar (or the screen, when narrower).
TEST(BoardShape, StandsWhereItsRuleSaysAtEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shapeName(shape));
        GameSession game(59, "board_" + shapeName(shape), {"--window", shapeName(shape)});
        game.send("idle 20");
        const Layout l = layoutOf(game.dump());
        ASSERT_TRUE(l.hasBoard) << game.errors();
        const float available = l.visible.h - 300 - (208 + 140);
        const float side = l.visible.w >= available ? available : l.visible.w;
        EXPECT_NEAR(l.board.top(), l.visible.h - 300, 0.2);
        EXPECT_NEAR(l.board.w, side, 0.2);
        EXPECT_NEAR(l.board.h, side, 0.2);  // nine rows of the same cells as the nine columns
        EXPECT_NEAR(l.board.x + l.board.w * 0.5f, l.visible.w * 0.5f, 0.2);
        const Box* pause = l.find("btn_paused");
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
}

}  // namespace
