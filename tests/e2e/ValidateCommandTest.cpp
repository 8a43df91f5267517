// `vimo --validate` runs the same content checks as vimo-validate on the folder the game would play from.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome runVimo(const std::string& args) {
    Outcome r;
    // Standard error is thrown away, so out holds just what the program prints on standard output.
    std::string cmd = std::string(VIMO_EXE) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int raw = pclose(p);
    // pclose gives a wait status, not an exit code; a run ended by a signal becomes -1, which no
    // expectation here accepts.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace

TEST(ValidateCommand, ShippedContentPassesAndABrokenCopyIsReportedByFile) {
    // The process id in both folder names keeps test processes that run at the same time apart.
    fs::path data = fs::temp_directory_path() / ("vimo_validate_data_" + std::to_string(::getpid()));
    Outcome shipped = runVimo("--validate --assets " VIMO_ASSETS " --data-dir " + data.string());
    EXPECT_EQ(shipped.status, 0) << shipped.out;
    EXPECT_EQ(shipped.out, "");

    fs::path broken = fs::temp_directory_path() / ("vimo_validate_assets_" + std::to_string(::getpid()));
    fs::remove_all(broken);
    fs::copy(VIMO_ASSETS, broken, fs::copy_options::recursive);
    // With one level file gone the run must exit with 1 and name that file by its path below the
    // assets folder.
    fs::remove(broken / "vimo_GuankaData" / "2.json");
    Outcome bad = runVimo("--validate --assets " + broken.string() + " --data-dir " + data.string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("vimo_GuankaData/2.json"), std::string::npos) << bad.out;

    fs::remove_all(broken);
    fs::remove_all(data);
}

// A designer checks content while the game plays: the check reads no progress, so a data folder that a
// game holds (or one that could not be used at all) does not stand in its way.
TEST(ValidateCommand, RunsWithoutTheDataFolder) {
    const fs::path notAFolder =
        fs::temp_directory_path() / ("vimo_validate_file_" + std::to_string(::getpid()));
    std::ofstream(notAFolder) << "a file where the data folder would be";
    Outcome shipped = runVimo("--validate --assets " VIMO_ASSETS " --data-dir " + notAFolder.string());
    EXPECT_EQ(shipped.status, 0) << shipped.out;
    EXPECT_EQ(shipped.out, "");
    fs::remove(notAFolder);
}
