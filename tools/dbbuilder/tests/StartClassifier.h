// Test support: starts the classifier on a builder-made set as the engine's
// database load does (speed 5, three clusters a character).
#pragma once

#include "tools/dbbuilder/ClassList.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"

#include <cstdio>
#include <string>

namespace glyphon::dbbuilder::test {

// Closes a running classifier and starts it on the folders (a trailing '/'
// is added); expand: the expansion sets to load. Answers init_recognizing_system.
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

} // namespace glyphon::dbbuilder::test
