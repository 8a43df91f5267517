#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace engine {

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
    textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture) {
    if (!texture) return;
    texture->setPath(key);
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

void TextureCache::removeAll() {
    textures_.clear();
    missing_.clear();
}

Texture* TextureCache::white() {
    if (!white_) white_ = Texture::createFromPixels(1, 1, {255, 255, 255, 255});
    return white_.get();
}

}  // namespace engine
