/*
 * Keeps typed values as text in a sorted map and saves them as one small text file. Opening loads
 * the file through parse, and any fault there moves the file aside and leaves the map empty.
 * Setters change only the map and raise dirty_; flush writes when dirty_ is set and no batch is
 * alive. The write goes to a temporary file that then takes the real name, and dirty_ falls only
 * once that has worked, so a failed save is tried again by the next flush.
 */
#include "engine/storage/Settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

// File format, one entry a line:
//   vimo-settings 1
//   <type> <key> <value>      type b (bool, 0/1), i (integer), s (text)
//   end <number of entries>
// Keys and values are written with every byte outside '!'..'~', and '%' itself, as %XX, so any byte
// (spaces, line breaks, bytes above 127) survives and a line always splits into three fields. The end
// line tells a complete file from a cut one.
namespace {

constexpr const char* kHeader = "vimo-settings 1";
constexpr const char* kFileName = "settings.txt";
// Temporary files are "settings.txt.tmp.<pid>.<counter>".
constexpr const char* kTemporaryInfix = ".tmp.";

// "a b%" becomes "a%20b%25". The loop takes unsigned bytes because a negative char would shift to
// a negative index into the digit table.
std::string escape(const std::string& in) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(in.size());
    for (unsigned char c : in) {
        if (c > ' ' && c < 0x7f && c != '%') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes escape. A '%' needs two hex digits after it, so "%4" and "%zz" are refused; on false, out
// may hold a part of the text.
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool parseInt(const std::string& s, long long& v) {
    if (s.empty()) return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old error would look
    // like a bad number.
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// 2147483648 fits a long long but not an int and is refused here; out is left untouched on
// failure.
bool parseInt32(const std::string& s, int& out) {
    long long v = 0;
    if (!parseInt(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

// Splits "a b c" into exactly three fields; escaped fields never hold a space.
bool splitThree(const std::string& line, std::string& a, std::string& b, std::string& c) {
    size_t p1 = line.find(' ');
    if (p1 == std::string::npos) return false;
    size_t p2 = line.find(' ', p1 + 1);
    // A field may be empty: "s name " gives an empty third field, which is how an empty text is
    // stored.
    if (p2 == std::string::npos || line.find(' ', p2 + 1) != std::string::npos) return false;
    a = line.substr(0, p1);
    b = line.substr(p1 + 1, p2 - p1 - 1);
    c = line.substr(p2 + 1);
    return true;
}

// Uses UTC, so a change of time zone does not disturb the order of the names made from it.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// One write call may take only a part of the data, so the loop goes on from where it stopped. A
// signal that interrupts the call is no failure.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A rename is an entry in the folder, so the folder itself must be synced for the new name to
// outlast a power cut.
bool fsyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

// Changes not yet flushed are dropped. path_ must be set before load, which reads it.
void Settings::open(const std::string& dataDir) {
    values_.clear();
    dirty_ = false;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        LOG_ERROR("settings: cannot create the data folder %s: %s", dataDir.c_str(), ec.message().c_str());
    path_ = (std::filesystem::path(dataDir) / kFileName).string();
    load();
}

// The empty path_ is the mark by which write knows there is no file.
void Settings::openInMemory() {
    path_.clear();
    values_.clear();
    dirty_ = false;
}

// Reads the file; on any fault the file is moved aside (kept for a bug report) and the store starts
// empty, so a damaged file costs the progress in it but never the game.
bool Settings::load() {
    values_.clear();
    std::error_code ec;
    // Only a clear answer that the file is absent counts as a first run; if the question itself
    // fails, the open below decides.
    if (!std::filesystem::exists(path_, ec) && !ec) return true;  // first run
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        moveAside("it cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string content = ss.str();
    std::string reason;
    // An existing file of zero length fails here too, as it has no header line.
    if (!parse(content, reason)) {
        // parse fills the map as it goes, so the entries before the fault have to be dropped.
        values_.clear();
        moveAside(reason);
        return false;
    }
    return true;
}

// Shares parse with load, but moves no file and leaves dirty_ as it was.
bool Settings::readText(const std::string& content, std::string& reason) {
    values_.clear();
    if (parse(content, reason)) return true;
    values_.clear();
    return false;
}

// Adds to values_ without clearing it; both callers clear it before the call and again on failure.
bool Settings::parse(const std::string& content, std::string& reason) {
    std::istringstream lines(content);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) {
        reason = "the first line is not '" + std::string(kHeader) + "'";
        return false;
    }
    size_t lineNo = 1, entries = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        std::string type, key, value;
        // An entry's type is a single letter, so no valid entry can be taken for the end line.
        if (line.rfind("end ", 0) == 0) {
            long long count = -1;
            // After three entries, "end 2" is refused, as is an end line without a readable
            // number.
            if (!parseInt(line.substr(4), count) || count != (long long)entries) {
                reason = "the end line does not match the entries";
                return false;
            }
            if (lines.peek() != std::char_traits<char>::eof()) {
                reason = "text after the end line";
                return false;
            }
            return true;
        }
        std::string k, v;
        if (!splitThree(line, type, key, value) || !unescape(key, k) || !unescape(value, v)) {
            reason = format("line %zu is not 'type key value'", lineNo);
            return false;
        }
        Value val;
        int n = 0;
        // The type letter and the text are checked together, so "b sound 2" or an integer beyond
        // 32 bits makes the whole file unusable.
        if (type == "b" && (v == "0" || v == "1")) {
            val.type = Type::Bool;
        } else if (type == "i" && parseInt32(v, n)) {
            val.type = Type::Int;
        } else if (type == "s") {
            val.type = Type::String;
        } else {
            reason = format("line %zu has a bad type or value", lineNo);
            return false;
        }
        val.text = v;
        // A repeated key keeps its last value, but each of its lines counts towards the end line's
        // number. Two lines for one key need "end 2", and serialize would later write one entry
        // and "end 1".
        values_[k] = std::move(val);
        ++entries;
    }
    reason = "the file is cut short (no end line)";
    return false;
}

void Settings::moveAside(const std::string& reason) {
    std::string aside = path_ + ".corrupt-" + timestamp();
    // Two damaged files within the same second would get the same name, and the rename would
    // replace the first; a number is added instead.
    for (int i = 1; std::filesystem::exists(aside); ++i)
        aside = path_ + ".corrupt-" + timestamp() + "-" + std::to_string(i);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec)
        LOG_ONCE(LogLevel::Error,
                 "settings file %s is unusable (%s) and could not be moved aside (%s); starting empty",
                 path_.c_str(), reason.c_str(), ec.message().c_str());
    else
        LOG_ONCE(LogLevel::Error, "settings file %s is unusable (%s); moved to %s and starting empty",
                 path_.c_str(), reason.c_str(), aside.c_str());
}

// The map is sorted by key, so equal contents give equal text. A store with only the boolean
// "sound" set gives the header, "b sound 1" and "end 1".
std::string Settings::serialize() const {
    std::string out = std::string(kHeader) + "\n";
    for (auto& [key, value] : values_) {
        char type = value.type == Type::Bool ? 'b' : value.type == Type::Int ? 'i' : 's';
        out += type;
        out += ' ';
        out += escape(key);
        out += ' ';
        out += escape(value.text);
        out += '\n';
    }
    out += "end " + std::to_string(values_.size()) + "\n";
    return out;
}

// True means that nothing failed so far, not that the file is written: inside a batch the changes
// are still waiting.
bool Settings::flush() {
    if (!dirty_) return true;
    if (batchDepth_ > 0) return true;  // the batch's end writes it with the rest of the event
    return write();
}

Settings::Batch::Batch(Settings& settings) : settings_(settings) {
    ++settings_.batchDepth_;
}

Settings::Batch::~Batch() {
    // Only the outermost batch brings the depth to zero. A destructor cannot report a failed
    // write, but dirty_ then stays set for a later flush.
    if (--settings_.batchDepth_ == 0) settings_.flush();
}

// A name no other writer uses: two games (or a game and a leftover of a stopped one) never write the
// same temporary file.
std::string Settings::temporaryPath() {
    // The process id separates running games and the counter the writes within one. The file lies
    // beside the real one, because rename cannot cross file systems.
    return path_ + kTemporaryInfix + std::to_string(::getpid()) + "." + std::to_string(++temporaryCount_);
}

void Settings::removeStaleTemporaries(const std::string& dataDir) {
    std::error_code ec;
    // Earlier versions of the game named their one temporary file "settings.txt.tmp".
    const std::string older = std::string(kFileName) + ".tmp";
    const std::string prefix = std::string(kFileName) + kTemporaryInfix;
    // If the folder cannot be listed, ec takes the error and the loop has nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
        const std::string name = entry.path().filename().string();
        // Files moved aside as ".corrupt-" match neither name and are kept.
        if (name != older && name.rfind(prefix, 0) != 0) continue;
        std::error_code removed;
        std::filesystem::remove(entry.path(), removed);
        if (removed)
            LOG_WARN("settings: cannot remove the leftover %s: %s", entry.path().c_str(),
                     removed.message().c_str());
    }
}

bool Settings::write() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    // Write a whole new file beside the old one, push it to the disk, then swap names: a crash at any
    // point leaves either the old file or the new one, never a mix.
    std::string tmp = temporaryPath();
    std::string dir = std::filesystem::path(path_).parent_path().string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LOG_ERROR("settings: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The data must be on the disk before the rename, or a power cut could leave the real name on
    // an incomplete file.
    bool ok = writeAll(fd, serialize()) && ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false; the other order would leak
    // the descriptor.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
    if (!ok) {
        LOG_ERROR("settings: saving %s failed: %s", path_.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Only a warning, since the new file is already in place under its real name.
    if (!fsyncDirectory(dir.empty() ? "." : dir))
        LOG_WARN("settings: could not sync the folder %s", dir.c_str());
    dirty_ = false;
    return true;
}

// ---------------------------------------------------------------- values

bool Settings::has(const std::string& key) const {
    return values_.count(key) != 0;
}

bool Settings::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    // Stored texts count as true only when they are "true" or "1"; for the other types anything
    // but "0" is true, so an integer 2 reads as true.
    if (v.type == Type::String) return v.text == "true" || v.text == "1";
    return v.text != "0";
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    // The default is clamped as well, so the caller gets a number inside the bounds whether or not
    // the key is stored.
    if (it == values_.end()) return clampInt(key, def);
    int n = 0;
    // The stored type is not looked at: a text "12" reads as 12, and one that is no number gives
    // the default.
    return clampInt(key, parseInt32(it->second.text, n) ? n : def);
}

// With bounds 0 to 99, 150 becomes 99 and -3 becomes 0. Without a bounds function, or for a key it
// does not know, v passes unchanged.
int Settings::clampInt(const std::string& key, int v) const {
    int lo = 0, hi = 0;
    if (!bounds_ || !bounds_(key, lo, hi)) return v;
    return v < lo ? lo : v > hi ? hi : v;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.text;
}

void Settings::put(const std::string& key, Type type, std::string text) {
    auto it = values_.find(key);
    // Storing the same value again leaves dirty_ alone, so the next flush costs no disk write. The
    // same text under another type is a change.
    if (it != values_.end() && it->second.type == type && it->second.text == text) return;
    values_[key] = Value{type, std::move(text)};
    dirty_ = true;
}

void Settings::setBool(const std::string& key, bool v) {
    put(key, Type::Bool, v ? "1" : "0");
}
void Settings::setInt(const std::string& key, int v) {
    put(key, Type::Int, std::to_string(clampInt(key, v)));
}
void Settings::setString(const std::string& key, const std::string& v) {
    put(key, Type::String, v);
}

void Settings::remove(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void Settings::clear() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// A relative XDG_DATA_HOME is ignored. Without HOME the user database is asked, and the last
// resort is a folder under the working directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/vimo";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (!home || !*home) return ".vimo";
    return std::string(home) + "/.local/share/vimo";
}

}  // namespace engine
