/*
 * Checks how the player's progress is kept: the scrambling of stored text, and the rules UserData
 * applies when it reads and writes scores, stars, unlocked levels, loss counts and switches. Some
 * values are stored scrambled and others plain, so the tests often write to the settings store
 * directly and read through UserData, or the other way round, to see both sides. The store and the
 * player object are shared by the whole process, which is why the fixture empties the one and
 * destroys the other before each test.
 */
#include <gtest/gtest.h>

#include "engine/storage/Settings.h"
#include "platform/OpJni.h"
#include "player/EncrytionUtil.h"
#include "player/UserData.h"

namespace {

struct ScrambleCase {
    const char* name;
    std::string text;
    std::string key;
    std::string scrambled;
};

class Scramble : public ::testing::TestWithParam<ScrambleCase> {};

TEST_P(Scramble, XorsWithTheRepeatingKeyAndIsItsOwnInverse) {
    const ScrambleCase& c = GetParam();
    std::string text = c.text;
    // The last index is inclusive, hence size minus one. The text is changed in place, so the test
    // works on a copy of the parameter.
    ASSERT_EQ(EncrytionUtil::XORM(text, 0, static_cast<int>(text.size()) - 1, c.key), 0);
    EXPECT_EQ(text, c.scrambled);
    EXPECT_EQ(text.find('\0'), std::string::npos) << "a scrambled text never holds a zero byte";
    ASSERT_EQ(EncrytionUtil::XORM(text, 0, static_cast<int>(text.size()) - 1, c.key), 0);
    EXPECT_EQ(text, c.text);
}

// Position i uses the key letter at i modulo the key length, so with \"ab\" the third character
// meets 'a' again. A key longer than the text simply leaves its rest unused, as with \"-42\" and
// five letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, Scramble,
    ::testing::Values(
        ScrambleCase{"OneDigit", "7", "abcde", std::string(1, '7' ^ 'a')},
        ScrambleCase{"KeyRepeats",
                     "1234567",
                     "ab",
                     {'1' ^ 'a', '2' ^ 'b', '3' ^ 'a', '4' ^ 'b', '5' ^ 'a', '6' ^ 'b', '7' ^ 'a'}},
        // A character equal to its key character would become zero; it is stored as itself instead.
        ScrambleCase{"CharacterEqualsKey", "aXc", "abc", {'a', static_cast<char>('X' ^ 'b'), 'c'}},
        ScrambleCase{"NegativeNumber", "-42", "qmzvk", {'-' ^ 'q', '4' ^ 'm', '2' ^ 'z'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrambleBounds, OutOfRangeOrEmptyKeyChangesNothing) {
    struct Case {
        int first, last;
        std::string key;
    };
    // In order: a start below zero, an end one past the last index of a three-character text, a
    // range turned round, and an empty key.
    for (const Case& c : {Case{-1, 2, "ab"}, Case{0, 3, "ab"}, Case{2, 1, "ab"}, Case{0, 2, ""}}) {
        std::string text = "123";
        EXPECT_EQ(EncrytionUtil::XORM(text, c.first, c.last, c.key), -1) << c.first << ".." << c.last;
        EXPECT_EQ(text, "123");
    }
    std::string empty;
    // An empty text has no valid range at all, so even 0 to -1, which size minus one would give,
    // is refused.
    EXPECT_EQ(EncrytionUtil::XORM(empty, 0, -1, "ab"), -1);
    std::string middle = "1234";
    // Only the two inner characters change. The key has a single letter, so this says nothing
    // about which key letter a range beginning at 1 starts with.
    EXPECT_EQ(EncrytionUtil::XORM(middle, 1, 2, "a"), 0);
    EXPECT_EQ(middle, std::string({'1', '2' ^ 'a', '3' ^ 'a', '4'}));
}

TEST(ScrambleKey, IsFiveLowercaseLettersFromTheBuild) {
    const std::string& key = EncrytionUtil::buildKey();
    ASSERT_EQ(key.size(), 5u);
    for (char c : key) EXPECT_TRUE(c >= 'a' && c <= 'z') << key;
}

class PlayerData : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        // The player object is destroyed but not created again here; user() creates it on first
        // use. The INIT_DATA test relies on this, as creation itself writes that mark.
        UserData::destroyInstance();
        // Drops calls recorded by earlier tests, since the unlock test compares the complete list.
        OpJni::drainHostCalls();
    }
    void TearDown() override { UserData::destroyInstance(); }
    UserData* user() { return UserData::sharedUserData(); }
    engine::Settings& store() { return engine::Settings::instance(); }
};

TEST_F(PlayerData, ScrambledValuesAreStoredScrambledAndReadBack) {
    user()->SetValueByKey("LEVEL_MODE", "2");
    // A digit and a lowercase letter are never equal, so the rule for a zero result does not come
    // into play and the plain XOR is the expected text.
    EXPECT_EQ(store().getString("LEVEL_MODE"), std::string(1, '2' ^ EncrytionUtil::buildKey()[0]));
    EXPECT_EQ(user()->GetValueByKey("LEVEL_MODE", "0"), 2);
    EXPECT_EQ(user()->GetValueByKey("NEVER_WRITTEN", "0"), 0);
    user()->SetLevelStarNum(12, 3);
    EXPECT_TRUE(store().has("LEVEL_STAR_12"));
    EXPECT_EQ(user()->GetLevelStarNum(12), 3);
    EXPECT_EQ(user()->GetLevelStarNum(13), 0);
}

TEST_F(PlayerData, StoredTextThatIsNoNumberReadsAsAtoiDoes) {
    struct Case {
        std::string plain;
        int value;
    };
    // Reading takes the leading number and ignores the rest, so \"12abc\" is 12, while a text
    // without a leading number is 0. Leading blanks and a sign are accepted.
    for (const Case& c : {Case{"12abc", 12}, Case{"abc", 0}, Case{" 7", 7}, Case{"-5", -5}, Case{"", 0}}) {
        store().setString("EndGameState", EncrytionUtil::scramble(c.plain));
        EXPECT_EQ(user()->GetValueByKey("EndGameState", "0"), c.value) << '"' << c.plain << '"';
    }
}

TEST_F(PlayerData, HighScoreFollowsTheBestScore) {
    struct Step {
        int score, expectedScore, expectedHigh;
    };
    // The steps build on one another for the same level: 300 replaces the last score but leaves
    // the best at 500, and 900 raises both.
    for (const Step& s :
         {Step{500, 500, 500}, Step{300, 300, 500}, Step{500, 500, 500}, Step{900, 900, 900}}) {
        user()->SetLevelScore(4, s.score);
        EXPECT_EQ(user()->GetLevelScore(4), s.expectedScore);
        EXPECT_EQ(user()->GetLevelHighScore(4), s.expectedHigh);
    }
}

TEST_F(PlayerData, AnEqualScoreRewritesTheHighScore) {
    // "400x" reads as 400 too, so only a rewrite changes the stored text.
    store().setString("LEVEL_HIGH_SCORE_5", EncrytionUtil::scramble("400x"));
    user()->SetLevelScore(5, 400);
    EXPECT_EQ(store().getString("LEVEL_HIGH_SCORE_5"), EncrytionUtil::scramble("400"));
    // A lower score is still kept as the last score, while the best stays at 400.
    user()->SetLevelScore(5, 399);
    EXPECT_EQ(user()->GetLevelHighScore(5), 400);
    EXPECT_EQ(user()->GetLevelScore(5), 399);
}

TEST_F(PlayerData, LoseTimesStopChangingAtEleven) {
    user()->setLevelLoseTimes(3, 9);
    EXPECT_EQ(user()->getLevelLoseTimes(3), 9);
    // Written straight to the store, because the point is how the setter treats a count that is
    // already there: the 2 that follows is ignored.
    store().setInt("LEVEL_3_LOSE_TIMES", 11);
    user()->setLevelLoseTimes(3, 2);
    EXPECT_EQ(user()->getLevelLoseTimes(3), 11) << "a stored count of 11 or more is left alone";
    EXPECT_EQ(user()->getLevelLoseTimes(8), 0);
}

TEST_F(PlayerData, UnlockLevelOnlyGrowsAndReportsEachRise) {
    // Of the four calls only 3 and the final 4 are rises. The 2 and the repeated 3 change nothing
    // and must not be reported, so exactly two events are expected.
    user()->SetUnlockLevel(3);
    user()->SetUnlockLevel(2);
    user()->SetUnlockLevel(3);
    user()->SetUnlockLevel(4);
    EXPECT_EQ(user()->GetUnlockLevel(), 4);
    const std::vector<HostCall> calls = OpJni::drainHostCalls();
    const std::vector<HostCall> expected = {
        {"onEvent", {std::string("max_unlock_level"), std::string("max_unlock_level"), 3}},
        {"onEvent", {std::string("max_unlock_level"), std::string("max_unlock_level"), 4}}};
    EXPECT_EQ(calls, expected);
}

TEST_F(PlayerData, SwitchesDefaultOnAndPersist) {
    EXPECT_TRUE(user()->GetIsSoundOn());
    EXPECT_TRUE(user()->GetIsMusicOn());
    user()->SetIsSoundOn(false);
    user()->SetIsMusicOn(false);
    // Drops the object so that the next reads come from a new one, which can know the switches
    // only from the store.
    UserData::destroyInstance();
    EXPECT_FALSE(user()->GetIsSoundOn());
    EXPECT_FALSE(user()->GetIsMusicOn());
    // The default passed is true, so a false answer proves that the value was really stored.
    EXPECT_FALSE(store().getBool("SOUND_ON", true));
}

TEST_F(PlayerData, CreationMarksInitData) {
    // Must come before the first user() call, which would already set the mark.
    EXPECT_FALSE(store().has("INIT_DATA"));
    user();
    EXPECT_TRUE(store().getBool("INIT_DATA", false));
}

TEST_F(PlayerData, FirstRunDefaultsAreWrittenOnce) {
    UserData::WriteFirstRunDefaults();
    EXPECT_EQ(store().getInt("USER_GOLD"), 50);
    for (const char* key : {"PRO_1_CONT", "PRO_2_CONT", "PRO_3_CONT", "PRO_4_CONT"})
        EXPECT_EQ(store().getInt(key), 2);
    EXPECT_TRUE(store().getBool("INIT_PROP_CNT"));
    EXPECT_TRUE(store().getBool("BUY_GOLD_LAYER_COLOR"));
    EXPECT_EQ(store().getInt("HAVE_RATE_LEVEL"), 6);

    store().setInt("USER_GOLD", 7);
    // Zero is the telling value here: a player who has used up an item must not be taken for one
    // who never received any.
    store().setInt("PRO_2_CONT", 0);
    store().setInt("HAVE_RATE_LEVEL", 9);
    UserData::WriteFirstRunDefaults();
    EXPECT_EQ(store().getInt("USER_GOLD"), 7) << "a second launch keeps what the player has";
    EXPECT_EQ(store().getInt("PRO_2_CONT"), 0);
    EXPECT_EQ(store().getInt("HAVE_RATE_LEVEL"), 9);
}

// A tampered store: each number the player keeps, stored far beyond what the game shows or counts,
// reads inside its range and is written back inside it.
TEST_F(PlayerData, StoredNumbersAreKeptInRangeOnReadAndOnWrite) {
    // Sets the ranges for the stored numbers; the 72 becomes the upper limit for UNLOCK_LEVEL in
    // the second table.
    UserData::guardStoredNumbers(72);
    struct Case {
        const char* key;
        int lo, hi;
    };
    for (const Case& c :
         {Case{"USER_GOLD", 0, UserData::kMaxCoins}, Case{"PRO_3_CONT", 0, UserData::kMaxCount},
          Case{"LEVEL_5_LOSE_TIMES", 0, UserData::kMaxCount}, Case{"HAVE_RATE_LEVEL", 0, UserData::kMaxCount},
          Case{"GAME_RESURRECTION", 0, UserData::kMaxCount}}) {
        store().setString(c.key, "2147483647");
        EXPECT_EQ(store().getInt(c.key), c.hi) << c.key;
        store().setString(c.key, "-2147483648");
        EXPECT_EQ(store().getInt(c.key), c.lo) << c.key;
        // One above the limit must be cut on writing, seen in the raw text and not through a read
        // that would cut it as well. The sum needs limits below the largest int.
        store().setInt(c.key, c.hi + 1);
        EXPECT_EQ(store().getString(c.key), std::to_string(c.hi)) << c.key;
    }
    for (const Case& c : {Case{"UNLOCK_LEVEL", 0, 72}, Case{"LEVEL_STAR_4", 0, 3},
                          Case{"LEVEL_SCORE_4", 0, UserData::kMaxCount},
                          Case{"LEVEL_HIGH_SCORE_4", 0, UserData::kMaxCount}}) {
        // The second text does not fit into a 32-bit int, so reading has to end at the limit there
        // too and not at a wrapped number.
        for (const char* huge : {"2147483647", "99999999999"}) {
            store().setString(c.key, EncrytionUtil::scramble(huge));
            EXPECT_EQ(user()->GetValueByKey(c.key), c.hi) << c.key << " stored as " << huge;
        }
        store().setString(c.key, EncrytionUtil::scramble("-99999999999"));
        EXPECT_EQ(user()->GetValueByKey(c.key), c.lo) << c.key;
    }
    user()->SetLevelStarNum(4, 2147483647);
    // Scrambling is its own inverse, so applying it to the stored text gives the plain digit that
    // was written.
    EXPECT_EQ(EncrytionUtil::scramble(store().getString("LEVEL_STAR_4")), "3");
    user()->currentLevel = 905;
    // Removes the value left by the loop above, so that the unlock starts from nothing. The level
    // in play, 905, then lifts the limit of 72.
    store().remove("UNLOCK_LEVEL");
    user()->SetUnlockLevel(905);
    EXPECT_EQ(user()->GetUnlockLevel(), 905) << "a level being played beyond the map's count still unlocks";
    EXPECT_EQ(user()->GetValueByKey("EndGameState"), 0)
        << "numbers the game never counts with keep the atoi rule";
    // The settings object outlives the test and SetUp does not reset the ranges, so they are taken
    // off here.
    store().setIntBounds({});
}

TEST(PlayerKeys, ScrambledKeysAreRecognisedForTheDump) {
    for (const char* key : {"LEVEL_SCORE_3", "LEVEL_HIGH_SCORE_12", "LEVEL_STAR_1", "UNLOCK_LEVEL",
                            "LEVEL_MODE", "EndGameState", "AddProbability"})
        EXPECT_TRUE(UserData::isScrambledKey(key)) << key;
    // A matching prefix is not enough: LEVEL_STAR_ needs a number after it, and LEVEL_3_LOSE_TIMES
    // is stored plain although it also begins with LEVEL_.
    for (const char* key : {"USER_GOLD", "LEVEL_3_LOSE_TIMES", "LEVEL_STAR_", "SOUND_ON", "LEVEL_STAR_x"})
        EXPECT_FALSE(UserData::isScrambledKey(key)) << key;
}

}  // namespace
