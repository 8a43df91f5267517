// The browser's sound decoder (OpenAL there plays raw samples only): every sound the game ships decodes,
// and files it cannot play are refused with a reason instead of being read past their end.

#include "engine/platform/web/SoundDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using engine::DecodedSound;
using engine::SoundDecoder;

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
// One byte at a time: GCC 12 takes an insert into an empty vector for an overflow at -O2.
void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A WAV file of the given format with `data` as its sample bytes, and an odd-sized chunk before the
// samples that a reader must step over with its padding byte.
std::vector<uint8_t> wav(unsigned format, unsigned channels, uint32_t rate, unsigned bits,
                         const std::vector<uint8_t>& data, bool withFmt = true) {
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 0);  // readers do not trust it; neither does ours
    putTag(b, "WAVE");
    if (withFmt) {
        putTag(b, "fmt ");
        put32(b, 16);
        put16(b, format);
        put16(b, channels);
        put32(b, rate);
        put32(b, rate * channels * bits / 8);
        put16(b, channels * bits / 8);
        put16(b, bits);
    }
    putTag(b, "LIST");
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // three bytes and the pad
    putTag(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(SoundDecoderTest, EverySoundTheGameShipsDecodes) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VIMO_ASSETS)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        ++files;
        DecodedSound s;
        std::string error;
        ASSERT_TRUE(SoundDecoder::decode(readFile(entry.path()), s, error)) << entry.path() << ": " << error;
        EXPECT_TRUE(s.channels == 1 || s.channels == 2) << entry.path();
        EXPECT_GT(s.sampleRate, 0) << entry.path();
        EXPECT_GT(s.samples.size(), size_t(s.sampleRate) / 100) << entry.path() << " holds under 10 ms";
        EXPECT_EQ(s.samples.size() % size_t(s.channels), 0u) << entry.path();
    }
    EXPECT_GT(files, 0) << "no sounds found under " << VIMO_ASSETS;
}

TEST(SoundDecoderTest, PcmSamplesComeOutAsSigned16Bits) {
    struct Case {
        const char* name;
        unsigned channels, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"16-bit mono", 1, 16, {0x01, 0x00, 0xff, 0xff, 0x00, 0x80}, {1, -1, -32768}},
        {"8-bit mono is unsigned around 128", 1, 8, {128, 255, 0}, {0, 127 << 8, -32768}},
        {"16-bit stereo keeps its frames interleaved", 2, 16, {1, 0, 2, 0, 3, 0, 4, 0}, {1, 2, 3, 4}},
        {"a half frame at the end is dropped", 2, 16, {1, 0, 2, 0, 3, 0}, {1, 2}},
    };
    for (const Case& c : cases) {
        DecodedSound s;
        std::string error;
        ASSERT_TRUE(SoundDecoder::decode(wav(1, c.channels, 22050, c.bits, c.data), s, error))
            << c.name << error;
        EXPECT_EQ(s.samples, c.samples) << c.name;
        EXPECT_EQ(s.channels, int(c.channels)) << c.name;
        EXPECT_EQ(s.sampleRate, 22050) << c.name;
    }
}

TEST(SoundDecoderTest, FilesItCannotPlayAreRefusedWithTheReason) {
    std::vector<uint8_t> truncated = wav(1, 1, 22050, 16, {1, 0, 2, 0, 3, 0, 4, 0});
    truncated.resize(truncated.size() - 3);  // the data chunk says 8 bytes, 5 are there
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;  // empty: decodes
    };
    const Case cases[] = {
        {"empty", {}, "neither WAV nor OGG"},
        {"another format", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0}, "neither WAV nor OGG"},
        {"compressed WAV", wav(2, 1, 22050, 4, {1, 2, 3, 4}), "WAV is not PCM"},
        {"24-bit WAV", wav(1, 1, 22050, 24, {1, 2, 3}), "WAV samples are neither 8 nor 16 bits"},
        {"six channels", wav(1, 6, 22050, 16, {1, 0}), "WAV is neither mono nor stereo"},
        {"no rate", wav(1, 1, 0, 16, {1, 0}), "WAV sample rate out of range"},
        {"no format chunk", wav(1, 1, 22050, 16, {1, 0}, false), "WAV without a format chunk"},
        {"a truncated WAV keeps the whole samples there are", truncated, ""},
        {"OGG signature, no stream", {'O', 'g', 'g', 'S', 0, 2, 0, 0}, "not a readable OGG Vorbis stream"},
    };
    for (const Case& c : cases) {
        DecodedSound s;
        std::string error;
        bool ok = SoundDecoder::decode(c.file, s, error);
        if (!*c.reason) {
            EXPECT_TRUE(ok) << c.name << ": " << error;
            EXPECT_EQ(s.samples, (std::vector<int16_t>{1, 2})) << c.name;
            continue;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

}  // namespace
