#pragma once

#include <string>

namespace engine {

// The folder that holds the player's progress, claimed by one game at a time. Two games saving into
// one folder would each write their own idea of the coins over the other's; a folder the game cannot
// write to would lose every save in silence. Both are refused at start instead.
class DataFolder {
public:
    // Makes sure the folder exists and can be written, locks it for this process (the lock lasts
    // until the process ends) and removes what a stopped game left behind. On failure answers false
    // with one line in `error` that names the folder and says why.
    static bool claim(const std::string& dir, std::string& error);
    // Gives the folder up again (tests that claim several folders in one process).
    static void release();

    static constexpr const char* kLockFileName = "vimo.lock";

private:
    static bool isUsableFolder(const std::string& dir, std::string& error);
    static bool lock(const std::string& dir, std::string& error);
};

}  // namespace engine
