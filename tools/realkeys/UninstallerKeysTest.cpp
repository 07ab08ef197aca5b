// The uninstaller's window driven with real keys: Ctrl+W and Ctrl+Q end it
// as its close box does, before anything is removed.
#include "tools/realkeys/RealKeys.h"

namespace realkeys {
namespace {

class UninstallerKeys : public RealKeysTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UninstallerKeys, TheKeyEndsTheProgramBeforeItRemovesAnything) {
  ASSERT_FALSE(start("uninstaller", "^Uninstall$").empty()) << session->errorOutput(program);
  press(GetParam());
  EXPECT_EQ(session->waitForExit(program, 15s), 0);
  EXPECT_EQ(rawKeys(), "");
}

INSTANTIATE_TEST_SUITE_P(CloseAndQuit, UninstallerKeys, ::testing::Values("ctrl+w", "ctrl+q"));

}  // namespace
}  // namespace realkeys
