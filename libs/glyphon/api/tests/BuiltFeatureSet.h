// Test support: the English checker's "feature.set" as the database builder
// makes it (from one Latin build face at one size, to stay quick), built once
// per test program inside the first caller's sandbox and handed out as bytes,
// so that the database folders the engine tests install hold a real file
// rather than a stand-in.
#pragma once

#include "tools/dbbuilder/CommonFolder.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace glyphon::apitest {

inline const std::string& builtFeatureSet(const suite::test::Sandbox& sandbox)
{
    static const std::string bytes = [&sandbox] {
        glyphon::dbbuilder::CheckerOptions o;
        const auto fonts = glyphon::dbbuilder::latinBuildFonts();
        if (!fonts.empty())
            o.fonts = {fonts.front()};
        o.sizes = {32};
        o.variants = false;
        glyphon::dbbuilder::CheckerReport report;
        std::string error;
        const std::string path = sandbox.path("built-feature.set");
        EXPECT_EQ(glyphon::dbbuilder::buildFeatureSet(o, path, report, error), 1) << error << " (run scripts/deps.sh)";
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

} // namespace glyphon::apitest
