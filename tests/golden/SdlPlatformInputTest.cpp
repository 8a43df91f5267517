/*
 * Pushes hand-built SDL mouse and key events into SDL's own queue and checks what comes out at the
 * engine's listeners. The input helpers only queue; nothing is seen until deliver() pumps the
 * queue and draws one frame. The listeners registered in SetUp write into seen and backs, which
 * the tests then compare with the expected sequence. The window-size test stands apart and needs
 * neither fixture nor window.
 */
#include <SDL2/SDL.h>

#include <vector>

#include "GoldenFixture.h"
#include "engine/runtime/KeyDispatcher.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace goldentest {
namespace {

using namespace engine;

// Window events as SDL delivers them, turned into the game's touch and back key. The offscreen window
// is 720 x 1280 pixels, so a window pixel (x, y) is the world point (x, 1280 - y).
class SdlPlatformInputTest : public GoldenTest {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the Director.
        if (IsSkipped()) return;
        Director& d = Director::instance();
        d.runWithScene(Scene::create().get());
        listener = TouchListener::create(0, true);
        listener->onBegan = [this](const Touch& t) {
            seen.push_back({'b', t.location});
            return true;
        };
        listener->onMoved = [this](const Touch& t) { seen.push_back({'m', t.location}); };
        listener->onEnded = [this](const Touch& t) { seen.push_back({'e', t.location}); };
        d.getTouchDispatcher().addListener(listener);
        keys = KeyListener::create();
        keys->onBack = [this] {
            ++backs;
            return true;
        };
        d.getKeyDispatcher().addListener(keys);
        // Drops whatever SDL queued up to now, so that the tests count only the events they push
        // themselves.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative value on error. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, int x, int y, bool held) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            // A motion event carries a mask of the held buttons, which is what tells a drag from
            // hovering.
            e.motion.x = x, e.motion.y = y, e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
            // For button events the state follows from the type; held is not read.
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        push(e);
    }
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.state = SDL_PRESSED;
        push(e);
    }
    void deliver() {
        EXPECT_TRUE(platform()->pumpEvents());
        Director::instance().drawFrame(1.0f / 60);
    }

    struct Seen {
        char phase;
        Vec2 at;
    };
    std::vector<Seen> seen;
    int backs = 0;
    RefPtr<TouchListener> listener;
    RefPtr<KeyListener> keys;
};

TEST_F(SdlPlatformInputTest, TheLeftMouseButtonIsTheSingleTouch) {
    mouse(SDL_MOUSEMOTION, 50, 50, false);  // hovering is not touching
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200, true);
    mouse(SDL_MOUSEMOTION, 120, 220, true);
    mouse(SDL_MOUSEBUTTONUP, 130, 230, false);
    mouse(SDL_MOUSEMOTION, 140, 240, false);
    deliver();
    // Five events go in and three touches come out: the motions before the press and after the
    // release leave no record. The y values are flipped, so the press at 200 arrives as 1280 - 200
    // = 1080. ASSERT keeps the indexing below within the vector.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[0].at, Vec2(100, 1080));
    EXPECT_EQ(seen[1].phase, 'm');
    EXPECT_EQ(seen[1].at, Vec2(120, 1060));
    EXPECT_EQ(seen[2].phase, 'e');
    EXPECT_EQ(seen[2].at, Vec2(130, 1050));
}

TEST_F(SdlPlatformInputTest, EscapeAndBackspaceAreTheBackKey) {
    key(SDLK_ESCAPE);
    key(SDLK_a);
    key(SDLK_BACKSPACE);
    deliver();
    // Three keys were pressed; the letter between the two back keys must not count.
    EXPECT_EQ(backs, 2);
}

TEST(SdlPlatformWindowSize, ParsesWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    for (Case c : {Case{"405x720", true, 405, 720}, Case{"1080x1920", true, 1080, 1920},
                   Case{"405", false, 0, 0}, Case{"0x720", false, 0, 0}, Case{"405x720x3", false, 0, 0},
                   Case{"axb", false, 0, 0}, Case{"-5x10", false, 0, 0}}) {
        int w = 0, h = 0;
        EXPECT_EQ(SdlPlatform::parseWindowSize(c.text, w, h), c.ok) << c.text;
        // Refused texts are checked for the refusal alone; what they leave in w and h is not
        // tested.
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.text;
            EXPECT_EQ(h, c.h) << c.text;
        }
    }
}

}  // namespace
}  // namespace goldentest
