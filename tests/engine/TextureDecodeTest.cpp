#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace {

using engine::Texture;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string encodePng(int w, int h) {
    std::string out;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 128);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// A picture is decoded only when it is a PNG or JPEG of at most 4096 pixels a side; anything else is
// refused before the decoder allocates for it.
TEST(TextureDecode, OnlyPngAndJpegOfDrawableSizeAreDecoded) {
    auto small = Texture::createFromEncoded(encodePng(3, 2));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelsWide(), 3);
    EXPECT_EQ(small->pixelsHigh(), 2);
    EXPECT_EQ(small->pixels().size(), 3u * 2u * 4u);

    EXPECT_FALSE(Texture::createFromEncoded(encodePng(4097, 1))) << "wider than a device draws";
    // 44 bytes a fuzzer found: read as a TGA picture they decoded into megabytes, slowly.
    const std::string bomb = readFile(VIMO_TEST_DATA "/pictures/tga-bomb.bin");
    ASSERT_EQ(bomb.size(), 44u);
    EXPECT_FALSE(Texture::createFromEncoded(bomb));
    std::string png = encodePng(8, 8);
    EXPECT_FALSE(Texture::createFromEncoded(png.substr(0, png.size() / 2))) << "a cut PNG";
    EXPECT_FALSE(Texture::createFromEncoded(""));
    // 8 KB a fuzzer found: a chunk that claims 2 GB made the decoder ask for 2 GB before reading it.
    const std::string hugeChunk = readFile(VIMO_TEST_DATA "/pictures/png-huge-chunk.bin");
    ASSERT_FALSE(hugeChunk.empty());
    EXPECT_FALSE(Texture::createFromEncoded(hugeChunk));
}

}  // namespace
