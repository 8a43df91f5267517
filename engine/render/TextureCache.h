#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

// Pictures by asset path, decoded once. A missing or broken picture is logged once and gives null.
class TextureCache {
public:
    static TextureCache& instance();

    RefPtr<Texture> addImage(const std::string& path);
    // Registers a picture made in code (a test pattern, a baked label) under a key.
    void addTexture(const std::string& key, RefPtr<Texture> texture);
    RefPtr<Texture> find(const std::string& key) const;
    void remove(const std::string& key);
    void removeAll();
    size_t size() const { return textures_.size(); }
    // A 1x1 white picture that untextured quads (colour layers) draw with, so they batch with sprites.
    Texture* white();

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, bool> missing_;
    RefPtr<Texture> white_;
};

}  // namespace engine
