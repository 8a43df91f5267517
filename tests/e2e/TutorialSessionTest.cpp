// Level 1's tutorial in the real game, rendered: the board step darkens every cell but its own, the
// dump shows which pieces it froze, skipping it brings the board back to full light.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "GameSession.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
        return true;
    }
    // Mean brightness of a square around (x, y), y counted from the top.
    double brightness(int x, int y, int half = 10) const {
        double sum = 0;
        int n = 0;
        for (int yy = y - half; yy <= y + half; ++yy)
            for (int xx = x - half; xx <= x + half; ++xx) {
                const unsigned char* p = &rgba[(static_cast<size_t>(yy) * w + xx) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return sum / n;
    }
};

// Level 1's 7 x 7 board on the 720 x 1280 screen: cells of 90 points, the top-left one centred at
// (90, 345) counted from the top of the screen.
int cellX(int col) {
    return 90 + 90 * col;
}
int cellY(int row) {
    return 345 + 90 * row;
}

TEST(TutorialSession, BoardStepDarkensAllButItsCellsUntilSkipped) {
    e2e::GameSession game(1, "tutorial_render", {"--render"});
    ASSERT_TRUE(game.started());
    const std::string dir = (e2e::fs::path(VIMO_BUILD_DIR) / "e2e_data").string();
    game.send("wait 4");
    auto d = game.dump();
    ASSERT_TRUE(d.HasMember("board")) << game.errors();
    const auto& frozen = d["board"]["frozen"];
    EXPECT_TRUE(frozen[0][0].IsString());
    EXPECT_TRUE(frozen[3][3].IsString()) << "a '0' cell is shown but frozen";
    EXPECT_TRUE(frozen[3][4].IsNull());
    EXPECT_TRUE(frozen[4][4].IsNull());
    EXPECT_FALSE(d["board"]["tapPage"].GetBool());
    game.send("screenshot " + dir + "/tutorial_step.png");
    // the skip button, where the dump's layout says it stands
    const auto& skip = d["layout"]["widgets"]["tutorialSkip"];
    ASSERT_TRUE(skip.IsArray() && skip.Size() == 4) << "no skip button on the board step";
    game.send("tap " + std::to_string(skip[0].GetFloat() + skip[2].GetFloat() / 2) + " " +
              std::to_string(skip[1].GetFloat() + skip[3].GetFloat() / 2));
    game.send("wait 0.5");
    game.send("screenshot " + dir + "/tutorial_skipped.png");
    auto after = game.dump();
    EXPECT_TRUE(after["board"]["frozen"][0][0].IsNull()) << "skipping frees every piece";
    EXPECT_EQ(game.quit(), 0) << game.errors();

    Picture step, skipped;
    ASSERT_TRUE(step.load(dir + "/tutorial_step.png"));
    ASSERT_TRUE(skipped.load(dir + "/tutorial_skipped.png"));
    ASSERT_EQ(step.w, 720);
    ASSERT_EQ(step.h, 1280);
    // The same pieces in both pictures: a shown cell keeps its light, a dark one keeps 1 - 150/255.
    const double shown = step.brightness(cellX(3), cellY(3)) / skipped.brightness(cellX(3), cellY(3));
    const double dark = step.brightness(cellX(3), cellY(2)) / skipped.brightness(cellX(3), cellY(2));
    EXPECT_NEAR(shown, 1.0, 0.05);
    EXPECT_NEAR(dark, 1 - 150.0 / 255, 0.06);
}

// After the board step, level 1's tap pages darken the screen to 20% but for what each points at: the
// goal, then the moves counter; two taps close them and the board is in full light again.
TEST(TutorialSession, TapPageClearsTheMovesCounterOutOfItsDarkness) {
    e2e::GameSession game(1, "tutorial_page", {"--render"});
    ASSERT_TRUE(game.started());
    const std::string dir = (e2e::fs::path(VIMO_BUILD_DIR) / "e2e_data").string();
    game.send("wait 4");
    game.send("swap 3 4 4 4");
    game.send("idle 10");
    auto d = game.dump();
    ASSERT_TRUE(d.HasMember("board")) << game.errors();
    EXPECT_TRUE(d["board"]["tapPage"].GetBool());
    game.send("screenshot " + dir + "/tutorial_page_goal.png");
    game.send("tap 360 640");
    game.send("wait 0.2");
    EXPECT_TRUE(game.dump()["board"]["tapPage"].GetBool()) << "the second page is up";
    game.send("screenshot " + dir + "/tutorial_page.png");
    game.send("tap 360 640");
    game.send("wait 0.2");
    EXPECT_FALSE(game.dump()["board"]["tapPage"].GetBool()) << "two taps close two pages";
    game.send("screenshot " + dir + "/tutorial_page_closed.png");
    EXPECT_EQ(game.quit(), 0) << game.errors();

    Picture goal, page, closed;
    ASSERT_TRUE(goal.load(dir + "/tutorial_page_goal.png"));
    ASSERT_TRUE(page.load(dir + "/tutorial_page.png"));
    ASSERT_TRUE(closed.load(dir + "/tutorial_page_closed.png"));
    // The moves counter stands at (35, 60) to (185, 180) from the top-left of the screen, the goal's
    // plate around (360, 232).
    auto lit = [&](const Picture& p, int x, int y) {
        return p.brightness(x, y, 30) / closed.brightness(x, y, 30);
    };
    EXPECT_NEAR(lit(goal, 360, 232), 1.0, 0.05) << "the first page lights the goal";
    EXPECT_NEAR(lit(goal, 110, 120), 0.2, 0.05) << "and leaves the moves counter dark";
    EXPECT_NEAR(lit(page, 110, 120), 1.0, 0.05) << "the second lights the moves counter";
    EXPECT_NEAR(lit(page, 360, 232), 0.2, 0.05) << "and leaves the goal dark";
    const double board = page.brightness(cellX(0), cellY(6)) / closed.brightness(cellX(0), cellY(6));
    EXPECT_NEAR(board, 0.2, 0.05);
}

}  // namespace
