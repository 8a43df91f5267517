/*
 * Parses the JSON text of an armature file and builds one ArmatureData per named entry of its
 * "armatures" list. Within an armature the order matters: bones are read and indexed first, then
 * parent names become indices, and only then are movements read, because their tracks look bones
 * up by name. Everything is copied out of the parsed document, so the results outlive it. Problems
 * inside an armature are logged through JsonFields and reading goes on; only a parse error or a
 * missing list fails the whole file.
 */
#include "engine/armature/ArmatureFileReader.h"

#include <algorithm>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/armature/JsonFields.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

BoneData readBone(const JsonFields& f, const rapidjson::Value& v) {
    BoneData b;
    b.name = f.text(v, "name");
    b.z = f.integer(v, "z", 0);
    b.image = f.text(v, "image");
    b.x = f.number(v, "x", 0);
    b.y = f.number(v, "y", 0);
    b.scaleX = f.number(v, "scaleX", 1);
    b.scaleY = f.number(v, "scaleY", 1);
    b.rotation = f.number(v, "rotation", 0);
    // Kept within 0..255 because the bone later rounds this value into a byte.
    b.opacity = std::clamp(f.number(v, "opacity", 255), 0.0f, 255.0f);
    b.color = f.color(v, "color").value_or(Color3B::white());
    return b;
}

// Parents by name; an unknown parent or a loop of parents makes the bone a root bone.
void linkParents(const JsonFields& f, ArmatureData& a, const std::vector<std::string>& parentNames) {
    // parentNames runs parallel to a.bones, and the armature must already be indexed for
    // boneIndex() to find the names.
    for (size_t i = 0; i < a.bones.size(); ++i) {
        const std::string& parent = parentNames[i];
        if (parent.empty()) continue;
        a.bones[i].parent = a.boneIndex(parent);
        if (a.bones[i].parent < 0)
            f.problem(format("bone \"%s\" of armature \"%s\" names an unknown parent \"%s\"",
                             a.bones[i].name.c_str(), a.name.c_str(), parent.c_str()));
    }
    // Walks up from each bone and cuts its parent link if the walk comes back to it. With bone 0
    // under bone 1 and bone 1 under bone 0, the walk from 0 goes 1, 0 and makes bone 0 a root; the
    // walk from 1 then goes 0, -1 and ends, so bone 1 keeps its parent. The step limit stops a
    // walk that enters a loop its starting bone is not part of. Later code can therefore follow
    // parents without looping forever.
    for (size_t i = 0; i < a.bones.size(); ++i) {
        int at = a.bones[i].parent;
        for (size_t steps = 0; at >= 0; ++steps) {
            if (at == static_cast<int>(i) || steps > a.bones.size()) {
                f.problem(format("bone \"%s\" of armature \"%s\" is its own ancestor",
                                 a.bones[i].name.c_str(), a.name.c_str()));
                a.bones[i].parent = -1;
                break;
            }
            at = a.bones[at].parent;
        }
    }
}

// Track values are offsets from the rest transform (factors for scale); opacity and colour replace it.
Pose trackBase(const BoneData& bone) {
    // Offsets of 0 and scale factors of 1 are already the Pose defaults, so only the values that
    // replace the bone's own are copied.
    Pose p;
    p.opacity = bone.opacity;
    p.color = bone.color;
    return p;
}

std::vector<Keyframe> readFrames(const JsonFields& f, const rapidjson::Value& track) {
    std::vector<Keyframe> frames;
    if (const rapidjson::Value* arr = f.array(track, "frames"))
        for (const auto& frame : arr->GetArray()) {
            if (frame.IsObject())
                frames.push_back(f.keyframe(frame));
            else
                f.problem("a keyframe is not an object");
        }
    return frames;
}

void readTracks(const JsonFields& f, const ArmatureData& a, const rapidjson::Value& v, MovementData& m) {
    const rapidjson::Value* tracks = f.array(v, "tracks");
    if (!tracks) return;
    for (const auto& t : tracks->GetArray()) {
        std::string bone = f.text(t, "bone");
        int index = a.boneIndex(bone);
        if (index < 0) {
            f.problem(format("movement \"%s\" of armature \"%s\" animates an unknown bone \"%s\"",
                             m.name.c_str(), a.name.c_str(), bone.c_str()));
            // The track stores an index, so without a matching bone there is nothing it could
            // drive; the other tracks are still read.
            continue;
        }
        m.tracks.push_back({index, KeyframeTrack(readFrames(f, t), trackBase(a.bones[index]))});
    }
}

// An event later than the movement would never be reached by a movement that plays once, and a piece
// waiting for it would hang: such an event is delivered when the movement ends.
void readEvents(const JsonFields& f, const ArmatureData& a, const rapidjson::Value& v, MovementData& m) {
    const rapidjson::Value* events = f.array(v, "events");
    if (!events) return;
    for (const auto& e : events->GetArray()) {
        FrameEventData ev{f.text(e, "name"), std::max(0.0f, f.number(e, "t", 0))};
        if (ev.name.empty()) {
            f.problem(format("movement \"%s\" of armature \"%s\" has an event without a name", m.name.c_str(),
                             a.name.c_str()));
            continue;
        }
        // With a duration of 2, an event at 2.5 is moved to 2. This needs m.duration to be set
        // before the events are read.
        if (ev.t > m.duration) {
            f.problem(format("event \"%s\" of movement \"%s\" comes after its end; it fires at the end",
                             ev.name.c_str(), m.name.c_str()));
            ev.t = m.duration;
        }
        m.events.push_back(std::move(ev));
    }
    // Players of the movement get events in time order; the stable sort keeps events with equal
    // times, such as several moved to the end, in file order.
    std::stable_sort(m.events.begin(), m.events.end(),
                     [](const FrameEventData& x, const FrameEventData& y) { return x.t < y.t; });
}

MovementData readMovement(const JsonFields& f, const ArmatureData& a, const rapidjson::Value& v) {
    MovementData m;
    // Name and duration come first: the track and event readers use the name in their log lines,
    // and the event reader limits times to the duration.
    m.name = f.text(v, "name");
    m.duration = std::max(0.0f, f.number(v, "duration", 0));
    m.loop = f.boolean(v, "loop", false);
    readTracks(f, a, v, m);
    readEvents(f, a, v, m);
    return m;
}

std::shared_ptr<ArmatureData> readArmature(const JsonFields& f, const rapidjson::Value& v) {
    auto a = std::make_shared<ArmatureData>();
    a->name = f.text(v, "name");
    a->file = f.file();
    std::vector<std::string> parentNames;
    if (const rapidjson::Value* bones = f.array(v, "bones"))
        for (const auto& b : bones->GetArray()) {
            // Skipped before either vector grows, so bones and parentNames stay aligned.
            if (!b.IsObject()) continue;
            a->bones.push_back(readBone(f, b));
            parentNames.push_back(f.text(b, "parent"));
        }
    // Indexed now so that parents and tracks can be resolved by bone name, and again below once
    // the movements exist, so that they can be found by name too.
    a->index();
    linkParents(f, *a, parentNames);
    if (const rapidjson::Value* movements = f.array(v, "movements"))
        for (const auto& m : movements->GetArray())
            if (m.IsObject()) a->movements.push_back(readMovement(f, *a, m));
    a->index();
    return a;
}

}  // namespace

std::optional<std::vector<std::shared_ptr<ArmatureData>>> ArmatureFileReader::read(const std::string& file,
                                                                                   const std::string& text) {
    JsonFields f(file);
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap instead of recursing, so deeply nested
    // input does not use up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        LOG_ONCE(LogLevel::Error, "%s: not an armature file: %s at offset %zu", file.c_str(),
                 rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return std::nullopt;
    }
    // The checks run in this order because RapidJSON asserts when HasMember() is called on a
    // non-object or when operator[] is given a missing key.
    const rapidjson::Value* list = doc.IsObject() && doc.HasMember("armatures") ? &doc["armatures"] : nullptr;
    if (!list || !list->IsArray()) {
        LOG_ONCE(LogLevel::Error, "%s: not an armature file: no \"armatures\" array", file.c_str());
        return std::nullopt;
    }
    std::vector<std::shared_ptr<ArmatureData>> out;
    for (const auto& v : list->GetArray()) {
        if (!v.IsObject() || f.text(v, "name").empty()) {
            f.problem("an armature without a name is left out");
            continue;
        }
        out.push_back(readArmature(f, v));
    }
    // An empty list is still a result, unlike nullopt, so the manager counts such a file as
    // loaded.
    return out;
}

}  // namespace engine
