#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_set>

#include "engine/storage/Files.h"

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

namespace {

// The PNG decoder trusts each chunk's stated length and grows its buffer to it before reading: a damaged
// file of a few bytes can ask for gigabytes. A PNG whose chunks do not all lie inside the file is refused.
bool pngChunksInside(const std::string& bytes) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) return true;  // not a PNG: JPEG
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
        const uint64_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        if (length > bytes.size() - at - 12) return false;
        if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

}  // namespace

RefPtr<Texture> Texture::createFromEncoded(const std::string& bytes) {
    if (bytes.empty() || !pngChunksInside(bytes)) return nullptr;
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

void Texture::growPage(int rows) {
    if (!atlasPage_ || rows <= height_) return;
    if (!pixels_.empty()) pixels_.resize(size_t(width_) * size_t(rows) * 4, 0);
    height_ = rows;
}

void Texture::markPageRowsChanged(int begin, int end) {
    begin = std::max(0, begin);
    end = std::min(height_, end);
    if (begin >= end) return;
    // Equal ends mean nothing is pending. Otherwise one range covers both: 10 to 20 plus 40 to 50
    // becomes 10 to 50, gap included.
    if (changedBegin_ == changedEnd_) {
        changedBegin_ = begin;
        changedEnd_ = end;
        return;
    }
    changedBegin_ = std::min(changedBegin_, begin);
    changedEnd_ = std::max(changedEnd_, end);
}

namespace {
// Writes a picture (w x h, top row first) into a buffer of `stride` pixels a row at (cellX, cellY), its
// border pixels repeated `edge` times around it.
void writeCell(uint8_t* dst, int stride, int cellX, int cellY, const uint8_t* src, int w, int h, int edge) {
    for (int ry = -edge; ry < h + edge; ++ry) {
        int sy = std::clamp(ry, 0, h - 1);
        const uint8_t* srcRow = src + size_t(sy) * size_t(w) * 4;
        uint8_t* dstRow = dst + (size_t(cellY + edge + ry) * size_t(stride) + size_t(cellX)) * 4;
        for (int e = 0; e < edge; ++e) {
            std::memcpy(dstRow + size_t(e) * 4, srcRow, 4);
            std::memcpy(dstRow + size_t(edge + w + e) * 4, srcRow + size_t(w - 1) * 4, 4);
        }
        std::memcpy(dstRow + size_t(edge) * 4, srcRow, size_t(w) * 4);
    }
}

std::vector<uint8_t> decodeFile(const std::string& path, int width, int height) {
    std::string bytes = Files::instance().readAll(path);
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = bytes.empty() ? nullptr
                                  : stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                          int(bytes.size()), &w, &h, &channels, 4);
    std::vector<uint8_t> rgba;
    if (data && w == width && h == height) rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    if (data) stbi_image_free(data);
    return rgba;
}
}  // namespace

void Texture::putOnPage(const Texture& picture, int cellX, int cellY, int edge) {
    int w = picture.pixelsWide(), h = picture.pixelsHigh();
    if (picture.pixels().empty()) return;
    Placed record{cellX, cellY, edge, w, h, picture.sourceFile_, {}};
    if (record.sourceFile.empty()) record.rgba = picture.pixels();
    placed_.push_back(std::move(record));
    markContentChanged();
    // The rest of the page holds what it held: shapes showing other pictures on it are unchanged.
    limitLastChange({cellX, cellY, cellX + w + 2 * edge, cellY + h + 2 * edge});
    if (!pixels_.empty()) {
        writeCell(pixels_.data(), width_, cellX, cellY, picture.pixels().data(), w, h, edge);
        markPageRowsChanged(cellY, cellY + h + 2 * edge);
        return;
    }
    PageCell cell{cellX, cellY, w + 2 * edge, h + 2 * edge, {}};
    cell.rgba.resize(size_t(cell.width) * size_t(cell.height) * 4);
    writeCell(cell.rgba.data(), cell.width, 0, 0, picture.pixels().data(), w, h, edge);
    pendingCells_.push_back(std::move(cell));
}

namespace {
// Pictures may be decoded away from the game thread.
std::atomic<uint64_t> gNextContentVersion{1};
}  // namespace

Texture::Texture() : version_(gNextContentVersion.fetch_add(1, std::memory_order_relaxed)) {}

namespace {
// Changes remembered per picture: a frame's worth of pictures joining a shared page at once.
constexpr size_t kChangesKept = 32;
}  // namespace

void Texture::markContentChanged() {
    if (changes_.size() == kChangesKept) changes_.erase(changes_.begin());
    changes_.push_back({version_, {0, 0, width_, height_}});
    version_ = gNextContentVersion.fetch_add(1, std::memory_order_relaxed);
    shownLimited_ = false;
}

PixelRect Texture::shownPart() const {
    return shownLimited_ ? shownPart_ : PixelRect{0, 0, width_, height_};
}

void Texture::limitShownPart(const PixelRect& part) {
    PixelRect now = shownPart();
    shownPart_ = {std::max(part.x0, now.x0), std::max(part.y0, now.y0), std::min(part.x1, now.x1),
                  std::min(part.y1, now.y1)};
    if (shownPart_.empty()) shownPart_ = {};
    shownLimited_ = true;
}

void Texture::limitLastChange(const PixelRect& part) {
    if (changes_.empty()) return;
    PixelRect& last = changes_.back().part;
    last = {std::max(part.x0, last.x0), std::max(part.y0, last.y0), std::min(part.x1, last.x1),
            std::min(part.y1, last.y1)};
}

bool Texture::changedOnlyWithin(uint64_t since, PixelRect& part) const {
    part = {};
    if (since == version_) return true;
    for (size_t k = changes_.size(); k-- > 0;) {
        const PixelRect& r = changes_[k].part;
        if (!r.empty())
            part = part.empty() ? r
                                : PixelRect{std::min(part.x0, r.x0), std::min(part.y0, r.y0),
                                            std::max(part.x1, r.x1), std::max(part.y1, r.y1)};
        if (changes_[k].from == since) return since != 0;
    }
    return false;
}

Texture::~Texture() {
    if (renderTarget_) liveTargets().erase(this);
    if (gpuName_ && gDeleter) gDeleter(gpuName_, gpuGeneration_);
}

void Texture::dropPixels() {
    if (!canDropPixels()) return;
    // swap, not clear: the memory itself goes.
    std::vector<uint8_t>().swap(pixels_);
}

bool Texture::restorePixels() {
    if (!pixels_.empty()) return true;
    if (!gPixelsNeeded) return false;
    if (atlasPage_) {
        // Put together again from its pictures; what waited as separate cells is in it now.
        pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
        pendingCells_.clear();
        bool whole = true;
        for (const Placed& p : placed_) {
            std::vector<uint8_t> decoded;
            const std::vector<uint8_t>& rgba =
                p.sourceFile.empty() ? p.rgba : (decoded = decodeFile(p.sourceFile, p.width, p.height));
            if (rgba.empty()) {
                whole = false;
                continue;
            }
            writeCell(pixels_.data(), width_, p.x, p.y, rgba.data(), p.width, p.height, p.edge);
        }
        return whole;
    }
    if (sourceFile_.empty()) return false;
    pixels_ = decodeFile(sourceFile_, width_, height_);
    return !pixels_.empty();
}

void Texture::setSmooth(bool s) {
    if (s == smooth_) return;
    smooth_ = s;
    paramsDirty_ = true;
    markContentChanged();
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
