/*
 * Redraws the stage through the Director, then leaves the capture to the wrapped host.
 */
#include "engine/platform/web/WebScriptHost.h"

#include "engine/runtime/Director.h"

namespace engine {

bool WebScriptHost::screenshot(const std::string& path, std::string& error) {
    Director::instance().drawNow();
    return game_->screenshot(path, error);
}

}  // namespace engine
