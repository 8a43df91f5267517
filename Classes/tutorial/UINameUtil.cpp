#include "tutorial/UINameUtil.h"

#include <memory>

#include "data/HCSVFile.h"

namespace {
std::unique_ptr<UINameUtil>& slot() {
    static std::unique_ptr<UINameUtil> instance;
    return instance;
}
}  // namespace

UINameUtil* UINameUtil::sharedUINameUtil() {
    if (!slot()) slot().reset(new UINameUtil());
    return slot().get();
}

void UINameUtil::destroyInstance() {
    slot().reset();
}

void UINameUtil::initData() {
    if (loaded_) return;
    loaded_ = true;
    HCSVFile file(nullptr, ",");
    // A missing file is logged by the file utilities and adds no rows: every text then reads empty.
    file.openFile(kPath);
    fill(file);
}

void UINameUtil::loadFromContent(const std::string& content) {
    HCSVFile file(nullptr, ",");
    file.appendContent(content);
    fill(file);
}

// emplace keeps the first row of a key: a repeated key later in the file changes nothing.
void UINameUtil::fill(const HCSVFile& file) {
    for (unsigned row = 0; row < file.getRowCount(); ++row)
        names_.emplace(file.getData(row, 0), file.getData(row, 1));
}

std::string UINameUtil::getChineseName(const std::string& key) const {
    auto it = names_.find(key);
    return it == names_.end() ? std::string() : it->second;
}
