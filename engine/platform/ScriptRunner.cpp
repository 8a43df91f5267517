/*
 * Plays a script against the game, one line being one command. Lines are parsed into Command
 * values, either all beforehand by loadAll or one at a time from a stream, and the frame loop
 * calls beforeFrame ahead of each frame to learn whether to go on. Input commands are broken into
 * steps_, of which one runs per frame; wait and idle hold the script by flags and a game-time
 * deadline; dumps and screenshots happen at once, between frames. Any error goes through fail,
 * which ends the run and keeps the line number and reason.
 */
#include "engine/platform/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/ErrorQuote.h"
#include "engine/platform/ScriptHost.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {

// Number of move events between the press and the release of a swap.
constexpr int kDragFrames = 6;

// Splits at whitespace and knows no quoting, so a file or widget name with a space in it counts as
// two arguments.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Takes the whole text or nothing: "1.5s", "inf" and "nan" are refused, and out keeps its old
// value then. The empty test matters because strtod leaves end on the terminator for "".
bool toNumber(const std::string& s, double& out) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Accepts 0 to 1000. Whether such a cell exists is left to the host's cellCentre when the swap
// starts.
bool toIndex(const std::string& s, int& out) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || errno != 0 || *end != '\0' || v < 0 || v > 1000) return false;
    out = int(v);
    return true;
}

}  // namespace

ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& dumpOut) : host_(host), out_(dumpOut) {}

// Checks the form of a line without touching the game, so a script can be checked before it runs.
// A blank or comment line returns true with empty set, and the caller must then skip c. On false,
// error holds the reason without the line number, which fail adds.
bool ScriptRunner::parseLine(const std::string& raw, int lineNo, Command& c, bool& empty,
                             std::string& error) {
    // A # starts a comment wherever it stands, even inside a file name. Without one, find returns
    // npos and substr keeps the whole line.
    std::string line = raw.substr(0, raw.find('#'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = words(line);
    empty = w.empty();
    c = Command{};
    c.line = lineNo;
    if (empty) return true;
    const std::string& cmd = w[0];
    size_t args = w.size() - 1;
    // Each branch must call this before it reads w[1] and beyond, since it is the only check that
    // those words exist. The command word itself is not counted.
    auto arity = [&](size_t lo, size_t hi, const char* form) {
        if (args >= lo && args <= hi) return true;
        error = quoteForError(cmd) + " takes " + form;
        return false;
    };
    if (cmd == "wait") {
        c.kind = Kind::Wait;
        if (!arity(1, 1, "one number of seconds")) return false;
        // Zero is allowed: the deadline is then already reached, and the script goes on without
        // spending a frame.
        if (!toNumber(w[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxSeconds) {
            error = "bad number of seconds " + quoteForError(w[1]) + " (0 to 3600)";
            return false;
        }
    } else if (cmd == "idle") {
        c.kind = Kind::Idle;
        if (!arity(0, 1, "at most one number of seconds")) return false;
        // Set before the optional argument is read; toNumber replaces it only when the argument is
        // a good number.
        c.seconds = kDefaultIdleSeconds;
        if (args == 1 && (!toNumber(w[1], c.seconds) || c.seconds <= 0 || c.seconds > kMaxSeconds)) {
            error = "bad number of seconds " + quoteForError(w[1]) + " (above 0, at most 3600)";
            return false;
        }
    } else if (cmd == "swap") {
        c.kind = Kind::Swap;
        if (!arity(4, 4, "four numbers: R1 C1 R2 C2")) return false;
        if (!toIndex(w[1], c.row1) || !toIndex(w[2], c.col1) || !toIndex(w[3], c.row2) ||
            !toIndex(w[4], c.col2)) {
            error = "rows and columns are whole numbers from 0";
            return false;
        }
    } else if (cmd == "touch") {
        // The phases are stored as 0, 1 and 2, and the step built in start tests for the same
        // numbers.
        c.kind = Kind::Touch;
        if (!arity(3, 3, "down|move|up X Y")) return false;
        if (w[1] == "down")
            c.touchPhase = 0;
        else if (w[1] == "move")
            c.touchPhase = 1;
        else if (w[1] == "up")
            c.touchPhase = 2;
        else {
            error = "touch phase " + quoteForError(w[1]) + " is not down, move or up";
            return false;
        }
        double x = 0, y = 0;
        if (!toNumber(w[2], x) || !toNumber(w[3], y)) {
            error = "bad coordinates";
            return false;
        }
        c.point = Vec2(float(x), float(y));
    } else if (cmd == "tap") {
        c.kind = Kind::Tap;
        if (!arity(2, 2, "X Y")) return false;
        double x = 0, y = 0;
        if (!toNumber(w[1], x) || !toNumber(w[2], y)) {
            error = "bad coordinates";
            return false;
        }
        c.point = Vec2(float(x), float(y));
    } else if (cmd == "tap-widget") {
        c.kind = Kind::TapWidget;
        if (!arity(1, 1, "one widget name")) return false;
        // Only the name is kept. The widget is looked up when the command starts, so it may appear
        // on a screen that earlier commands open.
        c.text = w[1];
    } else if (cmd == "key") {
        c.kind = Kind::KeyBack;
        if (!arity(1, 1, "one key name (back)")) return false;
        if (w[1] != "back") {
            error = "unknown key " + quoteForError(w[1]) + " (only back)";
            return false;
        }
    } else if (cmd == "dump" || cmd == "screenshot") {
        c.kind = cmd == "dump" ? Kind::Dump : Kind::Screenshot;
        if (!arity(1, 1, cmd == "dump" ? "one file name or -" : "one file name")) return false;
        c.text = w[1];
        // For a dump, "-" means the output stream given to the constructor; a screenshot goes to
        // the host by path and has no such form.
        if (c.kind == Kind::Screenshot && c.text == "-") {
            error = "screenshot needs a file name";
            return false;
        }
    } else if (cmd == "quit") {
        c.kind = Kind::Quit;
        if (!arity(0, 0, "no arguments")) return false;
    } else {
        error = "unknown command " + quoteForError(cmd);
        return false;
    }
    return true;
}

// One line of a script, read as it arrives; a line longer than the bound stops the reading there, so
// that an endless line (a device, a runaway pipe) costs no more than the bound.
ScriptRunner::LineRead ScriptRunner::readLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    for (;;) {
        // Must stay an int, so that the end-of-file value differs from every byte.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading straight from the buffer bypasses the stream's own state, so the end is
            // recorded by hand. A last line without a newline is still returned as a line, and the
            // next call then reports End.
            in.setstate(std::ios::eofbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return LineRead::Line;
        // Tested before the byte is added, so a line of exactly kMaxLineBytes passes. The rest of
        // a longer line stays unread, and both callers give up at that point.
        if (line.size() >= kMaxLineBytes) return LineRead::TooLong;
        line.push_back(char(c));
    }
}

// Parses everything up front, so a mistake on the last line is reported before the first command
// has run. The counter includes blank and comment lines, to match what an editor shows.
bool ScriptRunner::loadAll(std::istream& in) {
    std::string line;
    int n = 0;
    for (LineRead r; (r = readLine(in, line)) != LineRead::End;) {
        ++n;
        if (r == LineRead::TooLong) return fail(n, tooLongLine());
        Command c;
        bool empty = false;
        std::string error;
        if (!parseLine(line, n, c, empty, error)) return fail(n, error);
        if (!empty) commands_.push_back(c);
    }
    return true;
}

std::string ScriptRunner::tooLongLine() {
    return "longer than " + std::to_string(kMaxLineBytes / 1024) + " KiB";
}

// Keeps only the address, so the stream must outlive the runner's use of it.
void ScriptRunner::streamFrom(std::istream& in) {
    stream_ = &in;
}

// Drops the queued steps too, so nothing of a half-played gesture follows the error. Returns false
// so that callers can report and leave in one statement.
bool ScriptRunner::fail(int line, const std::string& reason) {
    failed_ = true;
    ended_ = true;
    error_ = "line " + std::to_string(line) + ": " + reason;
    steps_.clear();
    idling_ = waiting_ = false;
    return false;
}

// Loaded commands come first, then the stream. A streamed line is read only when the previous
// command is done, so a sender can look at a dump before it decides what to send next. False means
// either the end of the script or a failure; failed_ tells them apart.
bool ScriptRunner::nextCommand(Command& c) {
    if (!commands_.empty()) {
        c = commands_.front();
        commands_.pop_front();
        return true;
    }
    if (!stream_) return false;
    std::string line;
    for (LineRead r; (r = readLine(*stream_, line)) != LineRead::End;) {
        ++streamLine_;
        if (r == LineRead::TooLong) return fail(streamLine_, tooLongLine());
        bool empty = false;
        std::string error;
        if (!parseLine(line, streamLine_, c, empty, error)) return fail(streamLine_, error);
        if (!empty) return true;
    }
    return false;
}

// Game time, not frames: in the window a frame lasts what the clock says (times --speed); headless frames
// are exactly one frame interval. The tolerance absorbs the rounding of single-precision frame times.
bool ScriptRunner::reached(double until) const {
    return Director::instance().getTotalTime() + kTimeTolerance >= until;
}

// Press and release are separate steps, so the game gets a frame between them.
void ScriptRunner::queueTap(Vec2 p) {
    steps_.push_back([p] { Director::instance().queueTouchBegan(p); });
    steps_.push_back([p] { Director::instance().queueTouchEnded(p); });
}

// Begins a command and returns at once; whatever takes time is left in steps_ or in the waiting
// and idling flags for beforeFrame to work off. False means that fail has already ended the run.
bool ScriptRunner::start(const Command& c) {
    Director& d = Director::instance();
    std::string error;
    switch (c.kind) {
        case Kind::Wait:
            waitUntil_ = d.getTotalTime() + c.seconds;
            waiting_ = true;
            return true;
        case Kind::Idle:
            idling_ = true;
            idleFrames_ = 0;
            // The deadline is shared with wait, which is fine because only one command is in
            // progress at a time. For idle it is a limit: when it passes, the script goes on
            // without an error.
            waitUntil_ = d.getTotalTime() + c.seconds;
            return true;
        case Kind::Swap: {
            Vec2 from, to;
            // Both cells are resolved before any step is queued, so a bad second cell leaves no
            // press behind.
            if (!host_.cellCentre(c.row1, c.col1, from, error) ||
                !host_.cellCentre(c.row2, c.col2, to, error))
                return fail(c.line, error);
            steps_.push_back([from] { Director::instance().queueTouchBegan(from); });
            for (int i = 1; i <= kDragFrames; ++i) {
                // From x = 100 to x = 160 the moves are at 110, 120, 130, 140, 150 and 160, the
                // last one exactly on the target. With press and release a swap takes eight
                // frames. The steps capture their points by value because they run after this call
                // has returned.
                Vec2 p = from + (to - from) * (float(i) / kDragFrames);
                steps_.push_back([p] { Director::instance().queueTouchMoved(p); });
            }
            steps_.push_back([to] { Director::instance().queueTouchEnded(to); });
            return true;
        }
        case Kind::Touch: {
            Vec2 p = c.point;
            int phase = c.touchPhase;
            steps_.push_back([p, phase] {
                if (phase == 0) Director::instance().queueTouchBegan(p);
                if (phase == 1) Director::instance().queueTouchMoved(p);
                if (phase == 2) Director::instance().queueTouchEnded(p);
            });
            return true;
        }
        case Kind::Tap:
            queueTap(c.point);
            return true;
        case Kind::TapWidget: {
            Vec2 p;
            if (!host_.widgetCentre(c.text, p, error)) return fail(c.line, error);
            queueTap(p);
            return true;
        }
        case Kind::KeyBack:
            steps_.push_back([] { Director::instance().queueBackKey(); });
            return true;
        case Kind::Dump: {
            // Taken between frames: the steps of earlier commands have each had their frame by
            // now, so a dump after a tap shows the state after the release.
            std::string json = dumpJson();
            if (c.text == "-") {
                out_ << json << '\n';
                // Flushed so that a program reading the other end of a pipe gets the dump without
                // waiting for more output.
                out_.flush();
                return true;
            }
            std::ofstream f(c.text, std::ios::binary | std::ios::trunc);
            if (!(f << json << '\n'))
                return fail(c.line, "cannot write the dump to " + quoteForError(c.text));
            return true;
        }
        case Kind::Screenshot:
            if (!host_.screenshot(c.text, error)) return fail(c.line, error);
            return true;
        case Kind::Quit:
            quit_ = true;
            ended_ = true;
            return true;
    }
    (void)d;
    return true;
}

// How long the script can do without a call to beforeFrame, in game seconds. Only a plain wait
// gives more than 0, because steps and idle need frames and a new command should start at once.
// The tolerance is subtracted to agree with reached.
double ScriptRunner::secondsUntilNeeded() const {
    if (ended_ || !steps_.empty() || idling_ || !waiting_) return 0;
    return std::max(0.0, waitUntil_ - kTimeTolerance - Director::instance().getTotalTime());
}

// True asks the caller to run a frame, false says that the script is over. The order of the checks
// is the order of a command's life: its steps, its wait or idle, then the next command. The loop
// lets commands that need no frame, such as two dumps in a row, run back to back.
bool ScriptRunner::beforeFrame() {
    for (;;) {
        if (ended_) return false;
        if (!steps_.empty()) {
            // Taken off the queue before it runs, and followed by a return, so each frame sees one
            // input event from the script.
            auto step = std::move(steps_.front());
            steps_.pop_front();
            if (step) step();
            return true;
        }
        if (waiting_) {
            if (!reached(waitUntil_)) return true;
            waiting_ = false;
        }
        if (idling_) {
            // At least one frame, so input queued by the previous command has reached the game.
            bool settled = idleFrames_ > 0 && host_.isIdle();
            // The first pass asks for a frame even when the host is already idle or the deadline
            // has passed. From the second pass on, either of the two ends the command.
            if (!settled && (idleFrames_ == 0 || !reached(waitUntil_))) {
                ++idleFrames_;
                return true;
            }
            idling_ = false;
        }
        Command c;
        // Also reached after a parse error in the stream, where fail has already set ended_.
        if (!nextCommand(c)) {
            ended_ = true;
            return false;
        }
        if (!start(c)) return false;
    }
}

// The host must write exactly one value after each key, or the JSON breaks. Taking a dump can
// change what the next one shows, since the request lists start afresh from here.
std::string ScriptRunner::dumpJson() {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("time");
    // Game time to the microsecond: the sum of single-precision frame times carries noise below that.
    w.Double(std::round(Director::instance().getTotalTime() * 1e6) / 1e6);
    w.Key("screen");
    host_.writeScreen(w);
    w.Key("dialogs");
    host_.writeDialogs(w);
    w.Key("level");
    host_.writeLevel(w);
    w.Key("board");
    host_.writeBoard(w);
    w.Key("layout");
    host_.writeLayout(w);
    w.Key("settings");
    host_.writeSettings(w);
    w.Key("sounds");
    host_.writeSounds(w);
    w.Key("music");
    host_.writeMusic(w);
    w.Key("host");
    host_.writeHost(w);
    w.Key("analytics");
    host_.writeAnalytics(w);
    // Must come last and while the object is still open, because the host writes its own keys
    // here.
    host_.writeExtraMembers(w);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine
