#pragma once

#include <cstdint>

// The special a piece carries. Values are stored and compared as integers by the match engine.
enum class SkillType : int32_t {
    Normal = 1,  // ordinary piece
    H = 2,       // clears its row
    V = 3,       // clears its column
    HV = 4,      // clears its row and column
    Caiqiu = 5,  // colour ball
    Bomb = 6,    // clears an area
    X = 7,       // clears both diagonals
};

// The charge a piece carries.
enum class ActionType : int32_t {
    None = 1,
    Jiashi = 2,  // adds time when set off
    Zhadan = 3,  // bomb: sets off the 3 x 3 square around the piece
};

// The four props of the props bar.
enum class PropsSpriteType : int32_t {
    Danxiao = 1,     // one piece
    Fanwei = 2,      // a 3 x 3 area
    Shuxiao = 3,     // one column
    Tongsexiao = 4,  // every piece of one colour
};

// A field with the game's accessor pair: getName() / setName(value).
#define VIMO_PROPERTY(Type, Name, Init) \
public:                                 \
    Type get##Name() const {            \
        return m_##Name;                \
    }                                   \
    void set##Name(Type value) {        \
        m_##Name = value;               \
    }                                   \
                                        \
private:                                \
    Type m_##Name = Init;
