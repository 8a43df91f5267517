#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

// Turns the text of an armature file into armatures. A file that is not JSON or has no "armatures"
// array gives nothing (logged); a bad bone, track or event is logged and left out, so the rest of the
// file still plays.
class ArmatureFileReader {
public:
    static std::optional<std::vector<std::shared_ptr<ArmatureData>>> read(const std::string& file,
                                                                          const std::string& text);
};

}  // namespace engine
