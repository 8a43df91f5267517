/*
 * Gives typed, forgiving access to the members of a JSON object. Each reader first goes through
 * member(), which makes absent and null look the same, then checks the type and logs a mismatch
 * before giving up on the value. The optional-returning readers keep "not given" apart from a real
 * value, and the variants with a fallback are built on them where both exist. keyframe() uses the
 * optional forms so that a track can later fill the gaps.
 */
#include "engine/armature/JsonFields.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
uint8_t channel(const rapidjson::Value& v) {
    return static_cast<uint8_t>(std::clamp(v.GetDouble(), 0.0, 255.0) + 0.5);
}

// Checking that each element is a number is what allows channel() to call GetDouble() without
// tripping a RapidJSON assertion.
bool isColorArray(const rapidjson::Value& v, size_t minSize, size_t maxSize) {
    if (!v.IsArray() || v.Size() < minSize || v.Size() > maxSize) return false;
    for (const auto& c : v.GetArray())
        if (!c.IsNumber()) return false;
    return true;
}
}  // namespace

void JsonFields::problem(const std::string& what) const {
    LOG_ONCE(LogLevel::Warning, "%s: %s", file_.c_str(), what.c_str());
}

void JsonFields::wrongType(const char* key, const char* expected) const {
    problem(format("member \"%s\" should be %s; its default is used", key, expected));
}

// A null value counts as missing and is not logged, and so does any member of something that is
// not an object. The pointer refers into the parsed document and is valid only while that stays
// alive and unchanged.
const rapidjson::Value* JsonFields::member(const rapidjson::Value& obj, const char* key) const {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

std::optional<float> JsonFields::number(const rapidjson::Value& obj, const char* key) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsNumber()) {
        wrongType(key, "a number");
        return std::nullopt;
    }
    return static_cast<float>(v->GetDouble());
}

float JsonFields::number(const rapidjson::Value& obj, const char* key, float fallback) const {
    return number(obj, key).value_or(fallback);
}

int JsonFields::integer(const rapidjson::Value& obj, const char* key, int fallback) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return fallback;
    if (v->IsInt()) return v->GetInt();
    // A number with a fraction is cut toward zero, so 2.7 gives 2 and -2.7 gives -2.
    if (v->IsNumber()) return static_cast<int>(v->GetDouble());
    wrongType(key, "an integer");
    return fallback;
}

std::optional<bool> JsonFields::boolean(const rapidjson::Value& obj, const char* key) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsBool()) {
        wrongType(key, "true or false");
        return std::nullopt;
    }
    return v->GetBool();
}

bool JsonFields::boolean(const rapidjson::Value& obj, const char* key, bool fallback) const {
    return boolean(obj, key).value_or(fallback);
}

// An empty text is returned as a value, not as missing. Image keyframes depend on this, since ""
// means no picture while a missing member means no change.
std::optional<std::string> JsonFields::optionalText(const rapidjson::Value& obj, const char* key) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsString()) {
        wrongType(key, "a text");
        return std::nullopt;
    }
    return std::string(v->GetString(), v->GetStringLength());
}

std::string JsonFields::text(const rapidjson::Value& obj, const char* key,
                             const std::string& fallback) const {
    return optionalText(obj, key).value_or(fallback);
}

std::optional<Color3B> JsonFields::color(const rapidjson::Value& obj, const char* key) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return std::nullopt;
    // Four elements are accepted as well, and the alpha is ignored.
    if (!isColorArray(*v, 3, 4)) {
        wrongType(key, "[r, g, b]");
        return std::nullopt;
    }
    return Color3B{channel((*v)[0]), channel((*v)[1]), channel((*v)[2])};
}

std::optional<Color4B> JsonFields::color4(const rapidjson::Value& obj, const char* key) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!isColorArray(*v, 3, 4)) {
        wrongType(key, "[r, g, b, a]");
        return std::nullopt;
    }
    uint8_t a = v->Size() == 4 ? channel((*v)[3]) : 255;
    return Color4B{channel((*v)[0]), channel((*v)[1]), channel((*v)[2]), a};
}

const rapidjson::Value* JsonFields::array(const rapidjson::Value& obj, const char* key) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return nullptr;
    if (!v->IsArray()) {
        wrongType(key, "an array");
        return nullptr;
    }
    return v;
}

Keyframe JsonFields::keyframe(const rapidjson::Value& frame) const {
    Keyframe k;
    // A negative time is moved to 0, the start of the pass. The members below stay empty when the
    // file leaves them out instead of getting a default, because the track must know which values
    // to carry over from earlier frames.
    k.t = std::max(0.0f, number(frame, "t", 0.0f));
    k.x = number(frame, "x");
    k.y = number(frame, "y");
    k.scaleX = number(frame, "scaleX");
    k.scaleY = number(frame, "scaleY");
    k.rotation = number(frame, "rotation");
    if (auto o = number(frame, "opacity")) k.opacity = std::clamp(*o, 0.0f, 255.0f);
    k.color = color(frame, "color");
    k.visible = boolean(frame, "visible");
    k.image = optionalText(frame, "image");
    // An unknown name is logged and leaves k.ease at the Linear it was constructed with.
    if (auto name = optionalText(frame, "ease")) {
        if (auto e = easeFromName(*name))
            k.ease = *e;
        else
            problem(format("unknown ease \"%s\"; linear is used", name->c_str()));
    }
    return k;
}

}  // namespace engine
