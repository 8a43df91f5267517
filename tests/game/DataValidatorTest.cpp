/*
 * Runs the vimo-validate program on a small asset folder and checks its exit status and printed
 * lines. The fixture first writes a complete folder whose tables, animations, sounds, layouts,
 * level and tutorial refer to one another. One test expects that folder to pass with status 0 and
 * no output. The parameterized test applies one fault to the same folder, then expects status 1
 * and a line that starts with the given text. Since the files are linked, a change to the good
 * content can break the acceptance test or alter what a fault reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>

#include "tests/game/DataFixture.h"

namespace {

// An armature file with one armature; movements ending in the suffix carry the event.
std::string armature(const std::string& name, const std::vector<std::string>& movements,
                     const std::string& eventMovementSuffix = "_Remove",
                     const std::string& event = "RemoveEnd") {
    // Collects the movement objects as JSON text, joined by commas, for the array in the returned
    // string.
    std::string moves;
    for (const std::string& m : movements) {
        // The size is compared first because the subtraction is unsigned: for a name shorter than
        // the suffix it would wrap to a huge position and compare would throw.
        auto endsWith = [&](const std::string& suffix) {
            return m.size() >= suffix.size() &&
                   m.compare(m.size() - suffix.size(), suffix.size(), suffix) == 0;
        };
        // The suffix followed by "2" counts too, so with the default both "vimo_red_Remove" and
        // "vimo_red_Remove2" get the event, while "vimo_caiqiu_Removing" gets an empty event list.
        const bool withEvent = endsWith(eventMovementSuffix) || endsWith(eventMovementSuffix + "2");
        moves += std::string(moves.empty() ? "" : ",") + R"({"name":")" + m +
                 R"(","duration":0.5,"loop":false,"tracks":[],"events":[)" +
                 (withEvent ? R"({"name":")" + event + R"(","t":0.3})" : "") + "]}";
    }
    // Each armature has one bone that shows pic.png, so that single picture serves all the
    // animation files written here, and removing it affects them all.
    return R"({"armatures":[{"name":")" + name +
           R"(","bones":[{"name":"b","parent":"","image":"pic.png"}],"movements":[)" + moves + "]}]}";
}

// A complete, tiny asset folder the validator must accept, and single faults it must name.
class Validator : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        writeGoodContent();
    }

    // Gives the seven movements written for a piece: six shared ones, then "_Removing" for a ball
    // or "_Remove2" for other pieces. For "vimo_red" and false the list ends in
    // "vimo_red_Remove2".
    std::vector<std::string> pieceMoves(const std::string& a, bool ball) {
        std::vector<std::string> m = {a + "_Static",   a + "_SelectMe", a + "_UnSelectMe",
                                      a + "_MoveDown", a + "_MoveEnd",  a + "_Remove"};
        if (ball)
            m.push_back(a + "_Removing");
        else
            m.push_back(a + "_Remove2");
        return m;
    }

    // Names must agree across these files: the tables point to animation files and sounds, the
    // level uses keys from the tables, and the tutorial uses the level's board and the text table.
    // Change both ends of such a link together.
    void writeGoodContent() {
        write("pic.png", "not decoded by the validator");
        write("music/a.ogg", "x");
        // Each name becomes its own object in the array, and all of them share one music file, so
        // deleting that file leaves every sound without its target.
        std::string sounds = R"({"soundUrl":[)";
        for (const char* name : {"bgm1",          "bgm2",        "btnClick",
                                 "elimate",       "error",       "tips",
                                 "drop1",         "xiediao",     "hecheng",
                                 "skillBomb",     "skillH",      "skillV",
                                 "skillHV",       "skillX",      "caiqiu",
                                 "prop1",         "prop2",       "prop3",
                                 "prop4",         "showTarget",  "showTargetClose",
                                 "collect",       "complete",    "targetComplete",
                                 "shock",         "timeWarning", "addTime",
                                 "win",           "ui_winstar1", "ui_winstar2",
                                 "ui_winstar3",   "lose",        "goldDeduction",
                                 "ui_open_chest", "ice"})
            sounds += std::string(R"({")") + name + R"(":"music/a.ogg"},)";
        // The loop leaves a comma after the last entry. Overwriting it with the bracket both
        // removes the comma and closes the array, and the brace added in the next step closes the
        // object.
        sounds.back() = ']';
        write("vimo_GameJSON/sounds.json", sounds + "}");

        // Counting from 0, column 18 is the animation file, 19 the sound and 22 the armature
        // inside that file. Columns 20 and 21 stay empty but need their commas, or the armature
        // would move to another column.
        write("vimo_GameCSV/vimo_GameObject.csv",
              "h\nA,1,vimo_red,Y,Y,Y,N,,N,Y,N,Y,Y,Y,Y,Y,1,N,obj/red.ExportJson,drop1,,,vimo_red\n"
              "B,2,vimo_blue,Y,Y,Y,N,,N,Y,N,Y,Y,Y,Y,Y,1,N,obj/blue.ExportJson,drop1,,,vimo_blue\n"
              "N,100,vimo_caiqiu,Y,Y,Y,N,,N,N,N,Y,N,N,Y,N,1,N,obj/ball.ExportJson,caiqiu,,,vimo_caiqiu\n");
        write("obj/red.ExportJson", armature("vimo_red", pieceMoves("vimo_red", false)));
        write("obj/blue.ExportJson", armature("vimo_blue", pieceMoves("vimo_blue", false)));
        write("obj/ball.ExportJson", armature("vimo_caiqiu", pieceMoves("vimo_caiqiu", true)));
        // The hole kind "H" must not be the last row, which the validator reports as a problem, so
        // the plain cell "X" closes the table.
        write("vimo_GameCSV/vimo_Grid.csv",
              "h\nH,vimo_hole,Y,N,N,N,N,ALL,,,,\nX,vimo_cell,N,Y,N,N,N,ALL,,,,\n");
        write("vimo_GameCSV/vimo_Append.csv",
              "h\nI,vimo_ice,Y,N,N,Y,,Y,N,sub/ice.ExportJson,ice,,,vimo_ice\n");
        // The overlay's removal movement carries "crack" where the pieces carry "RemoveEnd", and
        // the validator has to accept that.
        write("sub/ice.ExportJson",
              armature("vimo_ice", {"vimo_ice_Static", "vimo_ice_Remove"}, "_Remove", "crack"));
        write("vimo_GameCSV/vimo_Action.csv",
              "h\nB,vimo_zhadan,,fx/z.ExportJson\nT,vimo_jiashi,,fx/j.ExportJson\n"
              "LIUXING,vimo_liuxing,,fx/l.ExportJson\nCaiqiuBoom,vimo_boom,,fx/b.ExportJson\n");
        write("fx/z.ExportJson", armature("vimo_zhadan", {"vimo_zhadan_Static"}));
        write("fx/j.ExportJson", armature("vimo_jiashi", {"vimo_jiashi_Static"}));
        write("fx/l.ExportJson", armature("vimo_liuxing", {"vimo_liuxing_remove"}));
        // The movement's prefix differs from the armature's name here, so it cannot be built from
        // that name as the piece movements are.
        write("fx/b.ExportJson", armature("vimo_boom", {"vimo_caiqiu_boom"}));
        // A max_level of 1 goes with the single level file written below.
        write("vimo_GameCSV/vimo_config.csv",
              "k,v,p\nchuizi,a,10\nchanzi,b,20\ndaodan,c,30\npingzi,d,40\nmax_level,1\nspeed,8\n");
        // A target count of -1 needs at least one such piece on the board: "A" is there three
        // times, whereas "N" with -1 is one of the faults.
        writeLevel(R"([["A","A","B","A"]])", R"({"A":-1})", 100, 200, 300);

        // Writes an effect to a folder and file that both bear its name. The event is attached
        // only to movements ending in "_Remove" or "_Remove2", so most effects below have none.
        auto effect = [&](const std::string& name, std::vector<std::string> moves,
                          const std::string& event = "RemoveEnd") {
            write("vimo_effect/" + name + "/" + name + ".ExportJson",
                  armature(name, moves, "_Remove", event));
        };
        effect("vimo_skillAnimation",
               {"vimo_skillAnimation_H", "vimo_skillAnimation_V", "vimo_skillAnimation_HV",
                "vimo_skillAnimation_Bomb", "vimo_skillAnimation_X"});
        effect("vimo_Light_skill", {"vimo_Light_skill_H", "vimo_Light_skill_V", "vimo_Light_skill_HV",
                                    "vimo_Light_skill_X", "vimo_Light_skill_zhadan"});
        for (const char* prop : {"vimo_daoju_danxiao", "vimo_daoju_fanweixiao", "vimo_daoju_shuxiao"})
            effect(prop, {std::string(prop) + "_Remove"});
        // This prop's removal movement must carry "fly"; the default "RemoveEnd" in its place is
        // the MissingFlyEvent fault.
        effect("vimo_daoju_tongsexiao", {"vimo_daoju_tongsexiao_Remove"}, "fly");
        effect("vimo_complete", {"vimo_Complete_light"});
        effect("vimo_win_star", {"vimo_win_star_Light"});
        // The file and armature names end in 1 but the movement names do not, so keep the two
        // spellings apart.
        effect("vimo_libaohe1", {"vimo_libaohe_Static", "vimo_libaohe_Lizi", "vimo_libaohe_Shuaxin"});
        effect("vimo_coin", {"vimo_coin_add"});

        // Each layout is paired with the widget names written into it. Removing a name that the
        // validator looks up, such as "btn_close" in Rate_UI, makes it report a missing widget.
        const std::vector<std::pair<std::string, std::vector<std::string>>> layouts = {
            {"Main_UI", {"btn_play", "btn_like", "btn_share", "CheckBox_sound", "CheckBox_music"}},
            {"Level_UI", {"btn_back", "btn_FreeCoins", "btn_coins", "btn_add", "AtlasLabel_coins"}},
            {"Game_UI",
             {"Panel_game_UI", "AtlasLabel_gameLevel", "AtlasLabel_move", "AtlasLabel_28", "AtlasLabel_score",
              "Image_21", "btn_paused", "game_move", "game_time", "goal", "game_Fraction_2", "game_1star_2",
              "game_2star_2", "game_3star_2"}},
            {"Win_UI",
             {"btn_next", "btn_menu", "win_panel", "Panel_btn_next", "score", "win_1star", "win_2star",
              "win_3star", "win_1star_2", "win_2star_2", "win_3star_2"}},
            {"Rate_UI", {"btn_rate", "btn_close", "Image_fuhuo", "Image_rate"}},
            {"Reborn_UI",
             {"reborn_panel", "btn_close", "btn_coins", "reborn_btn_buy", "btn_free", "btn_offer", "btn_add",
              "reborn_moves", "reborn_time", "AtlasLabel_coins", "AtlasLabel_321"}},
            {"Lose_UI",
             {"btn_menu", "btn_restart", "lose_time", "lose_moves", "lose_panel", "Panel_btn_restart"}},
            {"Item_UI",
             {"item_btn_close", "reborn_btn_buy", "btn_coins", "btn_add", "item_a", "item_text",
              "AtlasLabel_321", "AtlasLabel_coins"}},
            {"Paused_UI",
             {"btn_menu", "btn_restart", "btn_resume", "music_slider", "voice_slider", "paused_panel",
              "Panel_btn_menu"}},
            {"Play_UI", {"play_panel", "btn_ADplay", "btn_close", "AtlasLabel_23"}},
            {"FreeCoins_UI", {"btn_close", "btn_free", "btn_offer"}}};
        for (const auto& [name, widgets] : layouts) {
            std::string children;
            for (const std::string& w : widgets)
                children += std::string(children.empty() ? "" : ",") + R"({"name":")" + w +
                            R"(","type":"Button","normal":"pic.png"})";
            // Widgets become direct children of the root, all as buttons, and each layout gets the
            // same four animations whether or not it needs them all.
            write(name + ".ExportJson",
                  R"({"root":{"name":"root","type":"Panel","children":[)" + children +
                      R"(]},"animations":[{"name":"Add"},{"name":"Remove"},{"name":"on"},{"name":"star"}]})");
        }
        // The validator itself lists the fixed files, so no second list has to be kept in step
        // here. They get the placeholder text "x", and the font and particle files are written
        // after the loop so that their real content stays even if the list names them.
        for (const std::string& file : run(VIMO_BUILD_DIR "/vimo-validate --fixed-files")) write(file, "x");
        write(kFont, shippedFont());
        write(kParticles, particles("pic.png"));
        // Both tutorial steps refer to "hint1"; without this row the validator reports an unknown
        // text key.
        write("vimo_GameCSV/vimo_Tutorial.csv", "key,text\nhint1,Swap these\n");
        write(
            "vimo_GameJSON/tutorial.json",
            R"({"vimo_TutorialLevelID":[1],"panelUrl":"pic.png","boxUrl":"pic.png","arrowUrl":"pic.png","sprite":{"a":"pic.png","0":""}})");
        // The two "1" cells mark the swap. On the board A A B A, "xx11" swaps the last two pieces
        // and gives A A A B, a run of three.
        writeTutorial(R"(["xx11"])");
    }
    // Writes level 1 with a board of 4 by 1 cells. Pieces and target are inserted as raw JSON, so
    // they must be valid JSON themselves, and pieces must hold four codes: three of them give the
    // "holds 3 codes, the board needs 4" message. The three scores must rise strictly, so 100,
    // 100, 300 is rejected.
    void writeLevel(const std::string& pieces, const std::string& target, int s1, int s2, int s3) {
        write(
            "vimo_GuankaData/1.json",
            R"({"board":{"visibleSize":{"width":4,"height":1},"tiles":[["X","X","X","X"]],"pieces":)" +
                pieces +
                R"(,"subjoin":[["@","I","@","@"]]},"Objective":{"levelTpye":1,"levelCondition":10,"targetType":2,"target":)" +
                target + R"(},"gemSpawnChance":{"A":1,"B":1},"ActionChance":{"B":2},"levelMasteryScore1":)" +
                std::to_string(s1) + R"(,"levelMasteryScore2":)" + std::to_string(s2) +
                R"(,"levelMasteryScore3":)" + std::to_string(s3) + "}");
    }
    // The rows go into the second step, which is why the swap faults expect "board step 2". On the
    // board A A B A, "11xx" swaps two equal pieces and makes no run, "1x01" marks cells that do
    // not touch, and "x111" marks three cells. The text key appears once in an array and once as a
    // plain string, so both forms are covered.
    void writeTutorial(const std::string& rows) {
        write("vimo_GameJSON/tutorial_0001.json", R"({"steps":[{"tapLayer":{"tutorialText":["hint1"]}},)"
                                                  R"({"disabledGemsArray":)" +
                                                      rows + R"(,"hintOverlay":{"tutorialText":"hint1"}}]})");
    }

    static constexpr const char* kFont = "UI/font/FRADM.ttf";
    static std::string shippedFont() {
        // Binary mode keeps the bytes exactly as stored, which matters because the validator
        // compares table checksums.
        std::ifstream in(VIMO_ASSETS "/UI/font/FRADM.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The shipped font with one byte of its glyph outlines flipped, as a bad copy leaves it.
    static std::string flippedFont() {
        std::string font = shippedFont();
        // Flipping one bit keeps the file's length and table positions, so only a checksum can
        // reveal it. The byte a quarter of the way in has to lie in the 'glyf' table, since the
        // expected message names that table; check this if the font is replaced.
        font[font.size() / 4] ^= 0x10;
        return font;
    }
    // Reads a separate font file, found relative to the assets folder, whose 'cmap' table reaches
    // past the end of the file.
    static std::string cutFont() {
        std::ifstream in(VIMO_ASSETS "/../tests/engine/fonts/FRADM-cut.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string fixture(const std::string& name) {
        std::ifstream in(std::string(VIMO_TEST_DATA) + "/fixtures/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static constexpr const char* kParticles = "vimo_effect/vimo_jiashipaopao/jiashipaopao.plist";
    // The picture name is the only variable part: "pic.png" exists in the good folder, while
    // "bubble.png" does not and triggers the particle picture fault.
    static std::string particles(const std::string& picture) {
        return "<plist><dict>\n  <key>maxParticles</key>\n  <integer>20</integer>\n  "
               "<key>textureFileName</key>\n  "
               "<string>" +
               picture + "</string>\n</dict></plist>\n";
    }
    // Drops the exit status, so a command that cannot be started looks the same as one that prints
    // nothing: an empty list.
    static std::vector<std::string> run(const std::string& command) {
        std::vector<std::string> lines;
        runCommand(command, lines);
        return lines;
    }
    // Runs the validator binary; answers its exit status and output lines.
    int validate(std::vector<std::string>& lines) {
        // The quotes keep a folder path with spaces as one argument, and error output is discarded
        // so that only the standard output is compared.
        return runCommand(std::string(VIMO_BUILD_DIR "/vimo-validate '") + root_.string() + "' 2>/dev/null",
                          lines);
    }
    // Appends each output line to lines and returns the exit status, or -1 if the command could
    // not be started or did not exit normally. As the tests expect 0 or 1, -1 fails both.
    static int runCommand(const std::string& command, std::vector<std::string>& lines) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        // fgets takes at most 4095 characters at a time, so a longer line arrives as several
        // entries. The newline is removed only if present, because such a piece or an unfinished
        // last line has none.
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        // pclose waits for the command to end and returns a wait status, not the exit code, so the
        // code has to be unpacked with the macros.
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Validator, AcceptsCompleteContent) {
    std::vector<std::string> lines;
    EXPECT_EQ(validate(lines), 0);
    // Each printed line becomes a failure of its own, so a report names the problem, and output
    // fails the test even when the status is 0.
    for (const std::string& line : lines) ADD_FAILURE() << line;
}

// Declared early because the two types need each other: Fault takes a reference to this class, and
// the class uses Fault as its test parameter. A reference needs no full definition.
class ValidatorFaults;

// One way to spoil the good folder, together with the message it must cause. The name becomes part
// of the test's name.
struct Fault {
    const char* name;
    std::function<void(ValidatorFaults&)> apply;
    std::string expectedLine;  // the start of the line naming the problem
};

// The fault lambdas are not members, so they can reach only public names. The using lines make the
// protected helpers public, and put and drop do the same for writing and deleting files under the
// root.
class ValidatorFaults : public Validator, public ::testing::WithParamInterface<Fault> {
public:
    using Validator::cutFont;
    using Validator::fixture;
    using Validator::flippedFont;
    using Validator::kFont;
    using Validator::kParticles;
    using Validator::particles;
    using Validator::writeLevel;
    using Validator::writeTutorial;
    void put(const std::string& relative, const std::string& content) { write(relative, content); }
    // Removing a path that does not exist is no error. A misspelled path would leave the folder
    // intact, and the test would then fail on the status.
    void drop(const std::string& relative) { std::filesystem::remove(root_ / relative); }
};

TEST_P(ValidatorFaults, NamesTheFileAndTheProblem) {
    // SetUp has already written the good folder, so the fault changes a folder that is otherwise
    // complete.
    GetParam().apply(*this);
    std::vector<std::string> lines;
    EXPECT_EQ(validate(lines), 1);
    bool found = false;
    // rfind with position 0 can match only at the start, which makes this a prefix test. Other
    // lines are allowed, because one fault may cause several messages: without pic.png, each
    // animation file that uses it is affected.
    for (const std::string& line : lines) found |= line.rfind(GetParam().expectedLine, 0) == 0;
    EXPECT_TRUE(found) << "expected a line starting \"" << GetParam().expectedLine << "\"; got "
                       << ::testing::PrintToString(lines);
}

// The body is a single macro argument, so its commas must sit inside parentheses; braces do not
// protect them. Semicolons are fine, and TooManyTargets uses them to run several calls. The lambda
// captures nothing and works only through v.
#define FAULT(name, body, line)                      \
    Fault {                                          \
        name, [](ValidatorFaults& v) { body; }, line \
    }

// Each expected text is only the start of a line, so it may stop early but must match exactly up
// to there, including the file path. Where a fault replaces a whole table, the new content must
// keep the rows other files need, or further messages appear. TooManyTargets, for instance, adds
// kinds "C" and "D" so that all five targets are known and their number is the problem. Names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Content, ValidatorFaults,
    ::testing::Values(
        FAULT("MissingPicture", v.drop("pic.png"),
              "obj/red.ExportJson: bone image \"pic.png\" does not exist"),
        FAULT("MissingMovement", v.put("obj/blue.ExportJson", armature("vimo_blue", {"vimo_blue_Static"})),
              "obj/blue.ExportJson: armature \"vimo_blue\" lacks movement \"vimo_blue_SelectMe\""),
        FAULT("MissingRemoveEnd",
              v.put("obj/red.ExportJson",
                    armature("vimo_red",
                             {"vimo_red_Static", "vimo_red_SelectMe", "vimo_red_UnSelectMe",
                              "vimo_red_MoveDown", "vimo_red_MoveEnd", "vimo_red_Remove", "vimo_red_Remove2"},
                             "_Remove", "Other")),
              "obj/red.ExportJson: movement \"vimo_red_Remove\" lacks frame event \"RemoveEnd\""),
        FAULT("MissingFlyEvent",
              v.put("vimo_effect/vimo_daoju_tongsexiao/vimo_daoju_tongsexiao.ExportJson",
                    armature("vimo_daoju_tongsexiao", {"vimo_daoju_tongsexiao_Remove"})),
              "vimo_effect/vimo_daoju_tongsexiao/vimo_daoju_tongsexiao.ExportJson: movement "
              "\"vimo_daoju_tongsexiao_Remove\" lacks frame event \"fly\""),
        FAULT("MissingEffectFile", v.drop("vimo_effect/vimo_coin/vimo_coin.ExportJson"),
              "fixed effect: animation file \"vimo_effect/vimo_coin/vimo_coin.ExportJson\" does not exist"),
        FAULT("MissingWidget",
              v.put("Rate_UI.ExportJson", R"({"root":{"name":"r","children":[{"name":"btn_rate"}]}})"),
              "Rate_UI.ExportJson: widget \"btn_close\" that the game looks up is missing"),
        FAULT(
            "MissingUiAnimation",
            v.put(
                "FreeCoins_UI.ExportJson",
                R"({"root":{"name":"r","children":[{"name":"btn_close"},{"name":"btn_free"},{"name":"btn_offer"}]},"animations":[{"name":"Add"}]})"),
            "FreeCoins_UI.ExportJson: UI animation \"Remove\""),
        FAULT("UndefinedSound",
              v.put("vimo_GameJSON/sounds.json", R"({"soundUrl":[{"bgm1":"music/a.ogg"}]})"),
              "vimo_GameJSON/sounds.json: sound name \"bgm2\" is not defined"),
        FAULT("TableSoundUndefined",
              v.put("vimo_GameCSV/vimo_Append.csv",
                    "h\nI,vimo_ice,Y,N,N,Y,,Y,N,sub/ice.ExportJson,crunch,,,vimo_ice\n"),
              "vimo_GameCSV/vimo_Append.csv kind \"I\": sound name \"crunch\""),
        FAULT("MissingSoundFile", v.drop("music/a.ogg"), "vimo_GameJSON/sounds.json: sound \"bgm1\" file"),
        FAULT("LastCellRowIsAHole",
              v.put("vimo_GameCSV/vimo_Grid.csv",
                    "h\nX,vimo_cell,N,Y,N,N,N,ALL,,,,\nH,vimo_hole,Y,N,N,N,N,ALL,,,,\n"),
              "vimo_GameCSV/vimo_Grid.csv: the last row \"H\" is a hole kind"),
        FAULT(
            "ClearableCellWithoutSuccessor",
            v.put("vimo_GameCSV/vimo_Grid.csv",
                  "h\nG,vimo_cell,N,Y,Y,N,N,ALL,,,,\nX,vimo_cell,N,Y,N,N,N,ALL,,,,\n"),
            "vimo_GameCSV/vimo_Grid.csv kind \"G\": can be cleared (column 4 \"Y\") but names no successor"),
        FAULT("ClearableCellWithUnknownSuccessor",
              v.put("vimo_GameCSV/vimo_Grid.csv",
                    "h\nG,vimo_cell,N,Y,Y,Q,N,ALL,,,,\nX,vimo_cell,N,Y,N,N,N,ALL,,,,\n"),
              "vimo_GameCSV/vimo_Grid.csv kind \"G\": column 5 names cell kind \"Q\""),
        FAULT("ShortGrid", v.writeLevel(R"([["A","A","B"]])", R"({"A":-1})", 1, 2, 3),
              "vimo_GuankaData/1.json: \"pieces\" holds 3 codes, the board needs 4"),
        FAULT("UnknownPieceKey", v.writeLevel(R"([["A","Q","B","A"]])", R"({"A":3})", 1, 2, 3),
              "vimo_GuankaData/1.json: piece code \"Q\" is not in its table"),
        FAULT("MinusOneFindsNothing", v.writeLevel(R"([["A","A","B","A"]])", R"({"N":-1})", 1, 2, 3),
              "vimo_GuankaData/1.json: target \"N\" counts -1"),
        FAULT("TooManyTargets", v.writeLevel(R"([["A","A","B","A"]])", R"({"A":1,"B":1,"N":1})", 1, 2, 3);
              v.put("vimo_GameCSV/vimo_GameObject.csv",
                    "h\nA,1,vimo_red,,,,,,,,,,,,,,,,obj/"
                    "red.ExportJson,drop1,,,vimo_red\nB,2,vimo_blue,,,,,,,,,,,,,,,,obj/"
                    "blue.ExportJson,drop1,,,vimo_blue\n"
                    "N,100,vimo_caiqiu,,,,,,,,,,,,,,,,obj/"
                    "ball.ExportJson,caiqiu,,,vimo_caiqiu\nC,3,vimo_red,,,,,,,,,,,,,,,,obj/"
                    "red.ExportJson,,,,vimo_red\n"
                    "D,4,vimo_red,,,,,,,,,,,,,,,,obj/red.ExportJson,,,,vimo_red\n");
              v.writeLevel(R"([["A","A","B","A"]])", R"({"A":1,"B":1,"N":1,"C":1,"D":1})", 1, 2, 3),
              "vimo_GuankaData/1.json: 5 targets"),
        FAULT("StarsDoNotIncrease", v.writeLevel(R"([["A","A","B","A"]])", R"({"A":-1})", 100, 100, 300),
              "vimo_GuankaData/1.json: star scores 100, 100, 300 do not increase"),
        FAULT("MissingLevel", v.drop("vimo_GuankaData/1.json"),
              "vimo_GuankaData/1.json: level file does not exist"),
        FAULT("ThreeSwapCells", v.writeTutorial(R"(["x111"])"),
              "vimo_GameJSON/tutorial_0001.json: board step 2: 3 \"1\" cells"),
        FAULT("SwapCellsApart", v.writeTutorial(R"(["1x01"])"),
              "vimo_GameJSON/tutorial_0001.json: board step 2: the two \"1\" cells are not neighbours"),
        FAULT("SwapMakesNoRun", v.writeTutorial(R"(["11xx"])"),
              "vimo_GameJSON/tutorial_0001.json: board step 2: swapping the two \"1\" cells makes no run"),
        FAULT("MissingFixedPicture", v.drop("UI/vimo_Tutorial/skip.png"),
              "UI/vimo_Tutorial/skip.png: the game opens this file but it does not exist"),
        FAULT("MissingParticlePicture", v.put(v.kParticles, v.particles("bubble.png")),
              "vimo_effect/vimo_jiashipaopao/jiashipaopao.plist: particle picture \"bubble.png\" does not "
              "exist"),
        FAULT("CutFont", v.put(v.kFont, v.cutFont()),
              "UI/font/FRADM.ttf: font: table 'cmap' lies outside the file"),
        FAULT("FlippedFont", v.put(v.kFont, v.flippedFont()),
              "UI/font/FRADM.ttf: font: table 'glyf' does not match its checksum"),
        FAULT(
            "SpawnWeightsOverflowInt",
            v.put("vimo_GuankaData/1.json", v.fixture("overflow/spawn_weight.json")),
            "vimo_GuankaData/1.json: weight 2147483647 of \"A\" in \"gemSpawnChance\" is out of 0..1000000"),
        FAULT("TutorialPictureCountBeyondTheBoard",
              v.put("vimo_GameJSON/tutorial_0001.json", v.fixture("overflow/tutorial_picture_count.json")),
              "vimo_GameJSON/tutorial_0001.json: step 1: \"rshuCnt\" is not a count of 1..9"),
        FAULT(
            "NegativePrice",
            v.put(
                "vimo_GameCSV/vimo_config.csv",
                "k,v,p\nchuizi,a,-2147483648\nchanzi,b,20\ndaodan,c,30\npingzi,d,40\nmax_level,1\nspeed,8\n"),
            "vimo_GameCSV/vimo_config.csv: the price -2147483648 of prop 1 is out of 0..1000000"),
        FAULT("UnknownTextKey", v.put("vimo_GameCSV/vimo_Tutorial.csv", "key,text\nother,x\n"),
              "vimo_GameJSON/tutorial_0001.json: text key \"hint1\"")),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
