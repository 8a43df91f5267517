#pragma once

#include <string>

#include "board/vimo_Enums.h"

// What the gift box's two choices mean on the board: which colour of piece a gift goes to, and which
// special it makes.
class vimo_GiftRules {
public:
    // 0..5 name the colours "A".."F"; any other value matches no piece ("").
    static std::string colourKey(int condType) {
        if (condType < 0 || condType > 5) return "";
        return std::string(1, static_cast<char>('A' + condType));
    }
    // 1 row, 2 column, 3 diagonal special, 4 colour ball; anything else leaves the piece ordinary.
    static SkillType skillOf(int giftKind) {
        switch (giftKind) {
            case 1:
                return SkillType::H;
            case 2:
                return SkillType::V;
            case 3:
                return SkillType::X;
            case 4:
                return SkillType::Caiqiu;
            default:
                return SkillType::Normal;
        }
    }
};
