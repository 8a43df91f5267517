#pragma once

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
    bool flush();

    enum class Type { Bool, Int, String };
    struct Value {
        Type type;
        std::string text;  // "1"/"0" for booleans, decimal for integers
    };
    const std::map<std::string, Value>& all() const { return values_; }

private:
    bool load();
    bool parse(const std::string& content, std::string& reason);
    void moveAside(const std::string& reason);
    std::string serialize() const;
    void put(const std::string& key, Type type, std::string text);
    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

// The default data directory: $XDG_DATA_HOME/vimo, else ~/.local/share/vimo.
std::string defaultDataDir();

}  // namespace engine
