/*
 * Turns argv into a CommandLineOptions in one left-to-right pass. An argument is first split at
 * its equals sign, then matched by name in a single if-chain whose branches share three small
 * lambdas for switches, values and error texts. The number helpers above parse accept a text only
 * when it is consumed to its end. Parsing stops at the first mistake, and a repeated option
 * overwrites what the earlier one set.
 */
#include "engine/platform/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/platform/ErrorQuote.h"

namespace engine {

namespace {

// Base 10 only. The empty check is needed because strtol leaves end on the terminator for "",
// which would otherwise pass as 0. errno is cleared first because strtol sets it on overflow but
// does not reset it on success.
bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Both bounds are inclusive, and the comparison is done in long, before the value is narrowed to
// int.
bool parseIntIn(const std::string& s, long lo, long hi, int& out) {
    long v = 0;
    if (!parseLong(s, v) || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool parseWindow(const std::string& s, int& w, int& h) {
    // The split is at the first lower-case x: "720x1280" gives 720 and 1280, while "720x12x80"
    // leaves "12x80" for the height, which is refused. The width is stored before the height is
    // checked, so a failure can leave w changed.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return parseIntIn(s.substr(0, x), 1, 16384, w) && parseIntIn(s.substr(x + 1), 1, 16384, h);
}

bool parseSpeed(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The finite test is what stops "nan": both range comparisons are false for it.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < CommandLine::kMinSpeed ||
        v > CommandLine::kMaxSpeed)
        return false;
    out = v;
    return true;
}

}  // namespace

const char* CommandLine::usage() {
    return "usage: vimo [--assets DIR] [--data-dir DIR] [--window WxH] [--headless] [--render] [--seed N]\n"
           "            [--level N] [--script FILE|-] [--fps N] [--speed X] [--validate] [--edit N]\n"
           "            [--full-redraw]\n";
}

bool CommandLine::parse(int argc, const char* const* argv, CommandLineOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // "--fps=30" becomes arg "--fps" and value "30". Only the first equals sign cuts, so a
        // path may contain more of them.
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = "option " + quoteForError(arg) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // An inline value wins, even an empty one. Otherwise the next argument is consumed by
        // advancing i, whatever it looks like, so "--seed -5" and "--script -" work.
        auto needValue = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto bad = [&](const char* expected) {
            error = "bad value " + quoteForError(value) + " for " + arg + ": expected " + expected;
            return false;
        };

        if (arg == "--headless") {
            if (!flag(o.headless)) return false;
        } else if (arg == "--render") {
            if (!flag(o.render)) return false;
        } else if (arg == "--validate") {
            if (!flag(o.validate)) return false;
        } else if (arg == "--full-redraw") {
            if (!flag(o.fullRedraw)) return false;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--assets" || arg == "--data-dir" || arg == "--script") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a path");
            (arg == "--assets" ? o.assets : arg == "--data-dir" ? o.dataDir : o.script) = value;
        } else if (arg == "--window") {
            if (!needValue()) return false;
            if (!parseWindow(value, o.windowWidth, o.windowHeight))
                return bad("WIDTHxHEIGHT in pixels, like 720x1280");
        } else if (arg == "--seed") {
            if (!needValue()) return false;
            if (!parseLong(value, o.seed)) return bad("an integer");
            // Tells a given seed of 0 apart from the default 0.
            o.hasSeed = true;
        } else if (arg == "--level") {
            if (!needValue()) return false;
            if (!parseIntIn(value, 1, 100000, o.level)) return bad("a level number from 1");
        } else if (arg == "--edit") {
            if (!needValue()) return false;
            if (!parseIntIn(value, 1, 100000, o.edit)) return bad("a level number from 1");
        } else if (arg == "--fps") {
            if (!needValue()) return false;
            if (!parseIntIn(value, 1, 1000, o.fps)) return bad("frames per second from 1 to 1000");
        } else if (arg == "--speed") {
            if (!needValue()) return false;
            if (!parseSpeed(value, o.speed)) return bad("a factor from 0.01 to 100");
            o.speedGiven = true;
        } else if (arg.rfind("-", 0) == 0) {
            // A lone "-" also ends here, unless the option before it took it as its value.
            error = "unknown option " + quoteForError(arg) + " (vimo --help lists the options)";
            return false;
        } else {
            error = "unexpected argument " + quoteForError(arg) + " (vimo --help lists the options)";
            return false;
        }
    }
    if (o.render && !o.headless) {
        // The window always renders; --render only adds offscreen drawing to the headless mode.
        o.render = false;
    }
    return true;
}

}  // namespace engine
