// The level loader on arbitrary bytes, against small kind tables, after a good level: a rejected file
// must leave that level in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/vimo_ActionCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"

namespace {

const char* const kGoodLevel =
    R"({"board":{"visibleSize":{"width":2,"height":1},"tiles":[["X","G"]],"pieces":[["A","@"]],)"
    R"("subjoin":[["@","I"]]},"Objective":{"levelTpye":1,"levelCondition":5,"targetType":2,"target":{"A":-1}},)"
    R"("gemSpawnChance":{"A":1,"B":1},"ActionChance":{"B":5},"levelMasteryScore1":1,"levelMasteryScore2":2,)"
    R"("levelMasteryScore3":3})";

bool setUp() {
    engine::Log::setLevel(engine::LogLevel::Off);
    vimo_ObjectCsvData::SharedGameObjData()->initFromContent(
        "k,c,a\nA,1,vimo_red\nB,2,vimo_blue\nN,100,vimo_caiqiu\n");
    vimo_GridCsvData::SharedGridData()->initFromContent("k,a,h\nX,c,N\nH,h,Y\nG,g,N\n");
    vimo_ActionCsvData::SharedActionData()->initFromContent("k,a\nB,b\nT,t\n");
    return vimo_LevelJsonData::getInstance()->loadFromText(kGoodLevel, "good.json");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    if (!ready) std::abort();
    vimo_LevelJsonData* level = vimo_LevelJsonData::getInstance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (level->loadFromText(text, "fuzz.json")) {
        // An accepted board is one the board builder can lay out.
        const size_t cells = static_cast<size_t>(level->viewSize.width * level->viewSize.height);
        if (cells == 0 || cells > 81 || level->tileCodes.size() != cells ||
            level->pieceCodes.size() != cells || level->subjoinCodes.size() != cells)
            std::abort();
        level->loadFromText(kGoodLevel, "good.json");
    } else if (level->tileCodes.size() != 2 || level->pieceTargets.size() != 1) {
        std::abort();  // the previous level must stay in place
    }
    return 0;
}
