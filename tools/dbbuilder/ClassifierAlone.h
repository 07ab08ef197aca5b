// The engine's table with the statistical classifier alone: the template and
// VAROZ engines started beside it read the common folder, which a
// builder-made set does not hold (and the builder writes last).
#pragma once

#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

namespace glyphon::dbbuilder {

inline RECOG_ENGINES classifierOnly(const RECOG_ENGINES& engines)
{
    RECOG_ENGINES alone = engines;
    alone.init_eng = nullptr;
    alone.CreateEngine = nullptr;
    alone.FreeEngine = nullptr;
    return alone;
}

// The engine's default table, classifier alone.
inline const RECOG_ENGINES* classifierAlone()
{
    static const RECOG_ENGINES alone = classifierOnly(*recog_default_engines());
    return &alone;
}

} // namespace glyphon::dbbuilder
