/*
 * Turns the bytes of a WAV or OGG Vorbis file into 16-bit samples with their channel count and
 * rate. The leading bytes choose the parser, and each parser finishes its checks before it writes
 * the result, so a failed call leaves the output as it was and sets only the error text.
 */
#include "engine/platform/web/SoundDecoder.h"

#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

// Built byte by byte, so neither alignment nor the machine's byte order matters. Each byte is
// widened to unsigned first, since a top byte of 128 or more would overflow a signed int when
// shifted by 24.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool startsWith(const std::vector<uint8_t>& f, size_t at, const char* tag) {
    size_t n = std::strlen(tag);
    // The length test comes first and keeps memcmp inside the file.
    return f.size() >= at + n && std::memcmp(f.data() + at, tag, n) == 0;
}

bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

}  // namespace

bool SoundDecoder::decode(const std::vector<uint8_t>& file, DecodedSound& out, std::string& error) {
    if (startsWith(file, 0, "RIFF") && startsWith(file, 8, "WAVE")) return decodeWav(file, out, error);
    if (startsWith(file, 0, "OggS")) return decodeOgg(file, out, error);
    return fail(error, "neither WAV nor OGG");
}

bool SoundDecoder::decodeWav(const std::vector<uint8_t>& file, DecodedSound& out, std::string& error) {
    if (!startsWith(file, 0, "RIFF") || !startsWith(file, 8, "WAVE")) return fail(error, "not a WAV file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    // Chunks follow one another, each padded to an even length; unknown ones (LIST, fact) are skipped.
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint8_t* chunk = file.data() + at;
        size_t size = le32(chunk + 4);
        size_t body = at + 8;
        // The loop condition guarantees that body is at most the file size, so this subtraction
        // cannot wrap.
        if (size > file.size() - body)
            size = file.size() - body;  // a truncated last chunk keeps what is there
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The last field read, bits, ends at byte 16 of the chunk.
            if (size < 16) return fail(error, "WAV format chunk too short");
            format = le16(file.data() + body);
            channels = le16(file.data() + body + 2);
            rate = int(le32(file.data() + body + 4));
            bits = le16(file.data() + body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = file.data() + body;
            dataBytes = size;
        }
        // An odd size skips one pad byte: a body at 44 with 5 bytes puts the next chunk at 50.
        at = body + size + (size & 1);
    }
    // Checked only after the walk, so the format and data chunks may come in either order.
    if (!format) return fail(error, "WAV without a format chunk");
    if (!data) return fail(error, "WAV without samples");
    if (format != 1) return fail(error, "WAV is not PCM");
    if (channels != 1 && channels != 2) return fail(error, "WAV is neither mono nor stereo");
    if (bits != 8 && bits != 16) return fail(error, "WAV samples are neither 8 nor 16 bits");
    // A stored rate of 2^31 or more turns negative as an int and is caught by the first test.
    if (rate <= 0 || rate > 384000) return fail(error, "WAV sample rate out of range");
    size_t count = dataBytes / size_t(bits / 8);
    // Drops an incomplete last frame: 7 bytes of 16-bit stereo give 3 samples, of which 2 are
    // kept.
    count -= count % size_t(channels);
    out.samples.resize(count);
    // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < count; ++i)
        out.samples[i] = bits == 16 ? int16_t(le16(data + 2 * i)) : int16_t((int(data[i]) - 128) << 8);
    out.channels = channels;
    out.sampleRate = rate;
    return true;
}

bool SoundDecoder::decodeOgg(const std::vector<uint8_t>& file, DecodedSound& out, std::string& error) {
    // stb_vorbis takes the length as an int.
    if (file.size() > size_t(0x7fffffff)) return fail(error, "OGG too large");
    int channels = 0, rate = 0;
    short* samples = nullptr;
    int frames = stb_vorbis_decode_memory(file.data(), int(file.size()), &channels, &rate, &samples);
    if (frames < 0 || !samples) {
        std::free(samples);
        return fail(error, "not a readable OGG Vorbis stream");
    }
    if (channels != 1 && channels != 2) {
        std::free(samples);
        return fail(error, "OGG is neither mono nor stereo");
    }
    // The frame count is per channel, so 1000 stereo frames are 2000 values. They are copied
    // because stb_vorbis allocates its array with malloc and leaves freeing it to the caller.
    out.samples.assign(samples, samples + size_t(frames) * size_t(channels));
    std::free(samples);
    out.channels = channels;
    out.sampleRate = rate;
    return true;
}

}  // namespace engine
