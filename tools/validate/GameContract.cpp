/*
 * Holds the names that content must supply, as data with no file access and no checks of its own.
 * Two kinds of function share the work: the movement functions build a new vector by value for
 * each call from the name or key passed in, while the table functions hand out a const reference
 * to one list kept for the life of the program. Nothing here changes after it is built, so calls
 * can come in any order. An empty inner list means that nothing of that sort is required. The
 * strings have to match the content letter for letter, so a rename here belongs with the same
 * rename in the assets and in the game.
 */
#include "GameContract.h"

// Prefixes each movement suffix with the animation name. The two flags are independent and are not
// worked out from the name, so the caller has to decide them for each kind. With both false the
// result has six movements, which is the case for "vimo_buding"; an ordinary kind struck by a beam
// gets seven, and so does the colour ball, with "_Removing" in place of "_Remove2".
std::vector<GameContract::Movement> GameContract::pieceMovements(const std::string& a, bool colourBall,
                                                                 bool struckByBeam) {
    // The second member of each entry lists the frame events the movement must fire. Of these six
    // only "_Remove" names one, "RemoveEnd"; the empty braces on the others ask for the movement
    // alone. For the name "abc" the last entry is "abc_Remove" with "RemoveEnd".
    std::vector<Movement> m = {{a + "_Static", {}},   {a + "_SelectMe", {}}, {a + "_UnSelectMe", {}},
                               {a + "_MoveDown", {}}, {a + "_MoveEnd", {}},  {a + "_Remove", {"RemoveEnd"}}};
    // A colour beam plays "%s_Remove2" on every kind but the colour ball and "vimo_buding".
    if (struckByBeam) m.push_back({a + "_Remove2", {"RemoveEnd"}});
    // No frame event is asked of "_Removing", unlike the two removal movements that must carry
    // "RemoveEnd".
    if (colourBall) m.push_back({a + "_Removing", {}});
    return m;
}

// Unlike a piece, a cell or overlay needs just two movements, and its removal may use an event of
// any name.
std::vector<GameContract::Movement> GameContract::cellMovements(const std::string& a) {
    // kAnyEvent is the marker "*", not an event to look up by that name. Code that reads the list
    // must test for it before comparing names, or it would demand an event literally called "*".
    // An empty list would be weaker, since it would accept a "_Remove" with no event at all.
    return {{a + "_Static", {}}, {a + "_Remove", {kAnyEvent}}};
}

// The comparison is exact and case-sensitive, and the movement names are written out whole because
// they cannot be built from the key: "B" gives "vimo_zhadan_Static", while "CaiqiuBoom" gives
// "vimo_caiqiu_boom".
std::vector<GameContract::Movement> GameContract::actionMovements(const std::string& key) {
    // The outer braces make the vector, the next pair one Movement, and the innermost its empty
    // event list. A second movement for a key would go beside the first, inside the outer braces.
    if (key == "B") return {{"vimo_zhadan_Static", {}}};
    if (key == "T") return {{"vimo_jiashi_Static", {}}};
    if (key == "LIUXING") return {{"vimo_liuxing_remove", {}}};
    if (key == "CaiqiuBoom") return {{"vimo_caiqiu_boom", {}}};
    // An unlisted key is not an error here: it yields an empty list, which requires no movements.
    // A new action that plays a movement therefore needs its own line above, or its armature would
    // have nothing to match.
    return {};
}

// Each entry ties a file to the armature wanted inside it and the movements wanted on that
// armature.
const std::vector<GameContract::Effect>& GameContract::effects() {
    // Built once, on the first call, which also keeps it clear of initialisation order between
    // source files. Movement names are stored in full instead of being derived from the armature,
    // because the two can differ: armature "vimo_libaohe1" has "vimo_libaohe_Static", and
    // "vimo_complete" has "vimo_Complete_light".
    static const std::vector<Effect> kEffects = {
        {"vimo_effect/vimo_skillAnimation/vimo_skillAnimation.ExportJson",
         "vimo_skillAnimation",
         {{"vimo_skillAnimation_H", {}},
          {"vimo_skillAnimation_V", {}},
          {"vimo_skillAnimation_HV", {}},
          {"vimo_skillAnimation_Bomb", {}},
          {"vimo_skillAnimation_X", {}}}},
        {"vimo_effect/vimo_Light_skill/vimo_Light_skill.ExportJson",
         "vimo_Light_skill",
         {{"vimo_Light_skill_H", {}},
          {"vimo_Light_skill_V", {}},
          {"vimo_Light_skill_HV", {}},
          {"vimo_Light_skill_X", {}},
          {"vimo_Light_skill_zhadan", {}}}},
        {"vimo_effect/vimo_daoju_danxiao/vimo_daoju_danxiao.ExportJson",
         "vimo_daoju_danxiao",
         {{"vimo_daoju_danxiao_Remove", {kAnyEvent}}}},
        {"vimo_effect/vimo_daoju_fanweixiao/vimo_daoju_fanweixiao.ExportJson",
         "vimo_daoju_fanweixiao",
         {{"vimo_daoju_fanweixiao_Remove", {kAnyEvent}}}},
        {"vimo_effect/vimo_daoju_shuxiao/vimo_daoju_shuxiao.ExportJson",
         "vimo_daoju_shuxiao",
         {{"vimo_daoju_shuxiao_Remove", {kAnyEvent}}}},
        // The colour prop sends its beams on the frame event "fly".
        {"vimo_effect/vimo_daoju_tongsexiao/vimo_daoju_tongsexiao.ExportJson",
         "vimo_daoju_tongsexiao",
         {{"vimo_daoju_tongsexiao_Remove", {"fly"}}}},
        {"vimo_effect/vimo_complete/vimo_complete.ExportJson",
         "vimo_complete",
         {{"vimo_Complete_light", {}}}},
        {"vimo_effect/vimo_win_star/vimo_win_star.ExportJson",
         "vimo_win_star",
         {{"vimo_win_star_Light", {}}}},
        {"vimo_effect/vimo_libaohe1/vimo_libaohe1.ExportJson",
         "vimo_libaohe1",
         {{"vimo_libaohe_Static", {}}, {"vimo_libaohe_Lizi", {}}, {"vimo_libaohe_Shuaxin", {}}}},
        {"vimo_effect/vimo_coin/vimo_coin.ExportJson", "vimo_coin", {{"vimo_coin_add", {}}}},
    };
    // The reference stays valid for later calls, so callers can loop over it without copying.
    return kEffects;
}

// Widget names are only meaningful together with their layout, since several repeat: "btn_close"
// appears under Rate_UI, Reborn_UI, Play_UI and FreeCoins_UI, among others.
const std::vector<GameContract::Layout>& GameContract::layouts() {
    // Each entry gives the file, then its widgets, then its animations. The file is a bare name
    // with no folder, unlike the paths in the effect and fixed file lists, so whoever opens it has
    // to add the folder. Level_UI ends in empty braces and so needs widgets but no animation,
    // while Win_UI needs four animations.
    static const std::vector<Layout> kLayouts = {
        {"Main_UI.ExportJson",
         {"btn_play", "btn_like", "btn_share", "CheckBox_sound", "CheckBox_music"},
         {"on"}},
        {"Level_UI.ExportJson",
         {"btn_back", "btn_FreeCoins", "btn_coins", "btn_add", "AtlasLabel_coins"},
         {}},
        {"Game_UI.ExportJson",
         {"Panel_game_UI", "AtlasLabel_gameLevel", "AtlasLabel_move", "AtlasLabel_28", "AtlasLabel_score",
          "Image_21", "btn_paused", "game_move", "game_time", "goal", "game_Fraction_2", "game_1star_2",
          "game_2star_2", "game_3star_2"},
         {}},
        {"Win_UI.ExportJson",
         {"btn_next", "btn_menu", "win_panel", "Panel_btn_next", "score", "win_1star", "win_2star",
          "win_3star", "win_1star_2", "win_2star_2", "win_3star_2"},
         {"Add", "star", "on", "Remove"}},
        {"Rate_UI.ExportJson", {"btn_rate", "btn_close", "Image_fuhuo", "Image_rate"}, {}},
        {"Reborn_UI.ExportJson",
         {"reborn_panel", "btn_close", "btn_coins", "reborn_btn_buy", "btn_free", "btn_offer", "btn_add",
          "reborn_moves", "reborn_time", "AtlasLabel_coins", "AtlasLabel_321"},
         {"Add", "Remove"}},
        {"Lose_UI.ExportJson",
         {"btn_menu", "btn_restart", "lose_time", "lose_moves", "lose_panel", "Panel_btn_restart"},
         {"Add", "Remove"}},
        {"Item_UI.ExportJson",
         {"item_btn_close", "reborn_btn_buy", "btn_coins", "btn_add", "item_a", "item_text", "AtlasLabel_321",
          "AtlasLabel_coins"},
         {}},
        {"Paused_UI.ExportJson",
         {"btn_menu", "btn_restart", "btn_resume", "music_slider", "voice_slider", "paused_panel",
          "Panel_btn_menu"},
         {"Add", "Remove"}},
        {"Play_UI.ExportJson", {"play_panel", "btn_ADplay", "btn_close", "AtlasLabel_23"}, {}},
        {"FreeCoins_UI.ExportJson", {"btn_close", "btn_free", "btn_offer"}, {"Add", "Remove"}},
    };
    return kLayouts;
}

// These are bare names without folder or extension, so they serve as lookup keys and not as paths.
const std::vector<std::string>& GameContract::soundNames() {
    static const std::vector<std::string> kNames = {
        "bgm1",        "bgm2",        "btnClick",        "elimate",      "error",       "tips",
        "drop1",       "xiediao",     "hecheng",         "skillBomb",    "skillH",      "skillV",
        "skillHV",     "skillX",      "caiqiu",          "prop1",        "prop2",       "prop3",
        "prop4",       "showTarget",  "showTargetClose", "collect",      "complete",    "targetComplete",
        "shock",       "timeWarning", "addTime",         "win",          "ui_winstar1", "ui_winstar2",
        "ui_winstar3", "lose",        "goldDeduction",   "ui_open_chest"};
    return kNames;
}

// Entries are complete relative paths with their extensions, and the asset folder has to be put in
// front to open them. The --fixed-files option prints this same list, one path to a line and in
// this order, before any asset folder is looked at, so an edit here changes that output too.
const std::vector<std::string>& GameContract::fixedFiles() {
    // A picture that belongs to another file gets its own entry, as with jiashipaopao.plist and
    // jiashipaopao.png, because nothing here follows references from one file to the next. Some
    // names contain "&", which a shell script reading the printed list has to quote.
    static const std::vector<std::string> kFiles = {"UI/font/FRADM.ttf",
                                                    "UI/font/font_leve.png",
                                                    "UI/font/font_moves&time.png",
                                                    "UI/font/font_score&buy.png",
                                                    "UI/vimo_Guidother/box_select.png",
                                                    "UI/vimo_Guidother/finger.png",
                                                    "UI/vimo_Guidother/load_imge.png",
                                                    "UI/vimo_Guidother/loading.png",
                                                    "UI/vimo_Guidother/white_bg.png",
                                                    "UI/vimo_Piece/Piece_1.png",
                                                    "UI/vimo_Piece/Piece_2.png",
                                                    "UI/vimo_Piece/Piece_C.png",
                                                    "UI/vimo_Piece/Piece_C_1.png",
                                                    "UI/vimo_Piece/game_map.png",
                                                    "UI/vimo_Piece/game_map2.png",
                                                    "UI/vimo_Piece/kongbai.png",
                                                    "UI/vimo_Props/item_a.png",
                                                    "UI/vimo_Props/item_add.png",
                                                    "UI/vimo_Props/item_b.png",
                                                    "UI/vimo_Props/item_c.png",
                                                    "UI/vimo_Props/item_d.png",
                                                    "UI/vimo_Props/item_number.png",
                                                    "UI/vimo_Props/prop_bg.png",
                                                    "UI/vimo_Tutorial/arrow.png",
                                                    "UI/vimo_Tutorial/cover.png",
                                                    "UI/vimo_Tutorial/picture_panel.png",
                                                    "UI/vimo_Tutorial/skip.png",
                                                    "UI/vimo_golds_reward/black.png",
                                                    "UI/vimo_golds_reward/golds.png",
                                                    "UI/vimo_golds_reward/golds_font.png",
                                                    "vimo_Assets/Fraction_1.png",
                                                    "vimo_Assets/PIC_XX.png",
                                                    "vimo_Assets/PIC_tip.png",
                                                    "vimo_Assets/bg_game.jpg",
                                                    "vimo_Assets/bg_level.jpg",
                                                    "vimo_Assets/complete.png",
                                                    "vimo_Assets/game_star0.png",
                                                    "vimo_Assets/game_star1.png",
                                                    "vimo_Assets/game_target_panel.png",
                                                    "vimo_Assets/game_targetgame_score.png",
                                                    "vimo_Assets/game_targetgame_target.png",
                                                    "vimo_Assets/level_lock.png",
                                                    "vimo_Assets/level_unlock.png",
                                                    "vimo_Assets/level_unlock_1.png",
                                                    "vimo_effect/vimo_jiashipaopao/jiashipaopao.plist",
                                                    "vimo_effect/vimo_jiashipaopao/jiashipaopao.png"};
    return kFiles;
}
