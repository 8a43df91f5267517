#pragma once

#include <memory>

#include "engine/base/Geometry.h"

namespace engine {

class GlRenderer;

// The page's canvas as the game's screen: a WebGL 1 context with a stencil buffer (our GLES2 renderer
// draws on it), its size kept to the page, and the browser's mouse, touch and keys turned into the game's
// single touch and back key. One instance at a time; the browser calls it back between frames.
class WebCanvas {
public:
    WebCanvas();
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Makes the context and the renderer, attaches them to the Director, sizes the canvas and starts
    // listening to input. False (logged) when the browser gives no WebGL.
    bool init();
    // Resizes the canvas when the page changed size since the last call (rotation, a resized window).
    void followPage();

    // The canvas's size in CSS pixels for a page of that size: the whole page on a portrait phone, a
    // centred column no wider than a tablet's 3:4 in a landscape window, so that the screens keep a shape
    // they are laid out for.
    static Size canvasCssSize(Size page);

private:
    void resize();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
