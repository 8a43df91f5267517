// The README's example scripts, run the way their first line says: what a newcomer tries first has to
// work, and has to show what the README says it shows.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The path the README gives for the executable; the test runs the one it was built with instead.
const std::string kReadmeExecutable = "build/release/vimo";

struct Example {
    std::string name;     // the script's file name, e.g. "level1.txt"
    std::string command;  // the command line the README gives for it
    std::string script;   // the whole fenced block
};

// Every fenced block whose first line reads "# NAME — run with: COMMAND".
std::vector<Example> readmeExamples() {
    std::ifstream in(fs::path(VIMO_TEST_DATA).parent_path().parent_path() / "README.md");
    const std::string marker = " — run with: ";
    std::vector<Example> found;
    std::vector<std::string> block;
    bool inBlock = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) != 0) {
            if (inBlock) block.push_back(line);
            continue;
        }
        if (inBlock && !block.empty() && block[0].rfind("# ", 0) == 0 &&
            block[0].find(marker) != std::string::npos) {
            const size_t at = block[0].find(marker);
            Example e{block[0].substr(2, at - 2), block[0].substr(at + marker.size()), ""};
            for (const std::string& l : block) e.script += l + "\n";
            found.push_back(e);
        }
        inBlock = !inBlock;
        block.clear();
    }
    return found;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

rapidjson::Document readJson(const fs::path& p) {
    rapidjson::Document doc;
    const std::string text = readFile(p);
    if (doc.Parse(text.c_str()).HasParseError() || !doc.IsObject()) doc.SetObject();
    return doc;
}

// The script's commands with their arguments, comments and blank lines left out.
std::vector<std::vector<std::string>> commandsOf(const std::string& script) {
    std::vector<std::vector<std::string>> commands;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> command;
        for (std::string w; words >> w;) command.push_back(w);
        if (!command.empty()) commands.push_back(command);
    }
    return commands;
}

bool frozen(const rapidjson::Value& board, int r, int c) {
    const rapidjson::Value& cell = board["frozen"][r][c];
    return cell.IsString() && std::string(cell.GetString()) == "1";
}

int unfrozenPieces(const rapidjson::Value& board) {
    int n = 0;
    for (int r = 0; r < board["rows"].GetInt(); ++r)
        for (int c = 0; c < board["cols"].GetInt(); ++c)
            n += board["pieces"][r][c].IsString() && !frozen(board, r, c);
    return n;
}

// PNG width and height from the IHDR chunk; {0, 0} when the file is no PNG.
std::pair<int, int> pngSize(const fs::path& p) {
    const std::string bytes = readFile(p);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto word = [&bytes](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// Level 1: the tutorial's own swap is the one the script plays; it costs a move, scores, and brings up
// the tutorial's next page.
void checkLevelOneFirstMove(const Example& e, const fs::path& dir) {
    const rapidjson::Document before = readJson(dir / "before.json");
    const rapidjson::Document after = readJson(dir / "after.json");
    ASSERT_TRUE(before.HasMember("level") && before["level"].IsObject()) << "before.json holds no level";
    ASSERT_TRUE(after.HasMember("level") && after["level"].IsObject()) << "after.json holds no level";
    EXPECT_EQ(before["level"]["number"].GetInt(), 1);
    EXPECT_STREQ(before["level"]["phase"].GetString(), "playing");
    const rapidjson::Value& board = before["board"];
    EXPECT_EQ(unfrozenPieces(board), 2) << "the tutorial leaves exactly its pair free";
    for (const auto& command : commandsOf(e.script)) {
        if (command[0] != "swap") continue;
        ASSERT_EQ(command.size(), 5u);
        for (int i : {1, 3}) {
            EXPECT_FALSE(frozen(board, std::stoi(command[i]), std::stoi(command[i + 1])))
                << "the README swaps a piece the tutorial froze: " << command[i] << " " << command[i + 1];
        }
    }
    EXPECT_EQ(after["level"]["moves"].GetInt(), before["level"]["moves"].GetInt() - 1)
        << "the swap was refused";
    EXPECT_GT(after["level"]["score"].GetInt(), before["level"]["score"].GetInt());
    EXPECT_TRUE(after["board"]["tapPage"].GetBool()) << "the tutorial's next page should be up";
    EXPECT_EQ(pngSize(dir / "after.png"), std::make_pair(720, 1280));
}

// What each example shows, by its script's name. A new example needs its check here.
const std::map<std::string, std::function<void(const Example&, const fs::path&)>> kChecks = {
    {"level1.txt", checkLevelOneFirstMove},
};

TEST(ReadmeExamples, EachRunsAsItsFirstLineSaysAndShowsWhatTheReadmeSays) {
    const std::vector<Example> examples = readmeExamples();
    ASSERT_FALSE(examples.empty()) << "no example script found in README.md";
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(e.command.rfind(kReadmeExecutable + " ", 0), 0u)
            << "the README should name the executable by its path: " << e.command;
        EXPECT_NE(e.command.find("--script " + e.name), std::string::npos) << e.command;
        const fs::path dir = fs::path(VIMO_BUILD_DIR) / "readme_examples" / e.name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / e.name) << e.script;
        // Run where the script is, as a reader would; the player's data stays in the scratch folder.
        const std::string run = "cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() +
                                "' timeout 300 " + VIMO_EXE + e.command.substr(kReadmeExecutable.size()) +
                                " > stdout.txt 2> stderr.txt";
        const int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e.command << " failed:\n"
                                                                   << readFile(dir / "stderr.txt");
        EXPECT_EQ(readFile(dir / "stderr.txt").find("[vimo error]"), std::string::npos)
            << readFile(dir / "stderr.txt");
        for (const auto& command : commandsOf(e.script)) {
            if ((command[0] == "dump" || command[0] == "screenshot") && command.size() == 2 &&
                command[1] != "-") {
                EXPECT_TRUE(fs::exists(dir / command[1]))
                    << command[0] << " " << command[1] << " wrote nothing";
            }
        }
        auto check = kChecks.find(e.name);
        if (check == kChecks.end()) {
            ADD_FAILURE() << "no check of what README example " << e.name << " shows";
            continue;
        }
        check->second(e, dir);
    }
}

}  // namespace
