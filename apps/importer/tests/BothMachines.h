// Whose volume numbers and folder ids the old libraries a test makes carry:
// this machine's, or the old computer's (a library brought over, as every
// user's is). Each import test runs both ways: its fixture derives from
// BothMachinesTest and its suite is instantiated with
// IMPORT_TESTS_ON_BOTH_MACHINES(Suite).
#pragma once

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace importtest {

enum class Ids { thisMachine, oldComputer };

// The ids of the running test's libraries (set by BothMachinesTest).
inline Ids& currentIdsSlot() {
  static Ids ids = Ids::thisMachine;
  return ids;
}
inline void useIds(Ids ids) { currentIdsSlot() = ids; }
inline Ids currentIds() { return currentIdsSlot(); }
inline bool foreignIds() { return currentIds() == Ids::oldComputer; }

inline std::string idsName(const ::testing::TestParamInfo<Ids>& info) {
  return info.param == Ids::thisMachine ? "ThisMachinesIds" : "OldComputersIds";
}
inline void PrintTo(Ids ids, std::ostream* os) {
  *os << (ids == Ids::thisMachine ? "this machine's ids" : "the old computer's ids");
}

class BothMachinesTest : public suite::test::SandboxTest, public ::testing::WithParamInterface<Ids> {
 protected:
  void SetUp() override { useIds(GetParam()); }
};

}  // namespace importtest

#define IMPORT_TESTS_ON_BOTH_MACHINES(Suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(BothMachines, Suite,                                                           \
                           ::testing::Values(importtest::Ids::thisMachine, importtest::Ids::oldComputer), \
                           importtest::idsName)
