#pragma once

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/Files.h"

namespace goldentest {

// Pictures rendered offscreen (SDL's offscreen driver on Mesa) and compared with the committed ones in
// tests/golden/expected. To accept new pictures after a deliberate change in drawing, run the suite with
// VIMO_UPDATE_GOLDEN=1 and look at the PNGs before committing them. A failing comparison leaves the
// rendered picture in <build>/golden/<name>.png.
class GoldenTest : public ::testing::Test {
protected:
    static constexpr int kSize = 256;
    // The shared surface holds the largest frame a test draws: the design canvas, a 9:19.5 phone
    // (720 x 1560) and a 3:4 tablet (960 x 1280). A smaller frame is drawn and read in its lower-left part.
    static constexpr int kSurfaceWidth = 960;
    static constexpr int kSurfaceHeight = 1560;

    static void SetUpTestSuite() {
        if (!platform() && !triedPlatform()) {
            triedPlatform() = true;
            platform() = engine::SdlPlatform::createOffscreen(kSurfaceWidth, kSurfaceHeight);
            pinGlDriver();
        }
    }

    void SetUp() override {
        if (!platform())
            GTEST_SKIP() << "no OpenGL ES 2 offscreen context (SDL offscreen driver with Mesa EGL)";
        engine::Director::reset();
        engine::Director::instance().setRenderer(platform()->renderer());
        engine::Files::instance().setAssetRoot(VIMO_TEST_DATA "/data");
        engine::TextureCache::instance().removeAll();
    }

    void TearDown() override {
        if (platform()) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the renderer left a GL error";
        }
        engine::Director::reset();
        engine::TextureCache::instance().removeAll();
    }

    // Keeps Mesa's libraries mapped to the end: SDL unloads them when its last GL window closes, and the
    // driver's own bookkeeping would then show up as leaks of unknown origin under the leak checker.
    static void pinGlDriver() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                std::string name = info->dlpi_name ? info->dlpi_name : "";
                for (const char* part : {"dri", "EGL", "GLES", "gallium", "glapi", "LLVM", "gbm"}) {
                    if (name.find(part) != std::string::npos) {
                        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                        break;
                    }
                }
                return 0;
            },
            nullptr);
    }

public:
    // Shared by every test; closed by GoldenEnvironment before the program's statics go away.
    static std::unique_ptr<engine::SdlPlatform>& platform() {
        static std::unique_ptr<engine::SdlPlatform> p;
        return p;
    }
    static bool& triedPlatform() {
        static bool tried = false;
        return tried;
    }

protected:
    engine::Renderer& renderer() { return *platform()->renderer(); }

    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // top row first
        const uint8_t* at(int x, int yFromBottom) const {
            return &rgba[(size_t(height - 1 - yFromBottom) * size_t(width) + size_t(x)) * 4];
        }
    };

    // Draws the node as one frame of kSize x kSize points on black and reads it back.
    Image render(engine::Node* root) {
        engine::Renderer& r = renderer();
        r.beginFrame({float(kSize), float(kSize)}, {float(kSize), float(kSize)});
        root->visit(r, engine::Affine::identity(), engine::DrawState{});
        Image img = readOpaqueFrame();
        r.endFrame();
        return img;
    }

    // Runs one frame of the running scene through the Director, drawn whether or not anything changed,
    // and reads the frame back (opaque, as the window shows it).
    Image drawFrameAndRead() {
        engine::Director& d = engine::Director::instance();
        d.requestDraw();
        d.drawFrame(1.0f / 60);
        return readOpaqueFrame();
    }

    // The current target's pixels, made opaque as the window shows them (render targets keep alpha).
    Image readOpaqueFrame() {
        Image img;
        img.rgba = renderer().readPixels(img.width, img.height);
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return img;
    }

    // The largest difference of one channel between two pictures of the same size.
    static int worstDifference(const Image& a, const Image& b) {
        EXPECT_EQ(a.rgba.size(), b.rgba.size()) << "pictures of different sizes";
        int worst = 0;
        for (size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i)
            worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
        return worst;
    }

    // Pixel colour at a point of the frame (y from the bottom), for checks that say what the picture means.
    static void expectPixel(const Image& img, int x, int y, int r, int g, int b, int tolerance = 12) {
        const uint8_t* p = img.at(x, y);
        EXPECT_NEAR(p[0], r, tolerance) << "red at (" << x << ", " << y << ")";
        EXPECT_NEAR(p[1], g, tolerance) << "green at (" << x << ", " << y << ")";
        EXPECT_NEAR(p[2], b, tolerance) << "blue at (" << x << ", " << y << ")";
    }

    // Compares with expected/<name>.png: a pixel differs when a channel is off by more than 24; at most
    // 0.2% of the pixels may differ (edges rasterise slightly differently across Mesa versions).
    static void expectMatchesGolden(const Image& img, const std::string& name) {
        std::string expectedPath = std::string(VIMO_TEST_DATA) + "/expected/" + name + ".png";
        if (const char* update = std::getenv("VIMO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            ASSERT_TRUE(write(img, expectedPath)) << "cannot write " << expectedPath;
            std::cout << "updated " << expectedPath << "\n";
            return;
        }
        int w = 0, h = 0, n = 0;
        stbi_uc* expected = stbi_load(expectedPath.c_str(), &w, &h, &n, 4);
        std::string actualPath = std::string(VIMO_BUILD_DIR) + "/golden/" + name + ".png";
        if (!expected) {
            write(img, actualPath);
            FAIL() << "no expected picture " << expectedPath << " (rendered one: " << actualPath
                   << "; run with VIMO_UPDATE_GOLDEN=1 to accept it)";
        }
        std::vector<uint8_t> want(expected, expected + size_t(w) * size_t(h) * 4);
        stbi_image_free(expected);
        ASSERT_EQ(w, img.width);
        ASSERT_EQ(h, img.height);
        size_t differing = 0;
        for (size_t i = 0; i < want.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(int(want[i + c]) - int(img.rgba[i + c])) > 24) {
                    ++differing;
                    break;
                }
            }
        }
        size_t allowed = size_t(w) * size_t(h) / 500;
        if (differing > allowed) write(img, actualPath);
        EXPECT_LE(differing, allowed)
            << name << ": " << differing << " pixels differ; rendered picture in " << actualPath;
    }

    static bool write(const Image& img, const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
    }
};

}  // namespace goldentest
