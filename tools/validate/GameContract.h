#pragma once

#include <string>
#include <vector>

// What the game asks of its content, in one place: the movements every kind's armature must have, the
// fixed effect armatures, the widgets and UI animations each layout must hold, and the sound names the
// game requests. The validator checks the shipped files against it.
struct GameContract {
    struct Movement {
        std::string name;
        std::vector<std::string> events;  // frame events the game listens for
    };
    struct Effect {
        std::string file;
        std::string armature;
        std::vector<Movement> movements;
    };
    struct Layout {
        std::string file;
        std::vector<std::string> widgets;
        std::vector<std::string> animations;
    };

    // Movement suffixes of a piece kind ("%s_Static"...; "%s_Remove" carries "RemoveEnd").
    static std::vector<Movement> pieceMovements(const std::string& animName, bool colourBall,
                                                bool struckByBeam);
    // Cells and overlays: "%s_Static" and "%s_Remove" with at least one frame event.
    static std::vector<Movement> cellMovements(const std::string& animName);
    // Movements the game plays on a piece action's armature, by action key.
    static std::vector<Movement> actionMovements(const std::string& actionKey);
    static const std::vector<Effect>& effects();
    static const std::vector<Layout>& layouts();
    // Pictures, fonts and particle files the game opens by fixed path.
    static const std::vector<std::string>& fixedFiles();
    // Every effect name the game requests, plus the two music tracks.
    static const std::vector<std::string>& soundNames();

    // A "%s_Remove" that needs some frame event, whatever its name.
    static constexpr const char* kAnyEvent = "*";
};
