#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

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
    // Lets go of the pictures that nothing but the cache holds any more (the screen that showed them
    // left), with their GL textures; asked for again, they are decoded again from their files, as the
    // first time. Pictures on a shared page stay (they would take a new place on it), and so do pictures
    // made in code, which have no file. Answers how many went.
    size_t removeUnused();
    size_t size() const { return textures_.size(); }
    // A 1x1 white picture that untextured quads (colour layers) draw with, so they batch with sprites.
    Texture* white();

    // Shared pages for pictures up to a panel's size, so that sprites of different pictures batch into
    // one draw call (the busiest level frame drops from about 550 draw calls to about 10). On unless
    // switched off (or the environment has VIMO_TEXTURE_ATLAS=0): with it on, the batches sent name the
    // page rather than the picture. Pictures added while it is on go onto pages.
    void setAtlasEnabled(bool on) { atlasOn_ = on; }
    bool isAtlasEnabled() const { return atlasOn_; }
    const TextureAtlas& atlas() const { return atlas_; }

    // Sets the atlas for one scope and puts the previous setting back (tests that read which picture
    // each batch names).
    class ScopedAtlas {
    public:
        explicit ScopedAtlas(bool on) : was_(instance().isAtlasEnabled()) { instance().setAtlasEnabled(on); }
        ~ScopedAtlas() { instance().setAtlasEnabled(was_); }
        ScopedAtlas(const ScopedAtlas&) = delete;
        ScopedAtlas& operator=(const ScopedAtlas&) = delete;

    private:
        bool was_;
    };

private:
    TextureCache();
    void offerToAtlas(Texture& texture);
    TextureAtlas atlas_;
    bool atlasOn_ = false;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, bool> missing_;
    RefPtr<Texture> white_;
    RefPtr<Texture> retiredWhite_;
};

}  // namespace engine
