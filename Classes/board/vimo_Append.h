#pragma once

#include <string>

#include "board/vimo_Enums.h"
#include "data/Subjoin.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Node.h"

class vimo_Map;

// An overlay above a piece ("subjoin"): holds the piece in place or keeps it from being swapped until
// it is struck; a struck overlay may leave a weaker one in its place.
class vimo_Append : public engine::Node {
public:
    static constexpr int kArmatureTag = 1;
    static constexpr int kBoardZ = 2000001;

    // Only for overlay codes other than "@" (no overlay).
    static engine::RefPtr<vimo_Append> create(int row, int col, const std::string& code);

    void SetMapLayer(vimo_Map* map);
    vimo_Map* getMap() const { return map; }

    // Strikes the overlay: its successor (column 8) or nothing takes its place on the first frame event.
    void RemoveAppend();

    const Subjoin& getKind() const { return kind; }
    engine::Armature* getArmature() const { return armature; }
    bool getReplaced() const { return replaced; }

    VIMO_PROPERTY(int32_t, Row, 0)
    VIMO_PROPERTY(int32_t, Col, 0)
    VIMO_PROPERTY(bool, IsRemoveing, false)
    VIMO_PROPERTY(float, SubjoinScale, 1.0f)

public:
    ~vimo_Append() override;

private:
    vimo_Append() = default;
    bool init(int row, int col, const std::string& code);
    void onStruckEvent();

    vimo_Map* map = nullptr;
    engine::Armature* armature = nullptr;
    Subjoin kind;
    bool replaced = false;
};
