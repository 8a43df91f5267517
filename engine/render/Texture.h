#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/PixelRect.h"

namespace engine {

// A picture in memory. Pixels are decoded on the CPU (RGBA, straight alpha, top row first) so that its
// size is known without GL; the GL renderer uploads it on first use. A render target has no CPU pixels:
// its content lives only in GL, bottom row first (GL's framebuffer order).
class Texture : public Ref {
public:
    // Takes the RGBA bytes (width * height * 4, top row first).
    static RefPtr<Texture> createFromPixels(int width, int height, std::vector<uint8_t> rgba);
    // Decodes PNG or JPEG bytes; null when they are not a picture.
    static RefPtr<Texture> createFromEncoded(const std::string& bytes);
    // A process that never draws (the simulator) reads only a picture's size: pictures made from encoded
    // bytes then keep no pixels (they are never drawn, nor copied onto a shared page).
    static void setPixelsNeeded(bool needed);
    static RefPtr<Texture> createRenderTarget(int width, int height);
    // A transparent shared page that small pictures are copied into (see TextureAtlas).
    static RefPtr<Texture> createAtlasPage(int width, int height);
    ~Texture() override;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // One pixel is one design point.
    Size getContentSize() const { return {float(width_), float(height_)}; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Every pixel fully opaque (a photo-like background): it may be drawn without blending.
    bool isOpaque() const { return opaque_; }
    // Render targets hold premultiplied colour; pictures straight alpha.
    bool hasPremultipliedAlpha() const { return renderTarget_; }
    // Linear filtering (default) or nearest.
    bool isSmooth() const { return smooth_; }
    void setSmooth(bool s);
    const std::string& path() const { return path_; }
    // Changes whenever what the texture shows may have changed (drawn into, a picture joined its page, its
    // filtering changed); never the same for two textures, so a frame can tell it drew the same pixels.
    uint64_t contentVersion() const { return version_; }
    void markContentChanged();
    // The last change reached only `part` of the picture (in its pixels, as texture coordinates count
    // them: x = u * width, y = v * height), the rest holding what it held.
    void limitLastChange(const PixelRect& part);
    // Whether the picture differs from what it showed at version `since` only inside `part` (empty when
    // it is the same picture): what the changes since reached, as far as the last few are remembered
    // (several pictures joining a shared page in one frame); false when that is not known.
    bool changedOnlyWithin(uint64_t since, PixelRect& part) const;
    // Where the picture shows anything (in its pixels, as texture coordinates count them): outside it
    // every pixel is transparent black, so laying the picture there leaves the target as it was. The
    // whole picture unless whoever drew it said less (limitShownPart, after the change); any later
    // change forgets it.
    PixelRect shownPart() const;
    void limitShownPart(const PixelRect& part);
    void setPath(const std::string& p) { path_ = p; }

    // ---- pixels kept on the CPU only until GL has them: a picture decoded from a file can be decoded
    // again when a new GL context needs it (the old one was lost), so its copy goes once it is uploaded
    // or copied onto a shared page
    void setSourceFile(const std::string& path) { sourceFile_ = path; }
    bool hasSourceFile() const { return !sourceFile_.empty(); }
    bool canDropPixels() const { return atlasPage_ || (!sourceFile_.empty() && !renderTarget_); }
    void dropPixels();
    // Decodes the picture again from its file when its pixels were dropped (a page: every picture on it);
    // false when it cannot.
    bool restorePixels();

    // ---- shared page: a picture copied onto a page draws from there, so it batches with its neighbours
    Texture* atlasPage() const { return page_.get(); }
    bool isAtlasPage() const { return atlasPage_; }
    int pageX() const { return pageX_; }
    int pageY() const { return pageY_; }
    void placeOnPage(RefPtr<Texture> page, int x, int y);
    // A page grows downwards as its shelves need; the new rows start clear and its pictures keep their
    // places (their texture coordinates are mapped to the page's height as they are drawn). Once GL
    // holds the page, the GL renderer grows its copy there (gpuRows).
    void growPage(int rows);
    // Maps a texture coordinate of this picture (0..1) to the same point on its page.
    void mapToPage(float& u, float& v) const {
        u = (float(pageX_) + u * float(width_)) / float(page_->width_);
        v = (float(pageY_) + v * float(height_)) / float(page_->height_);
    }
    // Copies a picture onto this page with its cell's top-left at (cellX, cellY), its border pixels
    // repeated `edge` times around it. Before the page is uploaded its rows change and are uploaded
    // whole; after, its pixels are gone and the cell waits as a piece of its own (pendingCells).
    void putOnPage(const Texture& picture, int cellX, int cellY, int edge);
    int changedRowsBegin() const { return changedBegin_; }
    int changedRowsEnd() const { return changedEnd_; }
    void forgetChangedRows() { changedBegin_ = changedEnd_ = 0; }
    struct PageCell {
        int x = 0, y = 0, width = 0, height = 0;  // the cell, edges included
        std::vector<uint8_t> rgba;                // its pixels, top row first
    };
    std::vector<PageCell>& pendingCells() { return pendingCells_; }

    // ---- a render target's content lives only in GL: what drew it is kept so that a new context (the
    // old one was lost) can be given the same picture again
    using Redraw = std::function<void(Texture& target)>;
    void setRedraw(Redraw redraw) { redraw_ = std::move(redraw); }
    // Draws every live render target again into the current renderer; answers how many.
    static int redrawRenderTargets();

    // ---- GL side, managed by the GL renderer
    unsigned gpuName() const { return gpuName_; }
    uint64_t gpuGeneration() const { return gpuGeneration_; }
    bool gpuParamsDirty() const { return paramsDirty_; }
    void setGpu(unsigned name, uint64_t generation) {
        gpuName_ = name;
        gpuGeneration_ = generation;
        paramsDirty_ = false;
    }
    // The rows the GL texture was made with: fewer than the picture's once a page grew after upload.
    int gpuRows() const { return gpuRows_; }
    void setGpuRows(int rows) { gpuRows_ = rows; }
    // Set by the GL renderer: frees a GL texture name while its context lives.
    using GpuDeleter = void (*)(unsigned name, uint64_t generation);
    static void setGpuDeleter(GpuDeleter d);

private:
    Texture();
    uint64_t version_ = 0;
    // The last changes, oldest first: the version before each and what it reached.
    struct Change {
        uint64_t from = 0;
        PixelRect part;
    };
    std::vector<Change> changes_;
    bool shownLimited_ = false;
    PixelRect shownPart_;  // while shownLimited_
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool renderTarget_ = false;
    bool opaque_ = false;
    bool smooth_ = true;
    bool paramsDirty_ = false;
    std::string path_;
    std::string sourceFile_;
    unsigned gpuName_ = 0;
    uint64_t gpuGeneration_ = 0;
    int gpuRows_ = 0;
    RefPtr<Texture> page_;
    int pageX_ = 0, pageY_ = 0;
    bool atlasPage_ = false;
    int changedBegin_ = 0, changedEnd_ = 0;
    // What a page holds, to be put together again: each picture's file, or its pixels when it has none.
    struct Placed {
        int x, y, edge, width, height;
        std::string sourceFile;
        std::vector<uint8_t> rgba;
    };
    std::vector<Placed> placed_;
    std::vector<PageCell> pendingCells_;
    void markPageRowsChanged(int begin, int end);
    Redraw redraw_;
};

}  // namespace engine
