/*
 * Checks that stored settings survive reopening, damaged files, failed writes and killed or
 * competing processes. Values set on a Settings object stay in memory until flush() or the end of
 * a batch puts them in settings.txt, so the tests open a second object on the same folder to see
 * what reached the disk. A write goes through a temporary file that replaces the old one, which is
 * why folder contents and inode numbers are checked as well. The fixture supplies the folder and
 * gathers log lines in `logged`; two tests fork real processes that work in that folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vimo-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The corrupt-file cases expect one log line apiece within the same process, so the record
        // of messages logged once is cleared here.
        Log::resetOnce();
        Log::setSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink points to this fixture and must be gone before it is destroyed.
        Log::setSink({});
        fs::remove_all(dir);
    }
    std::string file() const { return (dir / "settings.txt").string(); }
    void writeFile(const std::string& content) {
        fs::create_directories(dir);
        std::ofstream(file(), std::ios::binary) << content;
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.txt.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }
    fs::path dir;
    std::vector<std::string> logged;
};

TEST_F(SettingsTest, EveryKindOfValueSurvivesAReopen) {
    std::string allBytes;
    for (int b = 1; b <= 255; ++b) allBytes += char(b);
    {
        Settings s;
        s.open(dir.string());
        s.setBool("INIT_PROP_CNT", true);
        s.setBool("off", false);
        s.setInt("USER_GOLD", 50);
        // The lowest int, written this way because 2147483648 does not fit in an int before the
        // minus is applied.
        s.setInt("negative", -2147483647 - 1);
        s.setString("bytes", allBytes);
        s.setString("empty", "");
        s.setString(std::string("key with spaces % and\nnewline\xff"), "v");
        ASSERT_TRUE(s.flush());
    }
    Settings s;
    s.open(dir.string());
    EXPECT_TRUE(s.getBool("INIT_PROP_CNT"));
    EXPECT_FALSE(s.getBool("off", true));
    EXPECT_EQ(s.getInt("USER_GOLD"), 50);
    EXPECT_EQ(s.getInt("negative"), -2147483647 - 1);
    EXPECT_EQ(s.getString("bytes"), allBytes);
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getString("empty", "x"), "");
    EXPECT_EQ(s.getString(std::string("key with spaces % and\nnewline\xff")), "v");
    EXPECT_EQ(s.all().size(), 7u);
    EXPECT_TRUE(logged.empty());
}

TEST_F(SettingsTest, MissingKeysGiveTheDefault) {
    Settings s;
    s.open(dir.string());
    EXPECT_FALSE(s.getBool("MUSIC_ON"));
    EXPECT_TRUE(s.getBool("MUSIC_ON", true));
    EXPECT_EQ(s.getInt("USER_GOLD", 7), 7);
    EXPECT_EQ(s.getString("name", "none"), "none");
    // Text that merely begins with digits is not a number: the result is the default 3, not 12.
    s.setString("notANumber", "12abc");
    EXPECT_EQ(s.getInt("notANumber", 3), 3);
}

TEST_F(SettingsTest, RemovedAndClearedKeysStayGoneAfterFlush) {
    {
        Settings s;
        s.open(dir.string());
        s.setInt("a", 1);
        s.setInt("b", 2);
        s.flush();
        s.remove("a");
        s.flush();
    }
    Settings s;
    s.open(dir.string());
    EXPECT_FALSE(s.has("a"));
    EXPECT_EQ(s.getInt("b"), 2);
}

// A valid file has a header line, entries made of a type letter, a key and a value, and a last
// line `end N` with the number of entries. Cases break this by, for example, `end 2` after a
// single entry, an escape cut short as in `%4`, or a file that stops before its end line.
struct CorruptCase {
    const char* name;
    std::string content;
};

class CorruptSettings : public SettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettings, AreMovedAsideLoggedOnceAndTheStoreStartsEmpty) {
    writeFile(GetParam().content);
    Settings s;
    s.open(dir.string());
    EXPECT_TRUE(s.all().empty());
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), GetParam().content);  // kept for a bug report
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("settings.txt"), std::string::npos);
    // The store works normally afterwards.
    s.setInt("USER_GOLD", 5);
    EXPECT_TRUE(s.flush());
    Settings again;
    again.open(dir.string());
    EXPECT_EQ(again.getInt("USER_GOLD"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettings,
    ::testing::Values(CorruptCase{"garbage", "\x01\x02 not a settings file"}, CorruptCase{"empty", ""},
                      CorruptCase{"cutShort", "vimo-settings 1\ni USER_GOLD 50\n"},
                      CorruptCase{"countMismatch", "vimo-settings 1\ni USER_GOLD 50\nend 2\n"},
                      CorruptCase{"badEscape", "vimo-settings 1\ns k %4\nend 1\n"},
                      CorruptCase{"badInteger", "vimo-settings 1\ni USER_GOLD 5x\nend 1\n"},
                      CorruptCase{"integerOverflow", "vimo-settings 1\ni USER_GOLD 99999999999\nend 1\n"},
                      CorruptCase{"badBool", "vimo-settings 1\nb MUSIC_ON yes\nend 1\n"},
                      CorruptCase{"unknownType", "vimo-settings 1\nx k v\nend 1\n"},
                      CorruptCase{"trailingText", "vimo-settings 1\nend 0\njunk\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FlushReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
    Settings s;
    s.open(dir.string());
    s.setInt("USER_GOLD", 1);
    ASSERT_TRUE(s.flush());
    auto inode = fs::status(file()).type();
    (void)inode;
    s.setInt("USER_GOLD", 2);
    ASSERT_TRUE(s.flush());
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.txt"}));
    Settings other;
    other.open(dir.string());
    EXPECT_EQ(other.getInt("USER_GOLD"), 2);
}

TEST_F(SettingsTest, FailedFlushReportsFailureAndKeepsTheOldFile) {
    Settings s;
    s.open(dir.string());
    s.setInt("USER_GOLD", 1);
    ASSERT_TRUE(s.flush());
    // The folder taken away (a file in its place) makes the write fail; the old file is kept aside.
    const fs::path kept = dir.string() + ".kept";
    fs::remove_all(kept);
    fs::rename(dir, kept);
    // A plain file at the folder's path makes creating files below it fail even for root, which
    // taking away write permission would not.
    std::ofstream(dir.string()) << "not a folder";
    s.setInt("USER_GOLD", 2);
    EXPECT_FALSE(s.flush());
    fs::remove(dir);
    fs::rename(kept, dir);
    Settings other;
    other.open(dir.string());
    EXPECT_EQ(other.getInt("USER_GOLD"), 1);
    EXPECT_TRUE(s.flush());  // still dirty: the next flush writes it
    Settings third;
    third.open(dir.string());
    EXPECT_EQ(third.getInt("USER_GOLD"), 2);
}

// The value written in generation n: long enough that a write takes a while, and self-checking.
std::string generationValue(int n) {
    // After the prefix, the letters run through the alphabet from a place set by n: for n = 3 the
    // prefix `gen3:` has 5 characters, so the first letter is 'a' + 8, an i. Neighbouring
    // generations thus differ along their whole length, and a mix of the two is noticed.
    std::string v = "gen" + std::to_string(n) + ":";
    while (v.size() < 100000) v += char('a' + (n + v.size()) % 26);
    return v;
}

// Returns the generation, or -1 unless the value is exactly the one generationValue builds for the
// number it carries. A value cut short therefore gives -1.
int generationOf(const std::string& v) {
    if (v.rfind("gen", 0) != 0) return -1;
    int n = std::atoi(v.c_str() + 3);
    return generationValue(n) == v ? n : -1;
}

TEST_F(SettingsTest, KillingTheWriterMidFlushNeverLeavesATornFile) {
    {
        Settings s;
        s.open(dir.string());
        // Generation 0 on disk gives the first writer something to read and the first check a
        // value to find, even if the kill comes before a flush is done.
        s.setString("progress", generationValue(0));
        ASSERT_TRUE(s.flush());
    }
    std::mt19937 rng(12345);
    int lastSeen = 0;
    // The wait before the kill is 1 to 11 ms in round 0 and up to 131 ms in round 24. The fixed
    // seed repeats the same waits, though not the point in the write at which they end.
    for (int round = 0; round < 25; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::setSink([](LogLevel, const std::string&) {});
            Settings s;
            s.open(dir.string());
            int n = generationOf(s.getString("progress"));
            for (;;) {
                s.setString("progress", generationValue(++n));
                s.setInt("generation", n);
                s.flush();
            }
        }
        // Later rounds wait longer, so that even on a slow disk some flushes complete between kills.
        ::usleep(1000 + rng() % (10000 + 5000 * unsigned(round)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Opened after waitpid, when the writer is gone and the file can no longer change.
        Settings check;
        check.open(dir.string());
        int n = generationOf(check.getString("progress"));
        // A torn value gives -1 and an older one a lower number, so both fail here. lastSeen
        // starts at 0, hence -1 fails in the first round too.
        ASSERT_GE(n, lastSeen) << "round " << round << ": the file lost or tore its value";
        // Both keys come from the same flush: old or new, never half of each.
        if (check.has("generation")) {
            // The key is missing as long as the file still holds the first save, made before a
            // child flushed.
            EXPECT_EQ(check.getInt("generation"), n);
        }
        lastSeen = n;
        ASSERT_TRUE(asideFiles().empty()) << "round " << round << ": the file was found corrupt";
    }
    EXPECT_GT(lastSeen, 0) << "the writer never finished a flush; the test proved nothing";
}

// Tells whether a flush replaced the file. The new file is written while the old one still exists,
// so the two cannot share an inode number. Gives 0 when stat fails.
ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SettingsTest, ABatchWritesEverythingOnceAtItsEndAndFlushWritesAtOnceWithoutOne) {
    Settings s;
    s.open(dir.string());
    s.setInt("USER_GOLD", 50);
    ASSERT_TRUE(s.flush());
    const ino_t before = inodeOf(file());
    {
        // Batches nest: flush() inside one reports success without writing, and the end of the
        // outermost one writes. Here the disk keeps 50 until `purchase` ends, then holds 40 and
        // PRO_1_CONT together.
        Settings::Batch purchase(s);
        s.setInt("USER_GOLD", 40);
        EXPECT_TRUE(s.flush());
        {
            Settings::Batch inner(s);
            s.setInt("PRO_1_CONT", 1);
            s.flush();
        }
        EXPECT_TRUE(s.inBatch()) << "an inner batch's end does not end the outer one";
        EXPECT_EQ(inodeOf(file()), before) << "nothing reaches the disk while the batch is open";
        Settings disk;
        disk.open(dir.string());
        EXPECT_EQ(disk.getInt("USER_GOLD"), 50);
        EXPECT_FALSE(disk.has("PRO_1_CONT"));
    }
    const ino_t afterBatch = inodeOf(file());
    EXPECT_NE(afterBatch, before) << "the batch's end wrote the file";
    Settings disk;
    disk.open(dir.string());
    EXPECT_EQ(disk.getInt("USER_GOLD"), 40);
    EXPECT_EQ(disk.getInt("PRO_1_CONT"), 1);
    s.setInt("USER_GOLD", 30);
    ASSERT_TRUE(s.flush());
    EXPECT_NE(inodeOf(file()), afterBatch) << "without a batch a flush writes at once";
}

TEST_F(SettingsTest, TwoWritersOnOneFolderNeverShareATemporaryFile) {
    {
        Settings s;
        s.open(dir.string());
        s.setInt("writer", 0);
        ASSERT_TRUE(s.flush());
    }
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        // An EXPECT in a child would not reach the parent, so whether a save failed travels in the
        // exit status. _exit skips the destructors and test code the child inherited.
        if (writers[w] == 0) {
            Log::setSink([](LogLevel, const std::string&) {});
            Settings s;
            s.open(dir.string());
            int failed = 0;
            for (int n = 1; n <= 100; ++n) {
                // The writers use 1 to 100 and 1001 to 1100. Whichever saves last leaves its final
                // value, 100 or 1100.
                s.setInt("writer", w * 1000 + n);
                failed += !s.flush();
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    for (pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
    }
    Settings check;
    check.open(dir.string());
    EXPECT_TRUE(asideFiles().empty()) << "the file was found torn";
    const int last = check.getInt("writer");
    EXPECT_TRUE(last == 100 || last == 1100) << last;
}

TEST_F(SettingsTest, LeftoverTemporariesOfStoppedGamesAreRemovedAndNothingElse) {
    fs::create_directories(dir);
    for (const char* name : {"settings.txt.tmp", "settings.txt.tmp.4242.1", "settings.txt.tmp.7.19",
                             "settings.txt", "settings.txt.corrupt-20260101-000000", "analytics.jsonl"})
        std::ofstream(dir / name) << "x";
    Settings::removeStaleTemporaries(dir.string());
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Folder order is not specified, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"analytics.jsonl", "settings.txt",
                                               "settings.txt.corrupt-20260101-000000"}));
}

TEST_F(SettingsTest, IntegerBoundsHoldOnReadAndOnWrite) {
    Settings s;
    s.openInMemory();
    // Stored before the bounds exist, so the raw values are kept and the reads below show the
    // clamping.
    s.setInt("USER_GOLD", 2147483647);
    s.setInt("free", 2147483647);
    s.setIntBounds([](const std::string& key, int& lo, int& hi) {
        lo = 0;
        hi = 999;
        // lo and hi are filled in for whatever key is asked; the return value decides whether they
        // apply, so `free` keeps its large value.
        return key == "USER_GOLD";
    });
    EXPECT_EQ(s.getInt("USER_GOLD"), 999) << "a stored value beyond the bounds reads as the bound";
    EXPECT_EQ(s.getInt("free"), 2147483647) << "a key without bounds reads as stored";
    s.setInt("USER_GOLD", -5);
    // Read as text to see the stored value itself, without the clamping done by getInt.
    EXPECT_EQ(s.getString("USER_GOLD"), "0") << "a write beyond the bounds stores the bound";
    EXPECT_EQ(s.getInt("USER_GOLD", 5000), 0);
    s.remove("USER_GOLD");
    EXPECT_EQ(s.getInt("USER_GOLD", 5000), 999) << "the default is kept in bounds too";
    s.setIntBounds({});
}

TEST(SettingsDataDir, FollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once because setenv may invalidate the pointer from getenv. After that, oldXdg
    // just tells whether the variable was set.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(defaultDataDir(), "/tmp/xdg-here/vimo");
    ::unsetenv("XDG_DATA_HOME");
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(defaultDataDir(), home + "/.local/share/vimo");
    }
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
