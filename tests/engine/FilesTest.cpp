#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vimo-files-" + std::to_string(::getpid()));
        fs::create_directories(root / "vimo_GameCSV");
        // The explicit length of 6 keeps the zero byte and the 0xff after it; from the literal
        // alone the string would end after the newline.
        std::ofstream(root / "vimo_GameCSV" / "vimo_Grid.csv", std::ios::binary)
            << std::string("a,b\n\0\xff", 6);
        // This file lies beside the root, not in it, so a path that escaped would read "nope"
        // instead of an empty string.
        std::ofstream(root.parent_path() / ("secret-" + std::to_string(::getpid())), std::ios::binary)
            << "nope";
        saved = Files::instance().assetRoot();
        Files::instance().setAssetRoot(root.string());
        Log::resetOnce();
        Log::setSink([this](LogLevel, const std::string& l) { logged.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        Log::setSink({});
        Files::instance().setAssetRoot(saved);
        fs::remove_all(root);
        fs::remove(root.parent_path() / ("secret-" + std::to_string(::getpid())));
    }
    fs::path root;
    std::string saved;
    std::vector<std::string> logged;
};

TEST_F(FilesTest, ReadsAWholeFileAsBytes) {
    Files& f = Files::instance();
    EXPECT_EQ(f.readAll("vimo_GameCSV/vimo_Grid.csv"), std::string("a,b\n\0\xff", 6));
    EXPECT_TRUE(f.exists("vimo_GameCSV/vimo_Grid.csv"));
    EXPECT_EQ(f.fullPath("vimo_GameCSV/vimo_Grid.csv"), (root / "vimo_GameCSV" / "vimo_Grid.csv").string());
    EXPECT_TRUE(logged.empty());
}

TEST_F(FilesTest, MissingFileIsEmptyWithOneLogLineNamingIt) {
    Files& f = Files::instance();
    EXPECT_EQ(f.readAll("vimo_GuankaData/999.json"), "");
    EXPECT_EQ(f.readAll("vimo_GuankaData/999.json"), "");
    EXPECT_FALSE(f.exists("vimo_GuankaData/999.json"));
    // Two reads of the same missing path leave one line, so the second read adds nothing.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("vimo_GuankaData/999.json"), std::string::npos);
    EXPECT_EQ(f.readAll("vimo_GameCSV"), "");  // a folder is not a file
}

TEST_F(FilesTest, PathsThatWouldLeaveTheAssetRootAreRefused) {
    Files& f = Files::instance();
    std::string secret = "secret-" + std::to_string(::getpid());
    // "a/.." is listed although it only leads back to the root itself, and the backslash form must
    // be refused even where a backslash is an ordinary character in names.
    for (std::string bad :
         {"../" + secret, "vimo_GameCSV/../../" + secret, (root.parent_path() / secret).string(),
          std::string(".."), std::string("a/.."), "a\\..\\..\\" + secret, std::string("")}) {
        EXPECT_EQ(f.fullPath(bad), "") << bad;
        EXPECT_EQ(f.readAll(bad), "") << bad;
    }
    EXPECT_FALSE(logged.empty());
    // Names that merely contain dots are fine.
    EXPECT_NE(f.fullPath("a..b/..c/file..json"), "");
}

// An Android app reads its assets out of its package: the reader answers instead of the folder, and
// still never sees a path that would leave the assets.
TEST_F(FilesTest, APackageReaderAnswersInsteadOfTheFolder) {
    Files& f = Files::instance();
    std::vector<std::string> asked;
    f.setReader([&asked](const std::string& relative, std::string* bytes) {
        asked.push_back(relative);
        if (relative != "vimo_GameJSON/sounds.json") return false;
        if (bytes) *bytes = "{}";
        return true;
    });
    EXPECT_TRUE(f.exists("vimo_GameJSON/sounds.json"));
    EXPECT_EQ(f.readAll("vimo_GameJSON/sounds.json"), "{}");
    // The file under the root is not what the package holds.
    EXPECT_FALSE(f.exists("vimo_GameCSV/vimo_Grid.csv"));
    EXPECT_EQ(f.readAll("vimo_GameCSV/vimo_Grid.csv"), "");
    EXPECT_EQ(f.readAll("../secret"), "");
    f.setReader({});
    EXPECT_EQ(asked, (std::vector<std::string>{"vimo_GameJSON/sounds.json", "vimo_GameJSON/sounds.json",
                                               "vimo_GameCSV/vimo_Grid.csv", "vimo_GameCSV/vimo_Grid.csv"}));
    ASSERT_EQ(logged.size(), 2u) << "the missing asset once, the refused path once";
    EXPECT_NE(logged[0].find("vimo_GameCSV/vimo_Grid.csv"), std::string::npos);
    EXPECT_EQ(f.readAll("vimo_GameCSV/vimo_Grid.csv"), std::string("a,b\n\0\xff", 6)) << "the folder again";
}

// Where a build folder may sit: beside assets/ or a few folders below the source tree. A build folder
// outside the source tree finds none by itself (then --assets or the built-in source path serves); above
// all it never takes a neighbouring tree's assets/. The scratch folder itself may lie under some
// checkout's assets/ (a TMPDIR inside a source tree), which is not this build's to find or refuse.
TEST_F(FilesTest, DefaultRootIsFoundBesideOrAboveTheExecutable) {
    struct Case {
        const char* assets;  // where assets/ is made, under the scratch folder ("" for nowhere)
        const char* exeDir;  // where the executable lives, under the scratch folder
        bool found;
    };
    const Case cases[] = {
        {"tree", "tree", true},
        {"tree", "tree/build/release", true},
        {"tree", "tree/a/b/c/d/e/f/g", true},
        {"", "outside/build", false},
    };
    Files& f = Files::instance();
    for (const Case& c : cases) {
        const fs::path scratch = root / "layouts" / c.exeDir;
        fs::create_directories(scratch);
        if (*c.assets) fs::create_directories(root / "layouts" / c.assets / "assets");
        f.setAssetRoot("");
        const bool found = f.findAssetRootFrom(scratch.string());
        if (c.found) {
            EXPECT_TRUE(found) << c.exeDir;
            EXPECT_EQ(fs::path(f.assetRoot()), root / "layouts" / c.assets / "assets") << c.exeDir;
        } else if (found) {
            // Only a real assets/ beside one of the scratch folder's own ancestors may answer.
            const fs::path took = f.assetRoot();
            const fs::path above = took.parent_path();
            const fs::path rest = root.lexically_relative(above);
            EXPECT_TRUE(took.is_absolute() && fs::is_directory(took) && took.filename() == "assets" &&
                        !rest.empty() && *rest.begin() != "..")
                << c.exeDir << " took " << f.assetRoot();
        }
    }
}

}  // namespace
