#pragma once

#include <string>

namespace engine {

// What the vimo command line asked for:
//   vimo [--assets DIR] [--data-dir DIR] [--window WxH] [--headless] [--render] [--seed N] [--level N]
//        [--script FILE|-] [--fps N] [--speed X] [--validate] [--edit N]
struct CommandLineOptions {
    std::string assets;   // empty: found beside the executable or in the source tree
    std::string dataDir;  // empty: defaultDataDir()
    int windowWidth = 0;  // 0: the platform's default
    int windowHeight = 0;
    bool headless = false;
    bool render = false;
    bool hasSeed = false;
    long seed = 0;
    int level = 0;       // 0: start at the main menu
    int edit = 0;        // > 0: open the level editor on that level (a new one when it has no file)
    std::string script;  // empty: none; "-": standard input
    int fps = 60;
    double speed = 1.0;
    bool speedGiven = false;
    bool validate = false;
    // The window draws every frame whole, even where it could draw only what changed (to compare).
    bool fullRedraw = false;
    bool help = false;
};

class CommandLine {
public:
    // Fills options from argv. On a bad option or value returns false and sets error to one line that
    // says what was wrong and what is expected; options may then be partly filled.
    static bool parse(int argc, const char* const* argv, CommandLineOptions& options, std::string& error);
    static const char* usage();
    // --speed: game time per real second, beyond which pacing means nothing or sleeps for ever.
    static constexpr double kMinSpeed = 0.01;
    static constexpr double kMaxSpeed = 100;
};

}  // namespace engine
