// Every test of these programs runs with a private HOME and XDG tree, so that
// fontconfig reads no user settings and writes its caches into the sandbox.
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PrivateHome : public ::testing::Environment {
 public:
  void SetUp() override { sandbox_ = std::make_unique<suite::test::Sandbox>(); }
  void TearDown() override { sandbox_.reset(); }

 private:
  std::unique_ptr<suite::test::Sandbox> sandbox_;
};

// GoogleTest owns the environment it is given.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace
