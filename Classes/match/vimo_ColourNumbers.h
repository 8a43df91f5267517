#pragma once

#include <array>
#include <cstdint>
#include <string>

// Numbers the colour texts of piece kinds as they are met: two pieces are of one colour exactly when
// their kinds' colour texts are equal, so equal texts get one number and different texts different
// ones. The per-frame scans compare the colours of neighbouring pieces many times; a number compares in
// one step where two texts need a length test and a library call. A board holds at most 81 pieces, so
// at most 81 colours; a text a full table cannot number gets kNone.
class vimo_ColourNumbers {
public:
    static constexpr int kMaxColours = 81;
    static constexpr int8_t kNone = -1;

    void clear() { count = 0; }
    int8_t numberOf(const std::string& text);

private:
    // A text of up to seven bytes packed with its length into one number; longer texts are kLong and
    // compared as texts.
    static constexpr uint64_t kLong = ~uint64_t{0};
    static uint64_t pack(const std::string& text);

    std::array<uint64_t, kMaxColours> packed{};
    std::array<const std::string*, kMaxColours> texts{};
    int count = 0;
};
