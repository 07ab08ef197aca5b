// Test support: starts the classifier on a builder-made set as the engine's
// database load does (speed 5, three clusters a character).
#pragma once

#include "tools/dbbuilder/ClassList.h"
#include "tools/dbbuilder/ClassifierAlone.h"
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/testkit/Sandbox.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <cstdio>
#include <string>
#include <utility>

namespace glyphon::dbbuilder::test {

// Closes a running classifier and starts it on the folders (a trailing '/'
// is added); expand: the expansion sets to load. Answers
// init_recognizing_system.
inline int startClassifier(CodePage page, int classes, std::string recog, std::string common, int expand = 0)
{
    for (std::string* folder : {&recog, &common})
        if (folder->empty() || folder->back() != '/')
            *folder += '/';
    OCR_DBS_CTRL ctrl{};
    ctrl.nCodePage = ctrl.nDisplayCodePage = languageOf(page);
    ctrl.nCharSet = classes;
    ctrl.nFeatureDim = 128;
    ctrl.nExpandDBS = expand;
    ctrl.nRecognitionSpeed = 5;
    ctrl.nGroupNum = 3;
    std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s", recog.c_str());
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", common.c_str());
    close_recognizing_system();
    return init_recognizing_system(&ctrl);
}

// The same with the classifier alone (classifierAlone() stays in place).
inline int startClassifierAlone(CodePage page, int classes, std::string recog, std::string common, int expand = 0)
{
    recog_set_engines(classifierAlone());
    return startClassifier(page, classes, std::move(recog), std::move(common), expand);
}

// Builds a small set of the code page (32 px, 40 classes, 20 detector
// classes) in the sandbox's "set" and "comm" folders and starts the
// classifier on it. Answers an empty string, or what went wrong.
inline std::string startSmallSet(CodePage page, suite::test::Sandbox& sandbox)
{
    BuildOptions o;
    o.page = page;
    o.outFolder = sandbox.path("set");
    o.commonFolder = sandbox.path("comm");
    o.tablesFolder = DBBUILDER_TABLES;
    o.sizes = {32};
    o.variants = false;
    o.classLimit = 40;
    o.detectorClasses = 20;
    BuildReport report;
    std::string error;
    if (buildDatabase(o, report, error) != 1)
        return "build: " + error;
    if (startClassifier(page, report.classes, o.outFolder, o.commonFolder) != 1)
        return std::string("start: ") + codePageName(page);
    return {};
}

} // namespace glyphon::dbbuilder::test
