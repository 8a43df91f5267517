// Specials: the footprints and points of every explosion, the combination of every pair of specials
// swapped together, chain reactions, and the timing of the colour removals.

#include <cmath>
#include <set>

#include "board/vimo_Juice.h"
#include "tests/game/MatchFixture.h"

namespace {

// 7 x 7 of four colours in columns of two alternating kinds: no run; the bottom row holds the one move
// (so no reshuffle deals the board anew), far from the pairs swapped at (3,3) and (3,4).
const std::vector<std::string> kBoard7 = {"BCDEBCD", "DEBCDEB", "BCDEBCD", "DEBCDEB",
                                          "BCDEBCD", "DEBCDEB", "BBDBECD"};

using Mask = std::vector<std::string>;

// One piece of an expected footprint. Fields a kind does not use keep their default 0, so
// {Shape::Row, 3} is the whole of row 3, and maskOf reads radius for Square alone.
struct Shape {
    enum Kind { Row, Col, Diag, Square, Cell, All } kind;
    int r = 0, c = 0, radius = 0;
};

// Draws the union of the shapes as text, one string per row, so that a failed comparison prints as
// a picture. It walks the cells of the board rather than those of a shape, so parts beyond the
// edge drop out without a range check. An empty list gives a mask of dots, which stands for
// "nothing removed".
Mask maskOf(const std::vector<Shape>& shapes, int rows, int cols) {
    Mask m(rows, std::string(cols, '.'));
    for (const Shape& s : shapes) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                bool in = false;
                switch (s.kind) {
                    case Shape::Row:
                        in = r == s.r;
                        break;
                    case Shape::Col:
                        in = c == s.c;
                        break;
                    // Equal row and column distance gives both diagonals through the centre at
                    // once. For diag(3, 4) on 7 columns, row 1 is 2 away and takes columns 2 and
                    // 6; row 0 is 3 away and takes column 1, its other cell, column 7, being off
                    // the board.
                    case Shape::Diag:
                        in = std::abs(r - s.r) == std::abs(c - s.c);
                        break;
                    // The radius counts cells on each side of the centre, so radius 1 is 3 x 3 and
                    // radius 2 is 5 x 5. square(3, 4, 2) covers rows 1 to 5 and columns 2 to 6.
                    case Shape::Square:
                        in = std::abs(r - s.r) <= s.radius && std::abs(c - s.c) <= s.radius;
                        break;
                    case Shape::Cell:
                        in = r == s.r && c == s.c;
                        break;
                    case Shape::All:
                        in = true;
                        break;
                }
                // Cells are set and never cleared, so shapes may overlap and their order in the
                // list does not matter.
                if (in) m[r][c] = '#';
            }
        }
    }
    return m;
}

Shape row(int r) {
    return {Shape::Row, r};
}
Shape col(int c) {
    // The 0 fills the row field, which a column ignores; it is needed because the fields are given
    // by position.
    return {Shape::Col, 0, c};
}
Shape diag(int r, int c) {
    return {Shape::Diag, r, c};
}
Shape square(int r, int c, int radius) {
    return {Shape::Square, r, c, radius};
}

// One ordered pair of specials and the cells it must clear. Order matters: a column special
// dragged onto a bomb clears more than a bomb dragged onto a column special. An empty removed list
// means that the two do not combine and must both survive the swap.
struct ComboCase {
    const char* name;
    SkillType a, b;  // a is dragged from (3,3) onto b at (3,4); a then stands at the origin (3,4)
    std::vector<Shape> removed;
};

// R = 3, C = 4.
const std::vector<ComboCase> kCombos = {
    {"RowWithRow", SkillType::H, SkillType::H, {row(3), col(4)}},
    {"RowWithColumn", SkillType::H, SkillType::V, {row(3), col(4)}},
    {"ColumnWithRow", SkillType::V, SkillType::H, {row(3), col(4)}},
    {"ColumnWithColumn", SkillType::V, SkillType::V, {row(3), col(4)}},
    {"RowWithBomb", SkillType::H, SkillType::Bomb, {row(2), row(3), row(4)}},
    // The bomb keeps its special: struck by the beam of column 3, it sets off its own 3 x 3 there.
    {"ColumnWithBomb", SkillType::V, SkillType::Bomb, {col(3), col(4), col(5), square(3, 3, 1)}},
    {"RowWithDiagonal", SkillType::H, SkillType::X, {diag(3, 4), row(3)}},
    {"ColumnWithDiagonal", SkillType::V, SkillType::X, {diag(3, 4), col(4), {Shape::Cell, 3, 3}}},
    {"BombWithRow", SkillType::Bomb, SkillType::H, {row(2), row(3), row(4)}},
    {"BombWithColumn", SkillType::Bomb, SkillType::V, {col(3), col(4), col(5)}},
    {"BombWithBomb", SkillType::Bomb, SkillType::Bomb, {square(3, 4, 2)}},
    {"BombWithDiagonal", SkillType::Bomb, SkillType::X, {diag(3, 4), square(3, 4, 1), {Shape::Cell, 3, 3}}},
    {"DiagonalWithRow", SkillType::X, SkillType::H, {diag(3, 4), row(3)}},
    {"DiagonalWithColumn", SkillType::X, SkillType::V, {diag(3, 4), col(4), {Shape::Cell, 3, 3}}},
    {"DiagonalWithBomb", SkillType::X, SkillType::Bomb, {square(3, 4, 2), diag(3, 4)}},
    {"DiagonalWithDiagonal", SkillType::X, SkillType::X, {row(3), col(4), diag(3, 4)}},
    {"RowWithCross", SkillType::H, SkillType::HV, {}},
    {"BombWithCross", SkillType::Bomb, SkillType::HV, {}},
    {"CrossWithRow", SkillType::HV, SkillType::H, {}},
    {"CrossWithCross", SkillType::HV, SkillType::HV, {}},
    {"TwoColourBalls", SkillType::Caiqiu, SkillType::Caiqiu, {{Shape::All}}},
};

}  // namespace

// Keeps a snapshot of the pieces as they stood at the start, so that a test can follow each of
// them through swaps, falls and removal. Cells passed to original() and cells shown by
// removedMask() are therefore starting cells, while at() gives what stands in a cell now.
class SpecialTest : public MatchFixture {
protected:
    // Takes the snapshot after the board has settled and before any special is placed. It appends
    // to originals_, so a test that builds a second board must clear the list first, or index r *
    // columns + c would still find the pieces of the old board.
    void buildBoard(const std::vector<std::string>& pieces, const std::vector<std::string>& tiles = {}) {
        Level level;
        level.pieces = pieces;
        level.tiles = tiles;
        level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
        build(level);
        ASSERT_TRUE(settle());
        for (int r = 0; r < map_->getRows(); ++r)
            for (int c = 0; c < map_->getCols(); ++c) originals_.push_back(at(r, c));
    }

    // A special of the given type standing at (r, c); a colour ball is a kind "N" piece.
    void placeSpecial(int r, int c, SkillType s) {
        // A colour ball is a new object that replaces the piece in the cell, whereas another
        // special is the same piece with its skill type changed. That is why the other branch
        // keeps the colour of the piece and needs no change to the snapshot.
        if (s == SkillType::Caiqiu) {
            auto ball = vimo_Object::create(r, c, "N", false);
            ball->SetMapLayer(map_.get());
            ball->setPosition(centre(r, c));
            map_->addChild(ball.get(), vimo_Map::kPieceZ);
            if (vimo_Object* old = at(r, c)) old->removeFromParent();
            map_->setObj(r, c, ball.get());
            ball->ChangeObjSkillType(SkillType::Caiqiu);
            // The snapshot has to follow the replacement; otherwise removedMask() and original()
            // would go on watching the discarded piece and the ball would never show as removed.
            originals_[r * map_->getCols() + c] = ball;
        } else {
            at(r, c)->ChangeObjSkillType(s);
        }
    }

    // '#' where an original piece has been marked or its removal has started.
    Mask removedMask() const {
        // The mask is indexed by starting cell, which matters for a swapped pair. After (3,3) is
        // dragged onto (3,4), a beam down column 4 strikes the piece that began at (3,3), and the
        // mark appears at (3,3). This is why ColumnWithDiagonal lists that cell besides its
        // diagonals and column 4.
        Mask m(map_->getRows(), std::string(map_->getCols(), '.'));
        for (size_t i = 0; i < originals_.size(); ++i) {
            // Holes leave null entries, which are skipped. Any of the three removal flags counts,
            // so a piece stays in the mask as it goes from marked to removing to removed. With 7
            // columns, index 24 is row 3, column 3.
            const auto& p = originals_[i];
            if (p && (p->getIsNeedRemove() || p->getIsRemoveing() || p->getIsRmoved()))
                m[i / map_->getCols()][i % map_->getCols()] = '#';
        }
        return m;
    }

    // The pointer is borrowed from originals_ and stays valid while the snapshot holds the piece.
    // After the swap of (3,3) and (3,4), original(3, 3) is the piece now standing at (3,4).
    vimo_Object* original(int r, int c) const { return originals_[r * map_->getCols() + c].get(); }

    // Counted references, so that a piece can still be asked for its flags, score and position
    // after the board has let go of it.
    std::vector<engine::RefPtr<vimo_Object>> originals_;
};

class SpecialComboTest : public SpecialTest, public ::testing::WithParamInterface<ComboCase> {};

// Each pair runs on a fresh board and is checked at three moments: standing side by side, just
// before the delay ends, and just after. At 60 frames a second the 0.2 s delay is 12 frames, so
// the mask must be empty after 11 frames and complete after 15.
TEST_P(SpecialComboTest, PairSetsOffItsFootprint) {
    const ComboCase& c = GetParam();
    buildBoard(kBoard7);
    placeSpecial(3, 3, c.a);
    placeSpecial(3, 4, c.b);
    frames(2);
    ASSERT_EQ(removedMask(), maskOf({}, 7, 7)) << "nothing goes before the swap";
    swap(3, 3, 3, 4);
    ASSERT_EQ(at(3, 4), original(3, 3)) << "the pair stays exchanged";
    frames(11);
    EXPECT_EQ(removedMask(), maskOf({}, 7, 7)) << "the combination waits 0.2 s";
    frames(4);
    EXPECT_EQ(removedMask(), maskOf(c.removed, 7, 7));
    ASSERT_TRUE(settle());
    // For a pair that does not combine, an empty mask alone would not show that the specials kept
    // their types. After settling, each must still stand in its exchanged cell with the type it
    // had.
    if (c.removed.empty()) {
        EXPECT_EQ(at(3, 4)->getObjSkillType(), c.a);
        EXPECT_EQ(at(3, 3)->getObjSkillType(), c.b);
    }
}

// The case name becomes part of the test name, so it must be unique in the list and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Combinations, SpecialComboTest, ::testing::ValuesIn(kCombos),
                         [](const auto& info) { return std::string(info.param.name); });

// Explosions called directly (as the end bonus does): footprint and points.
struct ExplosionCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> tiles;
    // Receives the board's remove logic once the board has settled, so a case can call any
    // explosion with its own cell and radius.
    std::function<void(vimo_RemoveLogic*)> fire;
    std::vector<std::string> points;  // expected points per cell, '.' for untouched: 2 = 25, 1 = 15, 3 = 35
};

class SpecialExplosionTest : public SpecialTest, public ::testing::WithParamInterface<ExplosionCase> {};

// No frame runs between the explosion and the reading, so the marks and scores must be set inside
// the call itself. That is also why getIsNeedRemove() is enough here, without the later removal
// flags that removedMask() looks at.
TEST_P(SpecialExplosionTest, MarksItsFootprintWithItsPoints) {
    const ExplosionCase& c = GetParam();
    buildBoard(c.pieces, c.tiles);
    c.fire(map_->getRemoveLogic());
    std::vector<std::string> points(map_->getRows(), std::string(map_->getCols(), '.'));
    for (int r = 0; r < map_->getRows(); ++r) {
        for (int col = 0; col < map_->getCols(); ++col) {
            vimo_Object* p = original(r, col);
            // A hole has no piece and an untouched piece has no mark; both stay '.', so the score
            // is read for marked pieces alone.
            if (!p || !p->getIsNeedRemove()) continue;
            const int s = p->getScore();
            // Any other score becomes '?', which no expected picture contains, so a wrong value
            // fails and shows in which cell it happened.
            points[r][col] = s == 25 ? '2' : s == 15 ? '1' : s == 35 ? '3' : '?';
        }
    }
    EXPECT_EQ(points, c.points);
}

// The board is wider than it is high so that mixing up rows and columns gives another picture:
// column 6 exists here, row 6 does not.
const std::vector<std::string> kBoard5x7 = {"BCDEBCD", "DEBCDEB", "BCDEBCD", "DEBCDEB", "BBDBECD"};

// The pictures also fix what happens at edges and holes. The diagonals from (2,4) score 15 on the
// arms but 25 at the centre. The area at corner (0,6) keeps 4 of its 9 cells. The cross at (2,3)
// passes over the hole at (2,5) and still marks (2,6).
INSTANTIATE_TEST_SUITE_P(
    Explosions, SpecialExplosionTest,
    ::testing::Values(ExplosionCase{"RowFromTheLeftEdge",
                                    kBoard5x7,
                                    {},
                                    [](vimo_RemoveLogic* m) { m->ExplodeObjH(2, 0); },
                                    {".......", ".......", "2222222", ".......", "......."}},
                      ExplosionCase{"ColumnFromTheBottom",
                                    kBoard5x7,
                                    {},
                                    [](vimo_RemoveLogic* m) { m->ExplodeObjV(4, 6); },
                                    {"......2", "......2", "......2", "......2", "......2"}},
                      ExplosionCase{"DiagonalsReachEveryEdgeOfAWideBoard",
                                    kBoard5x7,
                                    {},
                                    [](vimo_RemoveLogic* m) { m->ExplodeObjX(2, 4); },
                                    {"..1...1", "...1.1.", "....2..", "...1.1.", "..1...1"}},
                      ExplosionCase{"AreaAtACornerStaysInside",
                                    kBoard5x7,
                                    {},
                                    [](vimo_RemoveLogic* m) { m->ExplodeObjBOMB(0, 6, 1); },
                                    {".....33", ".....33", ".......", ".......", "......."}},
                      ExplosionCase{"AreaOfRadiusTwo",
                                    kBoard5x7,
                                    {},
                                    [](vimo_RemoveLogic* m) { m->ExplodeObjBOMB(2, 2, 2); },
                                    {"33333..", "33333..", "33333..", "33333..", "33333.."}},
                      ExplosionCase{"CrossSkipsHoles",
                                    {"BCD.BCD", "DEBCDEB", "BC.EB.D", "DEBCDEB", "BBDBECD"},
                                    {"XXXOXXX", "XXXXXXX", "XXOXXOX", "XXXXXXX", "XXXXXXX"},
                                    [](vimo_RemoveLogic* m) { m->ExplodeObjHV(2, 3); },
                                    {".......", "...2...", "22.22.2", "...2...", "...2..."}}),
    [](const auto& info) { return std::string(info.param.name); });

// In a cross each arm sets off the line across it. This differs from ExplodeObjV called alone:
// there a row special struck by the column beam turns into a column special, while here the one at
// (6,3) clears row 6. The mask is read without a frame in between, so the whole chain must run
// inside the call.
TEST_F(SpecialTest, CrossBeamsTurnRowAndColumnSpecialsAcross) {
    buildBoard(kBoard7);
    placeSpecial(3, 6, SkillType::H);  // on the row arm: fires its column
    placeSpecial(6, 3, SkillType::H);  // on the column arm: fires its row
    frames(2);
    map_->getRemoveLogic()->ExplodeObjHV(3, 3);
    EXPECT_EQ(removedMask(), maskOf({row(3), col(3), col(6), row(6)}, 7, 7));
}

// A row or column special caught by a line beam turns the other way before it goes.
struct TurnCase {
    const char* name;
    SkillType special;
    // Chooses ExplodeObjH(3, 0) when true and ExplodeObjV(0, 5) when false. Both beams start away
    // from the special and pass through (3,5), where it stands.
    bool rowBeam;
    SkillType becomes;
    const char* firesSound;
    std::vector<Shape> removed;
};

class SpecialTurnTest : public SpecialTest, public ::testing::WithParamInterface<TurnCase> {};

// The new type is checked right after the beam, before any frame runs, and the firing itself over
// the next three frames. The turn is thus part of the strike, and the blast follows it.
TEST_P(SpecialTurnTest, StruckSpecialFiresTheOtherWay) {
    const TurnCase& c = GetParam();
    buildBoard(kBoard7);
    placeSpecial(3, 5, c.special);
    frames(2);
    if (c.rowBeam)
        map_->getRemoveLogic()->ExplodeObjH(3, 0);
    else
        map_->getRemoveLogic()->ExplodeObjV(0, 5);
    EXPECT_EQ(original(3, 5)->getObjSkillType(), c.becomes);
    // Drops whatever the beam itself has sounded, so that the counts below cover the struck
    // special alone.
    drainSounds();
    frames(3);
    const auto sounds = drainSounds();
    // Together the two counts say that the special fired once and in the new direction; a special
    // firing both ways would give a sum of 2.
    EXPECT_EQ(count(sounds, "skillH") + count(sounds, "skillV"), 1);
    EXPECT_EQ(count(sounds, c.firesSound), 1);
    EXPECT_EQ(removedMask(), maskOf(c.removed, 7, 7));
}

// The turn shows in the footprint only when the new line differs from the beam. A column special
// in row 3 becomes a row special, whose row is being cleared already, so row 3 is all that goes. A
// row special there becomes a column special and adds column 5.
INSTANTIATE_TEST_SUITE_P(
    Turns, SpecialTurnTest,
    ::testing::Values(
        TurnCase{"ColumnSpecialInARowBeamClearsItsRow", SkillType::V, true, SkillType::H, "skillH", {row(3)}},
        TurnCase{"RowSpecialInARowBeamClearsItsColumn",
                 SkillType::H,
                 true,
                 SkillType::V,
                 "skillV",
                 {row(3), col(5)}},
        TurnCase{
            "RowSpecialInAColumnBeamClearsItsColumn", SkillType::H, false, SkillType::V, "skillV", {col(5)}},
        TurnCase{"ColumnSpecialInAColumnBeamClearsItsRow",
                 SkillType::V,
                 false,
                 SkillType::H,
                 "skillH",
                 {col(5), row(3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialTest, RowSpecialInARunFiresAndItsBeamSetsOffAColourBall) {
    // Row 1: H special (A) at (1,0), A at (1,1); the A at (2,2) moves up and makes the run; the beam of
    // row 1 reaches the colour ball at (1,5), which takes every A.
    buildBoard({"BCDEBCD", "AACBDCD", "BCAEBCD", "DEBADEB", "BCDEBCA"});
    placeSpecial(1, 0, SkillType::H);
    placeSpecial(1, 5, SkillType::Caiqiu);
    frames(2);
    drainSounds();
    // The A pieces at (3,3) and (4,6) lie outside both the run and the beam of row 1, so their
    // removal can come only from the ball. The spawn weights contain no A, so refills add none.
    swap(2, 2, 1, 2);
    frames(15);
    const auto sounds = drainSounds();
    EXPECT_EQ(count(sounds, "skillH"), 1);
    EXPECT_EQ(count(sounds, "caiqiu"), 1);
    // The ball has kind "N" and is passed over here. The other A pieces must have started their
    // removal, whether by the run, the beam or the ball.
    for (const auto& p : originals_) {
        if (p->getKindKey() == "A") {
            EXPECT_TRUE(p->getIsRemoveing() || p->getIsRmoved()) << p->getRow() << "," << p->getCol();
        }
    }
    ASSERT_TRUE(settle());
}

TEST_F(SpecialTest, ColourBallWithRowSpecialMakesEveryPieceOfItsColourARowSpecial) {
    buildBoard(kBoard7);
    placeSpecial(3, 3, SkillType::Caiqiu);
    placeSpecial(3, 4, SkillType::H);  // a C piece
    const std::string colour = original(3, 4)->getKindKey();
    // Collected before the swap, so it includes the row special that is swapped with the ball. The
    // raw pointers stay valid because originals_ holds the pieces.
    std::vector<vimo_Object*> sameColour;
    for (const auto& p : originals_)
        if (p->getKindKey() == colour) sameColour.push_back(p.get());
    frames(2);
    drainSounds();
    swap(3, 3, 3, 4);
    frames(13);
    ASSERT_EQ(count(drainSounds(), "caiqiu"), 1);
    // Read after the swap has ended, when the ball stands at (3,4). The beams start there, so its
    // former cell would give wrong distances.
    const engine::Vec2 ball = original(3, 3)->getPosition();
    for (vimo_Object* p : sameColour) {
        EXPECT_EQ(p->getObjSkillType(), SkillType::H);
        EXPECT_TRUE(p->getIsRmoveBuff());
        EXPECT_EQ(p->getScore(), 55);
        EXPECT_EQ(p->getRemoveCalls(), 0) << "no removal starts before its beam and trail";
    }
    // Each removal starts t + 0.6 s after its beam left, t = distance / 400. The combination fired in
    // frame 12 after the swap; this is frame 13.
    std::set<vimo_Object*> started;
    // The last frame is 167 frames, about 2.78 s, after the firing. Less the fixed 0.6 s, that
    // leaves time for a beam of about 870 points at 400 points a second.
    for (int f = 14; f < 180; ++f) {
        frame();
        const double sinceFire = (f - 12) / 60.0;
        for (vimo_Object* p : sameColour) {
            // Records a piece on the first frame its removal is seen and leaves it alone
            // afterwards, so later frames cannot be compared with its due time.
            if (started.count(p) || (p->getRemoveCalls() == 0 && !p->getIsRmoved())) continue;
            // A piece 200 points away is due 0.5 + 0.6 = 1.1 s after the firing, which is frame 12
            // + 66 = 78. The tolerance is one and a half frames.
            const double due = ball.distance(p->getPosition()) / 400.0 + 0.6;
            EXPECT_NEAR(sinceFire, due, 1.5 / 60.0) << p->getRow() << "," << p->getCol();
            started.insert(p);
        }
    }
    EXPECT_EQ(started.size(), sameColour.size());
    const auto sounds = drainSounds();
    // Both sounds are added up because a row special struck by another's beam turns into a column
    // special, as SpecialTurnTest shows. The sum still counts one firing for each piece.
    EXPECT_EQ(count(sounds, "skillH") + count(sounds, "skillV"), static_cast<int>(sameColour.size()))
        << "each received special fires once";
    ASSERT_TRUE(settle());
}

// The beams cross the board in cells: on a tall or wide phone the cells are another size in points, but
// each piece a colour ball takes starts its removal on the same frame as on the 720 x 1280 screen.
TEST_F(SpecialTest, ColourBallStrikesOnTheSameFramesOnEveryScreenShape) {
    const engine::Size shapes[] = {{720, 1280}, {360, 780}, {1080, 2400}, {768, 1024}, {1280, 720}};
    std::vector<int> reference;
    for (const engine::Size& shape : shapes) {
        // The framework has already called SetUp once and will call TearDown at the end, so
        // tearing down first keeps the calls in pairs. The screen size must be set after SetUp and
        // before buildBoard, so that the board is laid out for it.
        TearDown();
        SetUp();
        originals_.clear();
        engine::Director::instance().setFrameSize(shape);
        buildBoard(kBoard7);
        placeSpecial(3, 3, SkillType::Caiqiu);
        frames(2);
        swap(3, 3, 3, 4);
        std::vector<int> started(originals_.size(), -1);
        for (int f = 1; f < 180; ++f) {
            frame();
            for (size_t i = 0; i < originals_.size(); ++i)
                if (started[i] < 0 && (originals_[i]->getRemoveCalls() > 0 || originals_[i]->getIsRmoved()))
                    started[i] = f;
        }
        const std::string name = std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height));
        const std::string colour = original(3, 4)->getKindKey();
        // Checked for each shape, since comparing with the reference alone would pass if no piece
        // were struck on any screen and both lists held nothing but -1.
        for (size_t i = 0; i < originals_.size(); ++i) {
            if (originals_[i]->getKindKey() == colour) {
                EXPECT_GT(started[i], 0) << name << " piece " << i << " was never struck";
            }
        }
        if (reference.empty()) {
            reference = started;
        } else {
            EXPECT_EQ(started, reference) << name;
        }
        ASSERT_TRUE(settle()) << name;
    }
}

TEST_F(SpecialTest, ColourBallGoesAfterItsLongestBeam) {
    buildBoard(kBoard7);
    placeSpecial(3, 3, SkillType::Caiqiu);
    const std::string colour = original(3, 4)->getKindKey();
    frames(2);
    swap(3, 3, 3, 4);
    frames(12);  // 0.2 s: the combination fires in this frame, the ball standing at (3,4)
    const engine::Vec2 ball = original(3, 3)->getPosition();
    double longest = 0;
    for (const auto& p : originals_)
        if (p->getKindKey() == colour)
            longest = std::max(longest, double(ball.distance(p->getPosition())) / 400.0);
    vimo_Object* b = original(3, 3);
    // The ball is flagged as removing as soon as it fires, while its removal call comes later. The
    // loop below waits for the call, not for the flag.
    ASSERT_TRUE(b->getIsRemoveing());
    int started = -1;
    for (int f = 1; f < 120 && started < 0; ++f) {
        frame();
        if (b->getRemoveCalls() > 0 || b->getIsRmoved()) started = f;
    }
    // If the longest beam takes 1.0 s, the ball goes after 1.01 s. Should it never go, started
    // stays -1 and the comparison fails.
    EXPECT_NEAR(started / 60.0, longest + 0.01, 1.5 / 60.0);
    ASSERT_TRUE(settle());
}

TEST_F(SpecialTest, TwoColourBallsRemoveInAWaveByCellIndex) {
    buildBoard(kBoard7);
    placeSpecial(3, 3, SkillType::Caiqiu);
    placeSpecial(3, 4, SkillType::Caiqiu);
    frames(2);
    swap(3, 3, 3, 4);
    frames(12);
    std::vector<int> startFrame(49, -1);
    for (int f = 1; f < 200; ++f) {
        frame();
        for (int i = 0; i < 49; ++i)
            if (startFrame[i] < 0 && (originals_[i]->getRemoveCalls() > 0 || originals_[i]->getIsRmoved()))
                startFrame[i] = f;
    }
    // The index runs along the rows: cell 10 is (1,3) and is due 0.2 + 0.2 = 0.4 s after the
    // firing, cell 48 is (6,6) and is due after 1.16 s. The samples leave out 24 and 25, the
    // swapped balls, whose place in originals_ is no longer the cell they stand in.
    for (int i : {0, 1, 10, 30, 48}) {
        EXPECT_NEAR(startFrame[i] / 60.0, 0.2 + 0.02 * i, 1.5 / 60.0) << "cell " << i;
        EXPECT_EQ(originals_[i]->getScore(), 55);
    }
    ASSERT_TRUE(settle());
}

TEST_F(SpecialTest, ColourBallCaughtByTwoExplosionsFiresOnce) {
    buildBoard(kBoard7);
    placeSpecial(3, 3, SkillType::Caiqiu);
    frames(2);
    drainSounds();
    const std::string firstColour = original(3, 0)->getKindKey();
    // The two beams must start on different colours, here D and E, or a second firing could not be
    // told from the first.
    ASSERT_NE(original(0, 3)->getKindKey(), firstColour);
    map_->getRemoveLogic()->ExplodeObjH(3, 0);  // the ball takes the colour of (3,0)
    map_->getRemoveLogic()->ExplodeObjV(0, 3);  // and must not fire again for the colour of (0,3)
    int beamed = 0;
    for (const auto& p : originals_) {
        if (p->getcaiqiuxiaochu() != 5) continue;
        ++beamed;
        EXPECT_EQ(p->getKindKey(), firstColour) << p->getRow() << "," << p->getCol();
    }
    // Guards the loop above, which would pass without checking anything if the ball had beamed at
    // no piece.
    EXPECT_GT(beamed, 0);
    ASSERT_TRUE(settle());
}

TEST_F(SpecialTest, ChargeOnAPieceTheColourBallTurnsIntoASpecialGoesOffOnce) {
    // The level is built here rather than by buildBoard because it needs codes on two cells; the
    // snapshot is then taken in the same way. D is left out of the spawn weights, so refills never
    // bring another piece of the ball's colour.
    Level level;
    level.pieces = kBoard7;
    level.spawn = R"({"B":1,"C":1,"E":1,"F":1})";
    level.codes = {{{0, 2}, "D#B"}, {{0, 6}, "D#T"}};
    build(level);
    ASSERT_TRUE(settle());
    for (int r = 0; r < map_->getRows(); ++r)
        for (int c = 0; c < map_->getCols(); ++c) originals_.push_back(at(r, c));
    placeSpecial(3, 3, SkillType::Caiqiu);
    placeSpecial(3, 4, SkillType::H);  // a D piece: every D becomes a row special as its beam lands
    // A counted reference, since the piece is asked for its state after it has left the board.
    engine::RefPtr<vimo_Object> bomb = at(0, 2);
    ASSERT_EQ(bomb->getObjActionType(), ActionType::Zhadan);
    frames(2);
    drainSounds();
    swap(3, 3, 3, 4);
    int bombs = 0;
    // Draining the sounds frame by frame stops the loop on the very frame of the blast, so the
    // checks below see the piece at that moment. Two blasts in one frame would make bombs 2 and
    // fail too.
    for (int f = 0; f < 600 && bombs == 0; ++f) {
        frame();
        bombs += count(drainSounds(), "skillBomb");
    }
    ASSERT_EQ(bombs, 1) << "the charge goes off as its beam turns the piece into a special";
    EXPECT_EQ(bomb->getObjSkillType(), SkillType::H);
    EXPECT_FALSE(bomb->getIsRmoved()) << "before the special itself is removed";
    EXPECT_EQ(bomb->getObjActionType(), ActionType::None) << "and is spent";
    EXPECT_EQ(bomb->getActionArmature(), nullptr) << "the bomb no longer shows on the piece";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(bomb->getIsRmoved()) << "the special itself was removed";
    EXPECT_EQ(count(drainSounds(), "skillBomb"), 0) << "its removal sets nothing more off";
}

namespace {

// Tells sparks from other children by their z order alone, so nothing else on the board may use
// kSparkZ while they are counted.
int sparksOn(engine::Node* board) {
    int n = 0;
    for (const auto& child : board->getChildren())
        if (child->getZOrder() == vimo_Juice::kSparkZ) ++n;
    return n;
}

// A special going off shakes the board and throws sparks, harder for a bigger blast; the board comes
// back to the very place it stood and the sparks go, and the blast removes what it removed without them.
TEST_F(SpecialTest, AFiredSpecialShakesTheBoardBackToItsPlaceAndItsSparksFade) {
    buildBoard(kBoard7);
    placeSpecial(3, 3, SkillType::H);
    placeSpecial(5, 1, SkillType::Caiqiu);
    frames(2);
    // Taken before the special fires. The later comparison is exact, so the shake has to restore
    // this position and not merely end close to it.
    const engine::Vec2 rest = map_->getPosition();
    map_->getRemoveLogic()->UseSkill(at(3, 3), SkillType::Normal);
    // Counted before any frame runs, so the sparks must be added within UseSkill. The number is
    // kept to compare with the colour ball's burst at the end.
    const int lineSparks = sparksOn(map_.get());
    EXPECT_GT(lineSparks, 0);
    EXPECT_NE(map_->getActionByTag(vimo_Juice::kShakeTag), nullptr);
    frames(3);
    EXPECT_NE(map_->getPosition(), rest) << "the board is shaking";
    seconds(0.6f);
    EXPECT_EQ(map_->getPosition(), rest);
    EXPECT_EQ(sparksOn(map_.get()), 0);

    // The sparks of the line are gone by now, so the count that follows belongs to this burst
    // alone.
    vimo_Juice::burst(map_.get(), {0, 0}, vimo_Juice::kColourBall);
    EXPECT_GT(sparksOn(map_.get()), lineSparks) << "a colour ball bursts harder than a line";
}

}  // namespace
