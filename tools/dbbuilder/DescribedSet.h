// Starts the classifier on a built set as the engine's database load does:
// the class count and expansion sets from the set's "dbsinfo.ini", speed 5,
// three clusters a character. For the programs that read built sets (the
// accuracy bench, the post-processing test pages).
#pragma once

#include "tools/dbbuilder/ClassList.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DatabaseControl.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace glyphon::dbbuilder {

// The folders end in '/'. What init_recognizing_system answers; 0 when the
// description names no classes.
inline int startDescribedSet(CodePage page, const std::string& recogFolder, const std::string& commonFolder)
{
    const auto described = [&](const std::string& key) {
        std::ifstream in(recogFolder + "dbsinfo.ini");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + "=", 0) == 0)
                return std::atoi(line.c_str() + key.size() + 1);
        return 0;
    };
    OCR_DBS_CTRL ctrl{};
    ctrl.nCodePage = ctrl.nDisplayCodePage = static_cast<int16_t>(languageOf(page));
    ctrl.nCharSet = described("CharSet");
    ctrl.nExpandDBS = described("ExpandDBS");
    ctrl.nFeatureDim = 128;
    ctrl.nRecognitionSpeed = 5;
    ctrl.nGroupNum = 3;
    std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s", recogFolder.c_str());
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", commonFolder.c_str());
    close_recognizing_system();
    // As the engine's database load does: the template engine's start-up
    // reads its code lists (the Japanese set's valid and keyword kanji) as
    // codes of this page, not of the set started before.
    SetCodeParameter(ctrl.nDisplayCodePage, ctrl.nCodePage);
    return ctrl.nCharSet > 0 ? init_recognizing_system(&ctrl) : 0;
}

} // namespace glyphon::dbbuilder
