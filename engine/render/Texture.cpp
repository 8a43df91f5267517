#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {
Texture::GpuDeleter gDeleter = nullptr;
bool gPixelsNeeded = true;

// Render targets alive now, each drawn again when the GL context is made again.
std::unordered_set<Texture*>& liveTargets() {
    static std::unordered_set<Texture*> targets;
    return targets;
}
}  // namespace

RefPtr<Texture> Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
    auto t = RefPtr<Texture>::adopt(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->opaque_ = true;
    for (size_t i = 3; i < t->pixels_.size() && t->opaque_; i += 4) t->opaque_ = t->pixels_[i] == 255;
    return t;
}

void Texture::setPixelsNeeded(bool needed) {
    gPixelsNeeded = needed;
}

RefPtr<Texture> Texture::createFromEncoded(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0, channels = 0;
    // A damaged header can claim a picture of gigabytes; devices draw at most 4096 pixels a side anyway.
    constexpr int kMaxSide = 4096;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                               &channels) ||
        w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return nullptr;
    if (!gPixelsNeeded) {
        auto t = RefPtr<Texture>::adopt(new Texture());
        t->width_ = w;
        t->height_ = h;
        return t;
    }
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                          &w, &h, &channels, 4);
    if (!data) return nullptr;
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return createFromPixels(w, h, std::move(rgba));
}

RefPtr<Texture> Texture::createRenderTarget(int width, int height) {
    auto t = RefPtr<Texture>::adopt(new Texture());
    t->width_ = width > 0 ? width : 1;
    t->height_ = height > 0 ? height : 1;
    t->renderTarget_ = true;
    liveTargets().insert(t.get());
    return t;
}

RefPtr<Texture> Texture::createAtlasPage(int width, int height) {
    RefPtr<Texture> t =
        createFromPixels(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0));
    if (t) t->atlasPage_ = true;
    return t;
}

void Texture::placeOnPage(RefPtr<Texture> page, int x, int y) {
    page_ = std::move(page);
    pageX_ = x;
    pageY_ = y;
}

void Texture::markPageRowsChanged(int begin, int end) {
    begin = std::max(0, begin);
    end = std::min(height_, end);
    if (begin >= end) return;
    if (changedBegin_ == changedEnd_) {
        changedBegin_ = begin;
        changedEnd_ = end;
        return;
    }
    changedBegin_ = std::min(changedBegin_, begin);
    changedEnd_ = std::max(changedEnd_, end);
}

Texture::~Texture() {
    if (renderTarget_) liveTargets().erase(this);
    if (gpuName_ && gDeleter) gDeleter(gpuName_, gpuGeneration_);
}

void Texture::setSmooth(bool s) {
    if (s == smooth_) return;
    smooth_ = s;
    paramsDirty_ = true;
}

int Texture::redrawRenderTargets() {
    // A redraw may make or drop render targets of its own: walk a copy, kept alive for the walk.
    std::vector<RefPtr<Texture>> targets;
    for (Texture* t : liveTargets())
        if (t->redraw_) targets.emplace_back(t);
    for (const RefPtr<Texture>& t : targets) t->redraw_(*t);
    return int(targets.size());
}

void Texture::setGpuDeleter(GpuDeleter d) {
    gDeleter = d;
}

}  // namespace engine
