/*
 * Opens the gift box on the level map by code, taps it as a player would, and checks what a draw
 * shows, what it leaves in the static fields of vimo_ConfigCsvData, and how the box is left. SetUp
 * writes two extra levels whose spawn weights limit the colours a gift can have. openBox selects a
 * level, shows the map, adds the box and empties the recorded host calls and sounds, so each test
 * counts what its own taps cause. A draw is recognised by one "getGiftAd" host call. For half a
 * second after a draw the gift ignores taps, so tests let time pass before drawing again.
 */
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>

#include "MenuFixture.h"
#include "board/vimo_Object.h"
#include "engine/ui/TextAtlas.h"

// The gift box over the level map, driven through the real frame loop: opening the chest, drawing again,
// the colours a gift may have, and the ways out.
namespace menutest {
namespace {

using engine::Vec2;

class GiftBox : public MenuTest {
protected:
    // The numbers under which SetUp writes the two extra levels. The first spawns A and C with
    // weights 3 and 1; the second spawns nothing but "N", the kind of a colour ball, and so offers
    // no colour.
    static constexpr int kOnlyAandC = 870;
    static constexpr int kNoColours = 871;

    void SetUp() override {
        MenuTest::SetUp();
        writeLevel(kOnlyAandC, R"({"A": 3, "C": 1})");
        writeLevel(kNoColours, R"({"N": 1})");
    }

    // A copy of a fixture level with other spawn weights.
    void writeLevel(int number, const char* spawns) {
        // Takes level 801 as the base and changes its spawn weights alone, so the result stays a
        // complete level. The operator[] below does not add a missing member, so 801.json must
        // already contain gemSpawnChance.
        rapidjson::Document level;
        level.Parse(engine::Files::instance().readAll("vimo_GuankaData/801.json").c_str());
        ASSERT_FALSE(level.HasParseError());
        // Parsed with the level's own allocator, and then copied into the level, so the values
        // written out belong to the level document.
        rapidjson::Document weights(&level.GetAllocator());
        weights.Parse(spawns);
        level["gemSpawnChance"].CopyFrom(weights, level.GetAllocator());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> w(out);
        level.Accept(w);
        writeAsset("vimo_GuankaData/" + std::to_string(number) + ".json", out.GetString());
    }

    // The map with a gift box opened for that level, as a tap on its button does.
    vimo_GiftBox* openBox(int level) {
        // The level is set before the map and the box are created, because the box shows its
        // number and draws from the colours it spawns. The result can be null if the box is not
        // found, so callers check it first.
        UserData::sharedUserData()->currentLevel = level;
        showMap();
        running()->addChild(vimo_GiftBox::create().get(), vimo_GuankaScene::kGiftZOrder,
                            vimo_GuankaScene::kGiftTag);
        frames(1);
        hostCalls();
        effects();
        return giftBox();
    }
    void tapChest() { tapAt(giftBox()->getChest()->getPosition()); }
    // Needs a gift on show, so a draw must have come before it. It looks the gift up at each tap,
    // since a new draw may change the piece.
    void tapGift() { tapAt(giftBox()->getShownGift()->getPosition()); }
};

// Tests both edges of the bands, where an off-by-one would show: roll 26 still gives two row
// specials, 27 gives three. Row specials take rolls 0 to 34, column specials 35 to 69, diagonals
// 70 to 94 and colour balls start at 95.
TEST_F(GiftBox, DrawTableGivesEachRollItsGift) {
    struct Case {
        int roll, skillType, count;
        SkillType shown;
    };
    const Case cases[] = {
        {0, 1, 1, SkillType::H},       {14, 1, 1, SkillType::H},      {15, 1, 2, SkillType::H},
        {26, 1, 2, SkillType::H},      {27, 1, 3, SkillType::H},      {34, 1, 3, SkillType::H},
        {35, 2, 1, SkillType::V},      {49, 2, 1, SkillType::V},      {50, 2, 2, SkillType::V},
        {61, 2, 2, SkillType::V},      {62, 2, 3, SkillType::V},      {69, 2, 3, SkillType::V},
        {70, 3, 1, SkillType::X},      {81, 3, 1, SkillType::X},      {82, 3, 2, SkillType::X},
        {89, 3, 2, SkillType::X},      {90, 3, 3, SkillType::X},      {94, 3, 3, SkillType::X},
        {95, 4, 1, SkillType::Caiqiu}, {97, 4, 1, SkillType::Caiqiu}, {98, 4, 2, SkillType::Caiqiu},
    };
    for (const Case& c : cases) {
        const vimo_GiftBox::Gift g = vimo_GiftBox::giftForRoll(c.roll);
        EXPECT_EQ(g.skillType, c.skillType) << "roll " << c.roll;
        EXPECT_EQ(g.count, c.count) << "roll " << c.roll;
        EXPECT_EQ(g.shown, c.shown) << "roll " << c.roll;
        EXPECT_EQ(g.colourBall, c.shown == SkillType::Caiqiu) << "roll " << c.roll;
    }
}

TEST_F(GiftBox, CreatingTheBoxRoutesTheLoadingScreenIntoTheLevel) {
    // Both flags are first set to the opposite of what is expected, so values left by an earlier
    // test cannot make this pass. The box is never added to a scene, so creating it must be
    // enough.
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    vimo_ConfigCsvData::isShowGiftLayer = true;
    auto box = vimo_GiftBox::create();
    EXPECT_TRUE(vimo_ConfigCsvData::isShowGameOrLevel);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGiftLayer);
}

TEST_F(GiftBox, BoxShowsTheLevelAndAClosedChest) {
    vimo_GiftBox* box = openBox(8);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChestClosed());
    EXPECT_EQ(box->getShownGift(), nullptr);
    // The cast gives null if the widget is missing or of another type, and the test then stops
    // before it reads the text.
    auto* label = dynamic_cast<engine::ui::TextAtlas*>(box->getUiLayer()->getWidgetByName("AtlasLabel_23"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "8");
}

TEST_F(GiftBox, TapOnTheChestDrawsAGiftOfAColourTheLevelSpawns) {
    vimo_GiftBox* box = openBox(kOnlyAandC);
    ASSERT_NE(box, nullptr);
    tapChest();
    EXPECT_FALSE(box->isChestClosed());
    vimo_Object* gift = box->getShownGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(vimo_ConfigCsvData::GameCanGift);
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 1);
    const auto sounds = effects();
    EXPECT_EQ(count(sounds, "ui_open_chest"), 1);
    EXPECT_FLOAT_EQ(gift->getScale(), 2.0f);
    EXPECT_TRUE(box->getUiLayer()->getWidgetByName("btn_ADplay")->isVisible());
}

TEST_F(GiftBox, EveryDrawOfALevelSpawningOnlyAandCIsAorC) {
    vimo_GiftBox* box = openBox(kOnlyAandC);
    ASSERT_NE(box, nullptr);
    tapChest();
    std::set<int> colours;
    // The first draw comes from the chest and the later ones from tapping the gift at the end of
    // each pass. The 0.55 s wait outlasts the half-second pause; without it the tap would be
    // ignored and the same gift checked again.
    for (int draw = 0; draw < 40; ++draw) {
        const vimo_Object* gift = box->getShownGift();
        ASSERT_NE(gift, nullptr) << "draw " << draw;
        const int colour = vimo_ConfigCsvData::GameGiftCondType;
        colours.insert(colour);
        EXPECT_TRUE(colour == 0 || colour == 2) << "draw " << draw << " colour " << colour;
        const vimo_GiftBox::Gift expected{vimo_ConfigCsvData::GameGiftSkillType,
                                          vimo_ConfigCsvData::GameGiftCount};
        // The piece shown is the gift the board will place.
        if (vimo_ConfigCsvData::GameGiftSkillType == 4) {
            EXPECT_EQ(gift->getKindKey(), "N");
            EXPECT_EQ(gift->getObjSkillType(), SkillType::Caiqiu);
        } else {
            EXPECT_EQ(gift->getKindKey(), colour == 0 ? "A" : "C") << "draw " << draw;
            const SkillType shown[] = {SkillType::H, SkillType::V, SkillType::X};
            // Skill types 1, 2 and 3 map to H, V and X, hence the - 1; type 4, the colour ball,
            // was handled above and would lie outside the array.
            EXPECT_EQ(gift->getObjSkillType(), shown[vimo_ConfigCsvData::GameGiftSkillType - 1]);
        }
        EXPECT_GE(expected.count, 1);
        EXPECT_LE(expected.count, 3);
        seconds(0.55f);
        tapGift();
    }
    // Even if C came up in one draw out of four, 40 draws would miss it with a chance of 0.75 to
    // the power of 40, about one in 100,000.
    EXPECT_EQ(colours.size(), 2u) << "both colours come up in 40 draws";
}

TEST_F(GiftBox, TappingTheGiftTwiceWithinHalfASecondDrawsOnce) {
    vimo_GiftBox* box = openBox(kOnlyAandC);
    ASSERT_NE(box, nullptr);
    tapChest();
    hostCalls();
    tapGift();
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 0) << "too soon after the first draw";
    // Of the two taps after this pause the first draws and starts a new pause, which swallows the
    // second, so one host call is expected.
    seconds(0.5f);
    tapGift();
    tapGift();
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 1);
    EXPECT_NE(box->getShownGift(), nullptr);
    seconds(0.55f);
    tapGift();
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 1);
}

TEST_F(GiftBox, TapOutsideTheGiftBandDrawsNothing) {
    vimo_GiftBox* box = openBox(kOnlyAandC);
    ASSERT_NE(box, nullptr);
    tapChest();
    seconds(0.6f);
    hostCalls();
    const vimo_Object* gift = box->getShownGift();
    // The content size is unscaled and the gift is shown at scale 2, so the height on screen needs
    // the factor. The band reaches 60 points above the top edge: the tap at 61 misses, the one at
    // 59 draws.
    const float height = gift->getContentSize().height * gift->getScaleY();
    tapAt({360, gift->getPositionY() + height / 2 + 61});
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 0);
    tapAt({20, gift->getPositionY() + height / 2 + 59});
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 1) << "the band spans the full width";
}

TEST_F(GiftBox, PlayWithoutOpeningTheChestStartsTheLevelWithoutAGift) {
    vimo_GiftBox* box = openBox(8);
    ASSERT_NE(box, nullptr);
    // Creating the box has set this flag already; clearing it here proves that the play button
    // sets it as well.
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    tapWidget("btn_ADplay");
    frames(1);
    EXPECT_TRUE(onLoadingScreen());
    EXPECT_TRUE(vimo_ConfigCsvData::isShowGameOrLevel);
    EXPECT_FALSE(vimo_ConfigCsvData::GameCanGift);
    EXPECT_EQ(count(hostCalls(), "getGiftAd"), 0);
    EXPECT_EQ(count(effects(), "btnClick"), 1);
}

TEST_F(GiftBox, CloseReturnsToTheMapAndKeepsTheDrawnGift) {
    vimo_GiftBox* box = openBox(kOnlyAandC);
    ASSERT_NE(box, nullptr);
    tapChest();
    // Read before closing, so that the comparison afterwards shows the drawn gift outliving its
    // box.
    const int skill = vimo_ConfigCsvData::GameGiftSkillType;
    effects();
    tapWidget("btn_close");
    frames(1);
    EXPECT_EQ(giftBox(), nullptr);
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(count(effects(), "btnClick"), 1);
    EXPECT_TRUE(vimo_ConfigCsvData::GameCanGift);
    EXPECT_EQ(vimo_ConfigCsvData::GameGiftSkillType, skill);
    // Closed within half a second of the draw: the next box cannot redraw before its own first draw.
    seconds(1);
    EXPECT_FALSE(vimo_GiftBox::Can_click_refresh);
}

TEST_F(GiftBox, LevelWithoutColourPiecesDrawsNoGiftAndDoesNotHang) {
    vimo_GiftBox* box = openBox(kNoColours);
    ASSERT_NE(box, nullptr);
    // A draw that kept rolling until a colour came up would never return from this tap. It has to
    // give up, show no gift and leave a log entry.
    tapChest();
    EXPECT_EQ(box->getShownGift(), nullptr);
    EXPECT_FALSE(vimo_ConfigCsvData::GameCanGift);
    EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](const std::string& l) {
        return l.find("spawns no colour piece") != std::string::npos;
    }));
}

}  // namespace
}  // namespace menutest
