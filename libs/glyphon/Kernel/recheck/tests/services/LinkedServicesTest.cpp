// The whole engine linked as the shared library links it: every service the
// page flows call (recognition, the fix-ups, the layout finish, sub-block
// editing) has its implementation, apart from those still listed as pending
// here by name.
#include "libs/glyphon/Kernel/KernelServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(LinkedServices, OnlyThePendingServicesAreMissing)
{
    const OCR_KERNEL_SERVICES linked = OCR_LinkedKernelServices();
    std::vector<std::string> missing;
#define GLYPHON_NULL_SERVICE(type, name, args) \
    if (!linked.name)                           \
        missing.push_back(#name);
    OCR_KERNEL_SERVICE_LIST(GLYPHON_NULL_SERVICE)
#undef GLYPHON_NULL_SERVICE
    // Every service is linked; a service still pending would be named here.
    const std::vector<std::string> pending = {};
    std::vector<std::string> unexpected;
    for (const std::string& name : missing)
        if (std::find(pending.begin(), pending.end(), name) == pending.end())
            unexpected.push_back(name);
    EXPECT_EQ(unexpected, std::vector<std::string>{});
    std::string still;
    for (const std::string& name : missing)
        still += " " + name;
    RecordProperty("pending", still);
}

} // namespace
