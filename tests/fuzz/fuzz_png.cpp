// Picture decoding on arbitrary bytes (PNG, JPEG and what else stb_image reads): a decoded picture has
// the pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    auto texture = engine::Texture::createFromEncoded(std::string(reinterpret_cast<const char*>(data), size));
    if (texture &&
        texture->pixels().size() != size_t(texture->pixelsWide()) * size_t(texture->pixelsHigh()) * 4)
        std::abort();
    return 0;
}
