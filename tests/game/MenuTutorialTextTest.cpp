/*
 * Checks the text table by writing a small CSV, loading it and looking keys up. The table is a
 * shared instance that reads its file once, so it is destroyed before and after each test to force
 * a new load. Unknown keys and a missing file give empty texts and no error.
 */
#include "DataFixture.h"
#include "tutorial/UINameUtil.h"

// The tutorial text table the main menu loads: texts by key from the tutorial CSV.
namespace {

class MenuTutorialText : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        UINameUtil::destroyInstance();
    }
    void TearDown() override {
        UINameUtil::destroyInstance();
        DataFixture::TearDown();
    }
    static UINameUtil* table() { return UINameUtil::sharedUINameUtil(); }
};

TEST_F(MenuTutorialText, TextsAreFoundByKeyAndTheFirstRowOfAKeyWins) {
    write(UINameUtil::kPath,
          "key,text\n"
          "tut_swap,Drag a piece\n"
          "tut_quoted,\"Three, four or five\"\n"
          "tut_swap,A later row of the same key\n"
          "tut_empty,\n");
    table()->initData();
    struct Case {
        const char* key;
        const char* text;
    };
    for (const Case c : {Case{"tut_swap", "Drag a piece"}, Case{"tut_quoted", "Three, four or five"},
                         Case{"tut_empty", ""}, Case{"tut_missing", ""}, Case{"", ""}}) {
        EXPECT_EQ(table()->getChineseName(c.key), c.text) << c.key;
        EXPECT_EQ(table()->getUIName(c.key), c.text) << c.key;
    }
}

TEST_F(MenuTutorialText, OnlyTheFirstLoadReadsTheFile) {
    write(UINameUtil::kPath, "tut_swap,first\n");
    table()->initData();
    write(UINameUtil::kPath, "tut_swap,second\ntut_new,new\n");
    table()->initData();  // the menu is built again
    EXPECT_EQ(table()->getUIName("tut_swap"), "first");
    EXPECT_EQ(table()->getUIName("tut_new"), "");
}

TEST_F(MenuTutorialText, MissingFileLeavesEveryTextEmpty) {
    table()->initData();
    EXPECT_TRUE(table()->isLoaded());
    EXPECT_EQ(table()->size(), 0u);
    EXPECT_EQ(table()->getUIName("tut_swap"), "");
}

}  // namespace
