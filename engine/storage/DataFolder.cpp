/*
 * Reserves a data folder for one running game by holding a lock on a file inside it. claim() makes
 * sure the folder exists and can be written, takes the lock, then clears leftover temporaries. The
 * lock lasts as long as the descriptor in g_lockFd, which release() closes; a failure reaches the
 * caller as false with a message in error.
 */
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/storage/Settings.h"

namespace engine {

namespace {

int g_lockFd = -1;

std::string quoted(const std::string& dir) {
    return "data folder '" + dir + "'";
}

}  // namespace

bool DataFolder::claim(const std::string& dir, std::string& error) {
    if (!isUsableFolder(dir, error) || !lock(dir, error)) return false;
    // Has to follow the lock: before it, the temporaries could belong to a game still writing
    // them.
    Settings::removeStaleTemporaries(dir);
    return true;
}

void DataFolder::release() {
    if (g_lockFd >= 0) ::close(g_lockFd);
    g_lockFd = -1;
}

bool DataFolder::isUsableFolder(const std::string& dir, std::string& error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            error = quoted(dir) + " is not a folder";
            return false;
        }
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = quoted(dir) + " cannot be created: " + ec.message();
            return false;
        }
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = quoted(dir) + " is not writable: " + std::strerror(errno);
        return false;
    }
    return true;
}

// An advisory lock on a file inside the folder: the kernel drops it when the process ends, however it
// ends, so a killed game never leaves the folder held.
bool DataFolder::lock(const std::string& dir, std::string& error) {
    const std::string path = (std::filesystem::path(dir) / kLockFileName).string();
    // O_CLOEXEC keeps a program started from the game from inheriting the descriptor, and with it
    // the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = quoted(dir) + " is not writable: " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        error = held ? "another game holds the " + quoted(dir) + "; close it first or pass another --data-dir"
                     : quoted(dir) + " cannot be locked: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // The former lock goes after the new one is won, so a failed claim leaves it held.
    release();
    g_lockFd = fd;
    return true;
}

}  // namespace engine
