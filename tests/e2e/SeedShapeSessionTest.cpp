#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSession.h"

// One seed is one game on every phone: the same swaps played at different screen shapes leave the same
// board, score, budget and game time after each swap. Only what is drawn may differ (the layout, the
// flights of collected copies to their icons and the sounds of their landing, the ad's size).
namespace {

using e2e::GameSession;

struct Shape {
    const char* name;
    const char* window;
};
// The tuning screen first: the others are compared with it.
constexpr Shape kShapes[] = {{"tuning 9:16", "720x1280"},
                             {"tall 9:19.5", "360x780"},
                             {"tablet 3:4", "768x1024"},
                             {"tall 9:20", "1080x2400"},
                             {"landscape", "1280x720"}};

// A dump's piece text without its special and charge: the kind that matches.
std::string kindOf(const rapidjson::Value& piece) {
    if (!piece.IsString()) return "";
    const std::string text = piece.GetString();
    return text.substr(0, text.find_first_of(":#"));
}

// The longest run through either piece once the two are exchanged, read from the dump's board.
struct Board {
    std::vector<std::vector<std::string>> kinds;
    std::vector<std::vector<bool>> covered;
    int rows = 0, cols = 0;

    explicit Board(const rapidjson::Value& b) {
        rows = b["rows"].GetInt();
        cols = b["cols"].GetInt();
        kinds.assign(rows, std::vector<std::string>(cols));
        covered.assign(rows, std::vector<bool>(cols, false));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                kinds[r][c] = kindOf(b["pieces"][r][c]);
                covered[r][c] = !b["overlays"][r][c].IsNull();
            }
    }
    std::string at(int r, int c) const { return r < 0 || c < 0 || r >= rows || c >= cols ? "" : kinds[r][c]; }
    int runThrough(int r, int c) const {
        const std::string k = at(r, c);
        if (k.empty()) return 0;
        int best = 0;
        for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            int n = 1;
            for (int i = 1; at(r - dr * i, c - dc * i) == k; ++i) ++n;
            for (int i = 1; at(r + dr * i, c + dc * i) == k; ++i) ++n;
            best = std::max(best, n);
        }
        return best;
    }
    // The swap that makes the longest run, as "swap R1 C1 R2 C2"; empty when none makes one.
    std::string bestSwap() {
        std::string best;
        int longest = 2;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const int r2 = r + dr, c2 = c + dc;
                    if (at(r, c).empty() || at(r2, c2).empty() || covered[r][c] || covered[r2][c2]) continue;
                    std::swap(kinds[r][c], kinds[r2][c2]);
                    const int run = std::max(runThrough(r, c), runThrough(r2, c2));
                    std::swap(kinds[r][c], kinds[r2][c2]);
                    if (run > longest) {
                        longest = run;
                        best = "swap " + std::to_string(r) + " " + std::to_string(c) + " " +
                               std::to_string(r2) + " " + std::to_string(c2);
                    }
                }
        return best;
    }
};

// What the rules decide, as text: game time, the level's state and counts, the whole board.
std::string rulesOf(const rapidjson::Document& d) {
    if (!d.IsObject() || !d.HasMember("level") || !d["level"].IsObject()) return "(no level)";
    const auto& l = d["level"];
    std::string s = "time " + std::to_string(d["time"].GetDouble());
    for (const char* m : {"phase", "budget", "objective"}) s += std::string(" ") + m + " " + l[m].GetString();
    for (const char* m : {"moves", "seconds", "score", "stars", "targetScore"})
        s += std::string(" ") + m + " " + std::to_string(l[m].GetInt());
    // The objective counts the copies sent off up to what it requires; how many more are sent once it is
    // met depends on how soon the first ones reach their icon, which is drawing.
    for (const auto& t : l["targets"].GetArray()) {
        const int required = t["required"].GetInt();
        s += std::string(" target ") + t["key"].GetString() + " " + std::to_string(required) + "/" +
             std::to_string(std::min(t["launched"].GetInt(), required));
    }
    s += "\nboard";
    const auto& b = d["board"];
    for (const char* m : {"cells", "pieces", "overlays"})
        for (const auto& row : b[m].GetArray()) {
            s += "\n ";
            for (const auto& v : row.GetArray()) s += std::string(" ") + (v.IsString() ? v.GetString() : ".");
        }
    return s;
}

struct Case {
    int level;
    const char* kind;
    int swaps = 8;
};

class SeedShapeSession : public ::testing::TestWithParam<Case> {};

TEST_P(SeedShapeSession, SameSwapsPlayTheSameGameOnEveryShape) {
    const int kSwaps = GetParam().swaps;
    const int level = GetParam().level;
    std::vector<std::unique_ptr<GameSession>> games;
    for (const Shape& shape : kShapes) {
        games.push_back(
            std::make_unique<GameSession>(level, "seed_shape_" + std::to_string(level) + "_" + shape.window,
                                          std::vector<std::string>{"--window", shape.window}));
        ASSERT_TRUE(games.back()->started()) << shape.window;
        games.back()->send("idle 30");
    }
    int accepted = 0;
    int scoreBefore = 0;
    for (int swap = 0; swap <= kSwaps; ++swap) {
        std::vector<rapidjson::Document> dumps;
        for (auto& game : games) dumps.push_back(game->dump());
        const std::string reference = rulesOf(dumps[0]);
        ASSERT_NE(reference, "(no level)") << "level " << level << " after swap " << swap;
        for (size_t i = 1; i < games.size(); ++i)
            ASSERT_EQ(rulesOf(dumps[i]), reference)
                << "level " << level << " at " << kShapes[i].window << " after " << swap << " swaps";
        const auto* state = e2e::levelOf(dumps[0]);
        // A swap the board took removes pieces and scores (a timed level counts no moves).
        const int score = e2e::intOf(state, "score");
        if (swap > 0 && score > scoreBefore) ++accepted;
        scoreBefore = score;
        if (e2e::textOf(state, "phase") != "playing" || swap == kSwaps) break;
        Board board(dumps[0]["board"]);
        const std::string next = board.bestSwap();
        if (next.empty()) break;
        for (auto& game : games) {
            game->send(next);
            game->send("idle 30");
        }
    }
    // Swaps the board took are what this compares; a level that took none would prove nothing.
    EXPECT_GE(accepted, 3) << "level " << level;
    for (size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i]->quit(), 0) << kShapes[i].window;
}

INSTANTIATE_TEST_SUITE_P(Levels, SeedShapeSession,
                         ::testing::Values(Case{12, "holes"}, Case{15, "timed"},
                                           Case{64, "timed, add-time charges", 12}, Case{41, "clear"},
                                           Case{52, "collect"}, Case{66, "collect, cages"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
