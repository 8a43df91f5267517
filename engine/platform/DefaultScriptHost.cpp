/*
 * Answers the script runner's questions when no game stands behind it, and supplies static helpers
 * that do the real work of a dump. The member writers each put exactly one JSON value into the
 * writer, because the runner has already written the key. Settings come from the Settings
 * singleton; layout and screenshots go through the Director, which supplies the running scene, the
 * visible size and the renderer. The board and widget lookups refuse with a reason, which the
 * runner turns into a script error.
 */
#include "engine/platform/DefaultScriptHost.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/platform/ErrorQuote.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// Reads the length of each sequence from the top bits of its first byte, then requires that many
// continuation bytes of the form 10xxxxxx. For 0xC3, c >> 5 is 6, so one more byte must follow. An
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
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // index past it.
        if (i + more >= s.size()) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += more + 1;
    }
    return true;
}

// Each byte from 0x80 up becomes two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. The loop
// variable must be unsigned, or high bytes could be negative and pass the < 0x80 test.
std::string latin1ToUtf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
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
        w.String(text.data(), rapidjson::SizeType(text.size()));
        return;
    }
    // One bad byte converts the whole text, so valid multi-byte characters in the same text are
    // also written byte by byte.
    std::string fixed = latin1ToUtf8(text);
    w.String(fixed.data(), rapidjson::SizeType(fixed.size()));
}

void DefaultScriptHost::writeAllSettings(JsonWriter& w) {
    w.StartObject();
    for (auto& [key, value] : Settings::instance().all()) {
        // Inside an object the writer takes strings in turn as name and value, so this one serves
        // as the key. The switch must then write exactly one value.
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
    Director::instance().drawDimmedNow();
    if (!r->screenshot(path)) {
        error = "screenshot could not be written to " + quoteForError(path);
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
void DefaultScriptHost::writeLayout(JsonWriter& w) {
    // No board and no extra names: "board" becomes null and only named widgets are listed.
    writeLayoutOf(w, nullptr, {});
}

namespace {

// Written as [x, y, width, height]. The rounding is done in double, so a float 12.34 is written as
// 12.3, without single-precision noise.
void writeRect(JsonWriter& w, const Rect& r) {
    // A tenth of a design point is finer than any layout rule and keeps the dump short.
    auto tenth = [](float v) { return std::round(v * 10.0) / 10.0; };
    w.StartArray();
    w.Double(tenth(r.origin.x));
    w.Double(tenth(r.origin.y));
    w.Double(tenth(r.size.width));
    w.Double(tenth(r.size.height));
    w.EndArray();
}

// Drawing order: a later child (and a child over its parent) is drawn on top, so the last one seen of a
// name wins.
void collectNamed(const Node* node, const std::vector<std::string>& nodeNames,
                  std::map<std::string, Rect>& out) {
    // An invisible node hides its whole subtree, including children that are themselves marked
    // visible.
    if (!node->isVisible()) return;
    const std::string& name = node->getName();
    if (!name.empty()) {
        const bool isWidget = dynamic_cast<const ui::Widget*>(node) != nullptr;
        if (isWidget || std::find(nodeNames.begin(), nodeNames.end(), name) != nodeNames.end())
            out[name] = DefaultScriptHost::worldRect(node);
    }
    // Children are visited after their parent and in list order; the assignment above relies on
    // this to let the later node replace an earlier one of the same name.
    for (const auto& child : node->getChildren()) collectNamed(child.get(), nodeNames, out);
}

}  // namespace

// All four corners are transformed because a rotation can make any of them the extreme one. A 100
// x 50 node turned a quarter counter-clockwise about its origin has corners from (-50, 0) to (0,
// 100), so the result is 50 wide and 100 high.
Rect DefaultScriptHost::worldRect(const Node* node) {
    const Affine t = node->nodeToWorldTransform();
    const Size s = node->getContentSize();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                             t.apply({s.width, s.height})};
    // Starts from a real corner, not from zero, which would stretch the rectangle to the origin.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void DefaultScriptHost::writeLayoutOf(JsonWriter& w, const Rect* board,
                                      const std::vector<std::string>& nodeNames) {
    const Size vs = Director::instance().getVisibleSize();
    w.StartObject();
    w.Key("visible");
    writeRect(w, Rect(0, 0, vs.width, vs.height));
    w.Key("board");
    if (board) {
        writeRect(w, *board);
    } else {
        w.Null();
    }
    w.Key("widgets");
    w.StartObject();
    // The map keeps one rectangle per name, so no key is repeated, and it writes the names in
    // sorted order whatever the scene's order. Without a running scene "widgets" is an empty
    // object.
    std::map<std::string, Rect> named;
    if (const Scene* scene = Director::instance().getRunningScene()) collectNamed(scene, nodeNames, named);
    for (const auto& [name, rect] : named) {
        w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writeRect(w, rect);
    }
    w.EndObject();
    w.EndObject();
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

// The centre is left untouched; callers may use it only after a true result.
bool DefaultScriptHost::cellCentre(int, int, Vec2&, std::string& error) {
    error = "there is no board on this screen";
    return false;
}

bool DefaultScriptHost::widgetCentre(const std::string& name, Vec2&, std::string& error) {
    error = "no visible widget named " + quoteForError(name) + " on the top-most screen";
    return false;
}

bool DefaultScriptHost::screenshot(const std::string& path, std::string& error) {
    return screenshotThroughRenderer(path, error);
}

}  // namespace engine
