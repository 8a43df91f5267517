#include "GoldenFixture.h"

namespace goldentest {
namespace {

// Closes the shared offscreen platform after the last test, while the Director it detaches from lives.
class GoldenEnvironment : public ::testing::Environment {
public:
    void TearDown() override { GoldenTest::platform().reset(); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GoldenEnvironment);

}  // namespace
}  // namespace goldentest
