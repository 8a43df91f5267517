#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Keeps the data folder (the player's progress) in the browser's IndexedDB. The page mounts the folder
// on IDBFS and reads it back before the game starts; the game then writes files there as on the desktop,
// and this watch copies the folder out to IndexedDB whenever its files changed, that is after each flush.
class DataFolderSync {
public:
    explicit DataFolderSync(std::string folder) : folder_(std::move(folder)) {}

    // Called once a frame: starts a copy to IndexedDB when a file was written, renamed or removed since
    // the last look. Copies never overlap; a change during a copy is copied by the next one.
    void poll();
    // A fingerprint of the folder's files (names, sizes, times, file numbers); 0 for an empty or
    // missing folder.
    static uint64_t fingerprint(const std::string& folder);

private:
    std::string folder_;
    uint64_t last_ = 0;
    bool first_ = true;
};

}  // namespace engine
