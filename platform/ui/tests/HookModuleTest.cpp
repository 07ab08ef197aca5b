#include "platform/ui/HookModule.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// What the stub module calls back: found in this program only because the
// program exports its symbols, as a program with hooks does.
extern "C" __attribute__((visibility("default"))) int hookModuleTestTwice(int value) { return 2 * value; }

SUITE_HOOK_ENTRY int hookStubAnswer(int value);

namespace {

using suite::ui::HookModule;

constexpr const char* kVariable = "HOOK_MODULE_TEST_HOOKS";
constexpr const char* kOtherVariable = "HOOK_MODULE_TEST_ALERTS";

// Sets or clears a variable for one test, and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HookModule, OpensOnlyOnTheOffscreenPlatformWithOneOfItsVariablesSet) {
  struct Case {
    std::optional<std::string> platform, variable, other;
    bool opens;
  } cases[] = {
      {"offscreen", "1", std::nullopt, true},
      {"offscreen:fontengine=freetype", "1", std::nullopt, true},
      {"offscreen", std::nullopt, "/some/script", true},
      {"offscreen", std::nullopt, std::nullopt, false},
      {"offscreen", "", "", false},
      {std::nullopt, "1", "1", false},
      {"xcb", "1", "1", false},
      {"wayland", "1", std::nullopt, false},
      {"offscreenx", "1", std::nullopt, false},
      {"", "1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
    ScopedVariable variable(kVariable, c.variable);
    ScopedVariable other(kOtherVariable, c.other);
    const auto module = HookModule::openPath(HOOK_STUB_MODULE, {kVariable, kOtherVariable});
    EXPECT_EQ(module != nullptr, c.opens) << c.platform.value_or("(unset)") << " " << c.variable.value_or("(unset)")
                                          << " " << c.other.value_or("(unset)");
    EXPECT_EQ(suite::ui::offscreenPlatform(),
              c.platform && c.platform->starts_with("offscreen") && *c.platform != "offscreenx");
  }
}

class OpenHookModule : public suite::test::SandboxTest {
 protected:
  ScopedVariable platform_{"QT_QPA_PLATFORM", "offscreen"};
  ScopedVariable variable_{kVariable, "1"};
};

TEST_F(OpenHookModule, ItsEntriesCallBackIntoTheProgram) {
  const auto module = HookModule::openPath(HOOK_STUB_MODULE, {kVariable});
  ASSERT_NE(module, nullptr);
  auto* answer = SUITE_HOOK(module.get(), hookStubAnswer);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(20), 41);
  // An entry the module does not have, and the alert script it does not offer.
  EXPECT_EQ(module->entry<int(int)>("noSuchEntry"), nullptr);
  EXPECT_EQ(module->alertScript("HOOK_MODULE_TEST_ALERTS"), nullptr);
  // No module, no entry.
  const HookModule* none = nullptr;
  EXPECT_EQ(SUITE_HOOK(none, hookStubAnswer), nullptr);
}

TEST_F(OpenHookModule, AModuleCallingWhatTheProgramLacksIsNotOpened) {
  // Every call is bound when the module opens, so it fails there and not in
  // the middle of a run.
  EXPECT_EQ(HookModule::openPath(HOOK_STUB_UNFIT_MODULE, {kVariable}), nullptr);
  EXPECT_EQ(HookModule::openPath(sandbox.path("missing.so"), {kVariable}), nullptr);
  EXPECT_NE(HookModule::openPath(HOOK_STUB_MODULE, {kVariable}), nullptr);
}

TEST_F(OpenHookModule, IsTakenFromTheLibFolderBesideTheProgramWhateverThePrefixSays) {
  // This program lives in tests/ beside lib/, where the stub is built.
  ScopedVariable prefix("SUITE_PREFIX", sandbox.path("prefix"));
  const auto module = HookModule::open("platform_ui_hook_stub", {kVariable});
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->path(), suite::test::buildDir() + "/lib/libplatform_ui_hook_stub.so");
  EXPECT_EQ(HookModule::open("platform_ui_no_such_stub", {kVariable}), nullptr);
}

}  // namespace
