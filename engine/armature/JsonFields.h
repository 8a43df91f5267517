#pragma once

#include <optional>
#include <string>

#include <rapidjson/fwd.h>

#include "engine/armature/KeyframeTrack.h"
#include "engine/base/Geometry.h"

namespace engine {

// Reads the members of an animation or layout file leniently: a missing member gives the default, a
// member of the wrong type gives the default too and is logged once, naming the file and the member.
class JsonFields {
public:
    explicit JsonFields(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    std::optional<float> number(const rapidjson::Value& obj, const char* key) const;
    float number(const rapidjson::Value& obj, const char* key, float fallback) const;
    int integer(const rapidjson::Value& obj, const char* key, int fallback) const;
    bool boolean(const rapidjson::Value& obj, const char* key, bool fallback) const;
    std::optional<bool> boolean(const rapidjson::Value& obj, const char* key) const;
    std::string text(const rapidjson::Value& obj, const char* key, const std::string& fallback = "") const;
    std::optional<std::string> optionalText(const rapidjson::Value& obj, const char* key) const;
    // [r, g, b] (0..255 each); color4 also takes [r, g, b, a] (alpha 255 when left out).
    std::optional<Color3B> color(const rapidjson::Value& obj, const char* key) const;
    std::optional<Color4B> color4(const rapidjson::Value& obj, const char* key) const;
    // The array member or null when it is missing or not an array (the latter logged).
    const rapidjson::Value* array(const rapidjson::Value& obj, const char* key) const;

    // A keyframe object with "t", any of the pose values, and "ease".
    Keyframe keyframe(const rapidjson::Value& frame) const;

    // Logs a problem of this file once.
    void problem(const std::string& what) const;

private:
    const rapidjson::Value* member(const rapidjson::Value& obj, const char* key) const;
    void wrongType(const char* key, const char* expected) const;
    std::string file_;
};

}  // namespace engine
