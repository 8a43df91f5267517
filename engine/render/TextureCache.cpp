#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {
constexpr bool kAtlasByDefault = true;

bool atlasFromEnvironment() {
    const char* v = std::getenv("VIMO_TEXTURE_ATLAS");
    if (!v || !*v) return kAtlasByDefault;
    return std::strcmp(v, "0") != 0;
}
}  // namespace

TextureCache::TextureCache() : atlasOn_(atlasFromEnvironment()) {}

void TextureCache::offerToAtlas(Texture& texture) {
    if (atlasOn_) atlas_.add(texture);
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

RefPtr<Texture> TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    if (missing_.count(path)) return nullptr;
    std::string bytes = Files::instance().readAll(path);
    RefPtr<Texture> texture = Texture::createFromEncoded(bytes);
    if (!texture) {
        missing_[path] = true;
        // A missing file is already reported by Files.
        if (!bytes.empty() || Files::instance().exists(path))
            LOG_ONCE(LogLevel::Error, "picture %s: %s", path.c_str(),
                     bytes.empty() ? "the file is empty" : "not a PNG or JPEG picture");
        return nullptr;
    }
    texture->setPath(path);
    texture->setSourceFile(path);
    offerToAtlas(*texture);
    textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture) {
    if (!texture) return;
    texture->setPath(key);
    offerToAtlas(*texture);
    missing_.erase(key);
    textures_[key] = std::move(texture);
}

RefPtr<Texture> TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::remove(const std::string& key) {
    textures_.erase(key);
    missing_.erase(key);
}

size_t TextureCache::removeUnused() {
    // Between frames no batch names the white picture of a page let go any more; kept, it would keep
    // that whole page.
    retiredWhite_ = nullptr;
    size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Texture& t = *it->second;
        if (t.referenceCount() == 1 && !t.atlasPage() && t.hasSourceFile()) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::removeAll() {
    textures_.clear();
    missing_.clear();
    atlas_.clear();
    // The white picture joins the next page with the pictures that follow; the old one stays alive for a
    // batch that may still name it.
    if (white_ && white_->atlasPage()) retiredWhite_ = std::move(white_);
}

Texture* TextureCache::white() {
    if (!white_) white_ = Texture::createFromPixels(1, 1, {255, 255, 255, 255});
    // Colour layers then batch with the sprites of the same page.
    if (atlasOn_ && !white_->atlasPage()) atlas_.add(*white_);
    return white_.get();
}

}  // namespace engine
