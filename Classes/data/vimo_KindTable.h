#pragma once

#include <string>
#include <vector>

#include "data/HCSVFile.h"

// The shared behaviour of the four kind tables: rows read once in file order (the header line
// skipped), and lookups by key where a key the table lacks yields the LAST row. Level files rely on
// that last-row rule, so it is kept exactly.
template <class Record>
class vimo_KindTable {
public:
    // Reads the table file once; later calls do nothing.
    void initData() {
        if (loaded_) return;
        HCSVFile file;
        file.openFile(path_);
        fillFrom(file);
    }
    // Replaces the rows with those of already-read content (tools, tests, fuzzing).
    void initFromContent(const std::string& content) {
        HCSVFile file;
        file.appendContent(content);
        records_.clear();
        fillFrom(file);
    }
    bool isLoaded() const { return loaded_; }
    const std::string& getPath() const { return path_; }

    const std::vector<Record>& records() const { return records_; }

    // The first record whose key equals `key`; the last record when none does; an empty record for an
    // empty table.
    Record lookup(const std::string& key) const {
        for (const Record& record : records_)
            if (record.key() == key) return record;
        return records_.empty() ? Record{} : records_.back();
    }
    bool hasKey(const std::string& key) const {
        for (const Record& record : records_)
            if (record.key() == key) return true;
        return false;
    }

protected:
    explicit vimo_KindTable(std::string path) : path_(std::move(path)) {}

private:
    void fillFrom(const HCSVFile& file) {
        for (unsigned row = 1; row < file.getRowCount(); ++row) {
            Record record;
            record.readRow(file, row);
            records_.push_back(record);
        }
        loaded_ = true;
    }

    std::string path_;
    std::vector<Record> records_;
    bool loaded_ = false;
};
