#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Sound files to 16-bit PCM for the browser's OpenAL, which plays only raw samples: WAV (PCM of 8 or 16
// bits) read here, OGG Vorbis through stb_vorbis. Mono or stereo.
struct DecodedSound {
    std::vector<int16_t> samples;  // interleaved when stereo
    int channels = 0;
    int sampleRate = 0;
};

class SoundDecoder {
public:
    // Chooses by the file's own signature ("RIFF....WAVE" or "OggS"), not its name. False with a reason
    // for anything else, a truncated file, or a format the game does not ship.
    static bool decode(const std::vector<uint8_t>& file, DecodedSound& out, std::string& error);
    static bool decodeWav(const std::vector<uint8_t>& file, DecodedSound& out, std::string& error);
    static bool decodeOgg(const std::vector<uint8_t>& file, DecodedSound& out, std::string& error);
};

}  // namespace engine
