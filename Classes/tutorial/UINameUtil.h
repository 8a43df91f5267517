#pragma once

#include <map>
#include <string>

class HCSVFile;

// The tutorial text table: the texts the tutorial pages and hint panels show, looked up by key. Filled
// once per process from "vimo_GameCSV/vimo_Tutorial.csv" (key in column 0, text in column 1; the first
// row of a key wins). A missing file leaves the table empty, so every text reads empty.
class UINameUtil {
public:
    static constexpr const char* kPath = "vimo_GameCSV/vimo_Tutorial.csv";

    static UINameUtil* sharedUINameUtil();
    static void destroyInstance();

    // Reads the file on the first call only; later calls do nothing.
    void initData();
    // Fills the table from already-read text (tests, tools); keys already present are kept.
    void loadFromContent(const std::string& content);

    // The text of the key, or "" when the table lacks it.
    std::string getChineseName(const std::string& key) const;
    std::string getUIName(const std::string& key) const { return getChineseName(key); }

    bool isLoaded() const { return loaded_; }
    size_t size() const { return names_.size(); }

private:
    UINameUtil() = default;
    void fill(const HCSVFile& file);
    std::map<std::string, std::string> names_;
    bool loaded_ = false;
};
