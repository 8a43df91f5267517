/*
 * Answers the script runner when no game stands behind it, so that a dump is complete JSON even
 * then. The runner has already written the key when it calls a write method, so that method must
 * put exactly one value: a text, null, an empty list or the settings object. The lookups of cells
 * and widgets refuse with a reason, which ends the script as failed.
 */
#include "engine/platform/DefaultScriptHost.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Settings.h"

namespace engine {

namespace {

// The top bits of the lead byte tell how many continuation bytes follow, and each of those must
// start with the bits 10. C3 A9 passes, while a lone E9 asks for two more bytes and fails. An
// empty text is valid.
bool isValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t more;
        if (c < 0x80)
            more = 0;
        else if ((c >> 5) == 6)
            more = 1;
        else if ((c >> 4) == 14)
            more = 2;
        else if ((c >> 3) == 30)
            more = 3;
        else
            return false;
        if (i + more >= s.size()) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += more + 1;
    }
    return true;
}

std::string latin1ToUtf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // E9 becomes C3 A9: the top two bits go into the lead byte, the low six into the
            // continuation byte.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void emptyList(JsonWriter& w) {
    w.StartArray();
    w.EndArray();
}

}  // namespace

void DefaultScriptHost::writeText(JsonWriter& w, const std::string& text) {
    if (isValidUtf8(text)) {
        // The explicit length keeps a zero byte inside the text from ending it early.
        w.String(text.data(), rapidjson::SizeType(text.size()));
        return;
    }
    std::string fixed = latin1ToUtf8(text);
    w.String(fixed.data(), rapidjson::SizeType(fixed.size()));
}

void DefaultScriptHost::writeAllSettings(JsonWriter& w) {
    w.StartObject();
    for (auto& [key, value] : Settings::instance().all()) {
        // Inside an object the writer takes strings and values in turn as key and value, so each
        // case below must write exactly one value.
        writeText(w, key);
        switch (value.type) {
            case Settings::Type::Bool:
                w.Bool(value.text == "1");
                break;
            case Settings::Type::Int:
                w.Int(Settings::instance().getInt(key));
                break;
            case Settings::Type::String:
                writeText(w, value.text);
                break;
        }
    }
    w.EndObject();
}

bool DefaultScriptHost::screenshotThroughRenderer(const std::string& path, std::string& error) {
    Renderer* r = Director::instance().getRenderer();
    if (!r) {
        error = "screenshot needs a renderer: run with --render (or in a window)";
        return false;
    }
    if (!r->screenshot(path)) {
        error = "screenshot could not be written to " + path;
        return false;
    }
    return true;
}

void DefaultScriptHost::writeScreen(JsonWriter& w) {
    w.String("menu");
}
void DefaultScriptHost::writeDialogs(JsonWriter& w) {
    emptyList(w);
}
void DefaultScriptHost::writeLevel(JsonWriter& w) {
    w.Null();
}
void DefaultScriptHost::writeBoard(JsonWriter& w) {
    w.Null();
}
void DefaultScriptHost::writeSettings(JsonWriter& w) {
    writeAllSettings(w);
}
void DefaultScriptHost::writeSounds(JsonWriter& w) {
    emptyList(w);
}
void DefaultScriptHost::writeMusic(JsonWriter& w) {
    emptyList(w);
}
void DefaultScriptHost::writeHost(JsonWriter& w) {
    emptyList(w);
}
void DefaultScriptHost::writeAnalytics(JsonWriter& w) {
    emptyList(w);
}

bool DefaultScriptHost::cellCentre(int, int, Vec2&, std::string& error) {
    error = "there is no board on this screen";
    return false;
}

bool DefaultScriptHost::widgetCentre(const std::string& name, Vec2&, std::string& error) {
    error = "no visible widget named '" + name + "' on the top-most screen";
    return false;
}

bool DefaultScriptHost::screenshot(const std::string& path, std::string& error) {
    return screenshotThroughRenderer(path, error);
}

}  // namespace engine
