#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSession.h"
#include "engine/storage/Settings.h"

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

bool overlap(const Box& a, const Box& b) {
    return a.x + kSlack < b.right() && b.x + kSlack < a.right() && a.y + kSlack < b.top() &&
           b.y + kSlack < a.top();
}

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

// A player past the first launch holding these counts of the four props (hammer first); empty when the
// store could not be written.
std::filesystem::path dataDirWithProps(const std::string& name, std::array<int, 4> counts) {
    const auto data = e2e::freshDataDir(name);
    engine::Settings store;
    store.open(data.string());
    store.setBool("INIT_DATA", true);
    store.setBool("INIT_PROP_CNT", true);
    for (int prop = 0; prop < 4; ++prop)
        store.setInt("PRO_" + std::to_string(prop + 1) + "_CONT", counts[prop]);
    return store.flush() ? data : std::filesystem::path();
}

// Buttons and check boxes of the layouts: the holders around them ("Panel_btn_...") and the badge on the
// coin counter ("btn_add", which takes no touch) are parts of a button, not buttons of their own.
bool isButton(const std::string& name) {
    if (name.rfind("Panel_", 0) == 0 || name == "btn_add") return false;
    return name.find("btn") != std::string::npos || name.rfind("CheckBox", 0) == 0;
}

// The parts of the top panel and the props bar that stand over the board's rows.
bool isAroundTheBoard(const std::string& name) {
    return name == "Panel_game_UI" || name == "muban" || name == "propsBar";
}

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{720, 1280}, {720, 1560}, {1080, 2400}, {960, 1280}, {1600, 2560}};

struct Screen {
    const char* name;
    int level;  // 0: from the main menu
    std::vector<std::string> commands;
    bool hasBoard;
    // Parts that stand in the middle of the screen's width (the whole group of the screen's parts, not
    // only the left 720 points), and parts that hug the top of the screen.
    std::vector<std::string> centred;
    std::vector<std::string> atTheTop;
    // Parts the screen must show (the map's pin over the next level, for a new player level 1).
    std::vector<std::string> shown = {};
    // Pairs of parts that must not cover each other.
    std::vector<std::pair<std::string, std::string>> apart = {};
};

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"menu", 0, {"wait 2"}, false, {"Image_logo", "btn_play"}, {}},
        {"map",
         0,
         {"wait 2", "tap-widget btn_play", "wait 2"},
         false,
         {"btn_FreeCoins"},
         {"Image_topbar"},
         {"mapMarker"}},
        // four targets: three colours and the crates
        {"level", 59, {"idle 20"}, true, {"Panel_game_UI", "muban", "propsBar"}, {"Panel_game_UI"}},
        {"pause", 59, {"idle 20", "key back", "wait 1"}, true, {"paused_panel", "btn_resume"}, {}},
        // a tap page over the clock, and a step with its hint panel
        {"tap page", 6, {"wait 5"}, true, {"guidePanel"}, {"Panel_game_UI"}},
        // its skip button clear of the props it would cover
        {"tutorial step",
         14,
         {"idle 20"},
         true,
         {"tutorialPanel", "tutorialSkip"},
         {"Panel_game_UI"},
         {"tutorialSkip"},
         {{"tutorialSkip", "propsBar"}, {"tutorialSkip", "tutorialPanel"}}},
        // the only move of fixture level 905 spent: the revive offer, its coin counter beside the pause
        // button, and what the level still wanted
        {"revive offer",
         905,
         {"idle 20", "swap 2 2 2 3", "idle 20", "wait 2"},
         true,
         {"reborn_panel"},
         {},
         {"leftText", "btn_coins", "btn_paused"}},
    };
    return all;
}

std::string shapeName(const Shape& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

class ShapeSession : public ::testing::TestWithParam<Shape> {};

TEST_P(ShapeSession, EveryScreenFitsTheVisibleAreaAndKeepsItsPartsApart) {
    const Shape shape = GetParam();
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(shapeName(shape) + " " + screen.name);
        GameSession game(screen.level, "shape_" + shapeName(shape),
                         {"--window", std::to_string(shape.w) + "x" + std::to_string(shape.h)});
        ASSERT_TRUE(game.started());
        for (const auto& c : screen.commands) game.send(c);
        const Layout l = layoutOf(game.dump());
        ASSERT_GT(l.visible.w, 0) << game.errors();
        ASSERT_FALSE(l.widgets.empty());
        EXPECT_EQ(l.hasBoard, screen.hasBoard);

        for (const Box& b : l.widgets) {
            EXPECT_GE(b.x, -kSlack) << b.name;
            EXPECT_GE(b.y, -kSlack) << b.name;
            EXPECT_LE(b.right(), l.visible.w + kSlack) << b.name;
            EXPECT_LE(b.top(), l.visible.h + kSlack) << b.name;
        }
        if (l.hasBoard) {
            EXPECT_GE(l.board.x, -kSlack);
            EXPECT_LE(l.board.right(), l.visible.w + kSlack);
            for (const Box& b : l.widgets)
                if (isAroundTheBoard(b.name)) {
                    EXPECT_FALSE(overlap(b, l.board)) << b.name << " covers the board";
                }
        }
        for (const auto& name : screen.centred) {
            const Box* b = l.find(name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_NEAR(b->x + b->w * 0.5f, l.visible.w * 0.5f, 2.0f) << name << " is not centred";
        }
        for (const auto& name : screen.shown) EXPECT_NE(l.find(name), nullptr) << name << " is not shown";
        for (const auto& [first, second] : screen.apart) {
            const Box *a = l.find(first), *b = l.find(second);
            ASSERT_NE(a, nullptr) << first;
            ASSERT_NE(b, nullptr) << second;
            EXPECT_FALSE(overlap(*a, *b)) << first << " covers " << second;
        }
        for (const auto& name : screen.atTheTop) {
            const Box* b = l.find(name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_NEAR(b->top(), l.visible.h, 2.0f) << name << " does not reach the top";
        }
        for (size_t i = 0; i < l.widgets.size(); ++i)
            for (size_t j = i + 1; j < l.widgets.size(); ++j) {
                const Box &a = l.widgets[i], &b = l.widgets[j];
                if (isButton(a.name) && isButton(b.name)) {
                    EXPECT_FALSE(overlap(a, b)) << a.name << " and " << b.name << " overlap";
                }
            }
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeSession, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return shapeName(info.param); });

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

// The revive offer and a prop's shop show the coin balance over the level's top panel: it must leave the
// panel's level number and goal caption readable (it covered the lower half of "Level 12").
TEST(CoinCounterShape, ALevelsDialogShowsTheCoinsClearOfTheTopPanelsTexts) {
    constexpr int kPropShop = 5566;
    for (const Shape& shape : kShapes) {
        for (const bool shop : {false, true}) {
            const std::string name = std::string(shop ? "shop_" : "revive_") + shapeName(shape);
            SCOPED_TRACE(name);
            const auto data = dataDirWithProps(name + "_store", {0, 0, 0, 0});
            ASSERT_FALSE(data.empty());
            GameSession game(905, name, {"--window", shapeName(shape), "--data-dir", data.string()});
            game.send("idle 20");
            if (shop) {
                const Layout before = layoutOf(game.dump());
                const Box* bar = before.find("propsBar");
                ASSERT_NE(bar, nullptr) << game.errors();
                game.send("tap " + std::to_string(bar->x + bar->w * 0.15f) + " " +
                          std::to_string(bar->y + bar->h * 0.5f));
                game.send("wait 1");
            } else {
                for (const char* c : {"swap 2 2 2 3", "idle 20", "wait 2"}) game.send(c);
            }
            const auto dump = game.dump();
            ASSERT_TRUE(dump.HasMember("dialogs") && dump["dialogs"].IsArray());
            ASSERT_EQ(dump["dialogs"].Size(), 1u) << game.errors();
            EXPECT_EQ(dump["dialogs"][0].GetInt(), shop ? kPropShop : 88821);
            const Layout l = layoutOf(dump);
            const Box* coins = l.find("btn_coins");
            ASSERT_NE(coins, nullptr);
            for (const char* text : {"Image_levelcap", "AtlasLabel_gameLevel", "goal"}) {
                const Box* b = l.find(text);
                ASSERT_NE(b, nullptr) << text;
                EXPECT_FALSE(overlap(*coins, *b)) << "the coin counter covers " << text;
            }
            EXPECT_EQ(game.quit(), 0) << game.errors();
        }
    }
}

// The revive offer's panel ends under its last shown button: room kept for the offer wall's button,
// which the offer never shows, left a third of the panel empty under "Watch video".
TEST(ReviveOfferShape, PanelEndsUnderItsLastShownButton) {
    GameSession game(905, "revive_panel", {"--window", "720x1280"});
    for (const char* c : {"idle 20", "swap 2 2 2 3", "idle 20", "wait 2"}) game.send(c);
    const Layout l = layoutOf(game.dump());
    const Box* panel = l.find("reborn_panel");
    ASSERT_NE(panel, nullptr) << game.errors();
    EXPECT_EQ(l.find("btn_offer"), nullptr) << "the offer wall's button is shown";
    float lowest = panel->top();
    for (const Box& b : l.widgets)
        if (isButton(b.name) && b.x >= panel->x && b.right() <= panel->right() && b.y >= panel->y)
            lowest = std::min(lowest, b.y);
    EXPECT_LE(lowest - panel->y, 120.0f) << "empty room under the last button";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

// A prop takes its touch where it is drawn: with the hammer run out, a tap on the middle of its picture
// in the props bar opens its shop, at every shape (the bar stands centred on screens wider than 720).
TEST(PropsBarShape, APropAnswersATapOnItsPictureAtEveryShape) {
    constexpr float kHammerX = 0.15f;  // the hammer's middle, as a share of the bar's width
    constexpr int kPropShop = 5566;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shapeName(shape));
        const std::string name = "props_" + shapeName(shape);
        const auto data = dataDirWithProps(name + "_store", {0, 2, 2, 2});
        ASSERT_FALSE(data.empty());
        GameSession game(59, name, {"--window", shapeName(shape), "--data-dir", data.string()});
        game.send("idle 20");
        const Layout l = layoutOf(game.dump());
        const Box* bar = l.find("propsBar");
        ASSERT_NE(bar, nullptr) << game.errors();
        game.send("tap " + std::to_string(bar->x + bar->w * kHammerX) + " " +
                  std::to_string(bar->y + bar->h * 0.5f));
        game.send("wait 1");
        const auto after = game.dump();
        ASSERT_TRUE(after.HasMember("dialogs") && after["dialogs"].IsArray());
        bool shop = false;
        for (const auto& tag : after["dialogs"].GetArray())
            shop = shop || (tag.IsInt() && tag.GetInt() == kPropShop);
        EXPECT_TRUE(shop) << "the hammer's shop did not open";
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
}

}  // namespace
