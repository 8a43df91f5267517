#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

// The key-value settings store: booleans, integers and texts by key, kept in one file of the data
// directory. Writes reach the disk atomically on flush (temporary file, fsync, rename), so the file
// always holds the old or the new content. A corrupt file is moved aside with a timestamped name,
// logged once, and the store starts empty. Text values may hold any byte (zero included).
// The file is "settings.txt" in the data directory.
class Settings {
public:
    static Settings& instance();

    // One thing the player does, stored whole or not at all: while a batch lives, flush() only notes
    // the wish, and the outermost batch's end writes every change made meanwhile in one atomic file
    // (one fsync pair). Batches nest; without one, flush() writes at once as before.
    class Batch {
    public:
        explicit Batch(Settings& settings = Settings::instance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings& settings_;
    };

    // Bounds of a stored integer by key: answers false for a key without bounds. Integers are kept
    // inside their bounds on read and on write, so a tampered or huge stored number can take part in
    // the game's arithmetic without overflowing.
    using IntBounds = std::function<bool(const std::string& key, int& lo, int& hi)>;
    void setIntBounds(IntBounds bounds) { bounds_ = std::move(bounds); }
    int clampInt(const std::string& key, int v) const;

    // Opens (or creates) the store in that directory; creates the directory when missing.
    void open(const std::string& dataDir);
    // An in-memory store with no file (tests).
    void openInMemory();
    const std::string& filePath() const { return path_; }

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setString(const std::string& key, const std::string& v);
    bool has(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    // Writes the file when anything changed since the last flush. Returns false when the write failed.
    // Inside a batch the write waits for the batch's end.
    bool flush();
    bool inBatch() const { return batchDepth_ > 0; }
    // Removes temporary files that a stopped game left in the data directory. Only the game that
    // holds the data folder may call it (another game's temporary file may be in flight).
    static void removeStaleTemporaries(const std::string& dataDir);

    enum class Type { Bool, Int, String };
    struct Value {
        Type type;
        std::string text;  // "1"/"0" for booleans, decimal for integers
    };
    const std::map<std::string, Value>& all() const { return values_; }
    // The file's text format apart from the disk: reads a file's content as the store (false, with the
    // reason, leaves the store empty as a corrupt file does), and the content flush would write.
    bool readText(const std::string& content, std::string& reason);
    std::string fileText() const { return serialize(); }

private:
    bool load();
    bool parse(const std::string& content, std::string& reason);
    void moveAside(const std::string& reason);
    std::string serialize() const;
    bool write();
    std::string temporaryPath();
    void put(const std::string& key, Type type, std::string text);
    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    int batchDepth_ = 0;
    unsigned temporaryCount_ = 0;
    IntBounds bounds_;
};

// The default data directory: $XDG_DATA_HOME/vimo, else ~/.local/share/vimo.
std::string defaultDataDir();

}  // namespace engine
