#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class ScriptHost;

// Runs script commands, one a line ('#' starts a comment):
//   wait S                 frames until S more seconds of game time have passed
//   idle [MAX_S]           frames until the host is idle (at least one frame), at most MAX_S (30) seconds
//   swap R1 C1 R2 C2       press on cell (R1, C1), drag to (R2, C2) over six frames, release
//   touch down|move|up X Y one touch event in design coordinates, then a frame
//   tap X Y                down, a frame, up, a frame
//   tap-widget NAME        a tap on the centre of the named visible widget of the top-most screen
//   key back               the back key, then a frame
//   dump FILE|-            the state as one JSON object (on one line, flushed, for "-")
//   screenshot FILE        the last drawn frame as PNG
//   quit                   ends the script (exit status 0)
// The runner never draws frames itself: the caller asks beforeFrame() before each frame, so the same
// script drives the headless loop and the window. Input is queued on the Director and reaches the game
// at the start of the next frame.
class ScriptRunner {
public:
    // A script read whole from a file: every line is checked before anything runs.
    static constexpr double kDefaultIdleSeconds = 30.0;
    // Bounds of a script: the longest wait or idle in game seconds, and the longest line in bytes.
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr size_t kMaxLineBytes = 64 * 1024;

    ScriptRunner(ScriptHost& host, std::ostream& dumpOut);

    // Reads and checks the whole script; false with error() set ("line N: reason") on the first bad line.
    bool loadAll(std::istream& in);
    // Reads commands from the stream only as they are needed (standard input driven by another program).
    void streamFrom(std::istream& in);

    // Runs commands until one needs a frame to pass. True: draw one frame, then call again. False: the
    // script has ended (quit or end of input) or failed; see failed() and error().
    bool beforeFrame();
    // Game seconds before the script needs its next frame: the rest of a `wait`, 0 for anything else.
    // A window may sleep that long when the game has nothing to do either.
    double secondsUntilNeeded() const;

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool quitRequested() const { return quit_; }

    enum class Kind { Wait, Idle, Swap, Touch, Tap, TapWidget, KeyBack, Dump, Screenshot, Quit };
    struct Command {
        Kind kind = Kind::Wait;
        int line = 0;
        double seconds = 0;
        int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
        int touchPhase = 0;  // 0 down, 1 move, 2 up
        Vec2 point;
        std::string text;
    };
    // Parses one line; false with a reason for a bad one. A blank or comment line gives Kind::Wait of 0.
    static bool parseLine(const std::string& line, int lineNo, Command& out, bool& empty, std::string& error);

    // Writes the dump object (no trailing newline).
    std::string dumpJson();

private:
    bool nextCommand(Command& c);
    bool start(const Command& c);
    bool fail(int line, const std::string& reason);
    enum class LineRead { Line, TooLong, End };
    static LineRead readLine(std::istream& in, std::string& line);
    static std::string tooLongLine();
    bool reached(double until) const;
    static constexpr double kTimeTolerance = 1e-4;
    void queueTap(Vec2 p);

    ScriptHost& host_;
    std::ostream& out_;
    std::istream* stream_ = nullptr;
    int streamLine_ = 0;
    std::deque<Command> commands_;
    // Per-frame work of the command in progress: each entry runs before one frame.
    std::deque<std::function<void()>> steps_;
    bool waiting_ = false, idling_ = false;
    int idleFrames_ = 0;
    double waitUntil_ = 0;
    bool failed_ = false, quit_ = false, ended_ = false;
    std::string error_;
};

}  // namespace engine
