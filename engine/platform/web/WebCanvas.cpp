#include "engine/platform/web/WebCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
// Phones report up to 3 or 4 device pixels per CSS pixel; past 2 the picture gains little and every frame
// costs the square of it.
constexpr double kMaxPixelRatio = 2.0;
// A landscape window shows a portrait column at most this wide for its height (a tablet held upright).
constexpr float kWidestAspect = 3.0f / 4.0f;

// The canvas's place on the page, so that coordinates of events aimed at the window read as the canvas's.
EM_JS(void, vimoCanvasOrigin, (double* x, double* y), {
    var r = Module['canvas'].getBoundingClientRect();
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});

EM_JS(void, vimoPlaceCanvas, (double cssWidth, double cssHeight), {
    var c = Module['canvas'];
    c.style.width = cssWidth + 'px';
    c.style.height = cssHeight + 'px';
});

}  // namespace

struct WebCanvas::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer;
    bool pageResized = false;
    bool mouseDown = false;
    long touchId = -1;  // the one finger the game follows; -1 when none is down
    double cssWidth = 1, cssHeight = 1;

    ~Impl() {
        emscripten_html5_remove_all_event_listeners();
        Director& d = Director::instance();
        if (renderer && d.getRenderer() == renderer.get()) d.setRenderer(nullptr);
        renderer.reset();
        if (context) emscripten_webgl_destroy_context(context);
    }

    // CSS pixels of the canvas to a world point: the Director works in drawing-buffer pixels.
    Vec2 toWorld(double cssX, double cssY) const {
        Size px = Director::instance().getFrameSize();
        Vec2 pixel{float(cssX * px.width / std::max(cssWidth, 1.0)),
                   float(cssY * px.height / std::max(cssHeight, 1.0))};
        return Director::instance().pixelToWorld(pixel);
    }

    Vec2 fromClient(double clientX, double clientY) const {
        double left = 0, top = 0;
        vimoCanvasOrigin(&left, &top);
        return toWorld(clientX - left, clientY - top);
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        Impl& m = *static_cast<Impl*>(data);
        Director& d = Director::instance();
        Vec2 p = m.fromClient(e->clientX, e->clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button != 0 || m.mouseDown || m.touchId >= 0) return EM_FALSE;
                m.mouseDown = true;
                d.queueTouchBegan(p);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (!m.mouseDown) return EM_FALSE;
                d.queueTouchMoved(p);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0 || !m.mouseDown) return EM_FALSE;
                m.mouseDown = false;
                d.queueTouchEnded(p);
                return EM_TRUE;
            default:
                return EM_FALSE;
        }
    }

    // Single touch, as on the phone: the first finger down is the touch; other fingers are ignored.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        Impl& m = *static_cast<Impl*>(data);
        Director& d = Director::instance();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            Vec2 p = m.fromClient(t.clientX, t.clientY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (m.touchId >= 0 || m.mouseDown) continue;
                m.touchId = t.identifier;
                d.queueTouchBegan(p);
            } else if (t.identifier == m.touchId) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    d.queueTouchMoved(p);
                } else {
                    // A cancelled touch (the browser took the gesture) ends where it was.
                    m.touchId = -1;
                    d.queueTouchEnded(p);
                }
            }
        }
        // Handled here: no scrolling, no zoom, and no mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* data) {
        Impl& m = *static_cast<Impl*>(data);
        if (e->repeat) return EM_FALSE;
        if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0 ||
            std::strcmp(e->key, "GoBack") == 0) {
            Director::instance().queueBackKey();
            return EM_TRUE;
        }
        if (std::strcmp(e->key, "F3") == 0 && m.renderer) {
            m.renderer->setDebugOverlay(!m.renderer->isDebugOverlayOn());
            return EM_TRUE;
        }
        return EM_FALSE;
    }

    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* data) {
        static_cast<Impl*>(data)->pageResized = true;
        return EM_FALSE;
    }
};

WebCanvas::WebCanvas() : impl_(std::make_unique<Impl>()) {}

WebCanvas::~WebCanvas() = default;

Size WebCanvas::canvasCssSize(Size page) {
    float w = std::max(page.width, 1.0f), h = std::max(page.height, 1.0f);
    return {std::min(w, std::floor(h * kWidestAspect)), h};
}

bool WebCanvas::init() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_TRUE;  // clipping nodes draw their masks into it
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The frame stays readable after the browser showed it, for the script's screenshots.
    attrs.preserveDrawingBuffer = EM_TRUE;
    impl_->context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (impl_->context <= 0) {
        LOG_ERROR("platform: the browser gives no WebGL 1 context (%d)", int(impl_->context));
        return false;
    }
    emscripten_webgl_make_context_current(impl_->context);
    impl_->renderer = GlRenderer::create();
    if (!impl_->renderer) return false;
    resize();
    Director::instance().setRenderer(impl_->renderer.get());

    void* m = impl_.get();
    emscripten_set_mousedown_callback(kCanvas, m, EM_TRUE, &Impl::onMouse);
    // A drag that leaves the canvas still belongs to the touch until the button comes up.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_TRUE, &Impl::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_TRUE, &Impl::onMouse);
    emscripten_set_touchstart_callback(kCanvas, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchmove_callback(kCanvas, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchend_callback(kCanvas, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchcancel_callback(kCanvas, m, EM_TRUE, &Impl::onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_TRUE, &Impl::onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_FALSE, &Impl::onResize);
    return true;
}

void WebCanvas::followPage() {
    if (!impl_->pageResized) return;
    impl_->pageResized = false;
    resize();
}

void WebCanvas::resize() {
    int pageW = EM_ASM_INT({ return window.innerWidth; });
    int pageH = EM_ASM_INT({ return window.innerHeight; });
    Size css = canvasCssSize(Size(float(pageW), float(pageH)));
    double ratio = std::min(std::max(emscripten_get_device_pixel_ratio(), 1.0), kMaxPixelRatio);
    int pixelsW = std::max(1, int(std::lround(css.width * ratio)));
    int pixelsH = std::max(1, int(std::lround(css.height * ratio)));
    impl_->cssWidth = css.width;
    impl_->cssHeight = css.height;
    vimoPlaceCanvas(css.width, css.height);
    emscripten_set_canvas_element_size(kCanvas, pixelsW, pixelsH);
    Director::instance().setFrameSize(Size(float(pixelsW), float(pixelsH)));
}

}  // namespace engine
