// Linked into every test suite: a failed VIMO_CHECK anywhere in the game or the engine fails the test
// that ran into it, with the check's file, line and fix.
#include <gtest/gtest.h>

#include "engine/base/Check.h"

namespace {

const bool installed = [] {
    engine::setCheckHandler([](const std::string& message) { ADD_FAILURE() << message; });
    return true;
}();

}  // namespace
