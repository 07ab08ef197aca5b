// The dispatch table of the output formats.
//
// Each writer family fills its rows when it lands; a row whose procedures are
// null answers "unsupported format". The encoding column is fixed by the
// format code; the tail argument is the encoding for plain text and CSV,
// whose tails write nothing, and -1 for every other family.
#include "libs/qxexport/FormatWriters.h"
#include "libs/qxexport/qxExportText.h"

#include <array>
#include <cstddef>

namespace qxexport {

namespace {

std::array<FormatWriter, kLastFormat + 1> table = {{
    /*  0 none                      */ {nullptr, nullptr, nullptr, 0, -1},
    /*  1 plain text                */ {EM_TEXT_WriteHeader, EM_TEXT_WriteBody, EM_TEXT_WriteTail, 0, 0},
    /*  2 RTF                       */ {EM_RTF_WriteHeader, EM_RTF_WriteBody, EM_RTF_WriteTail, 0, -1},
    /*  3 HTML                      */ {EM_HTML_WriteHeader, EM_HTML_WriteBody, EM_HTML_WriteTail, 0, -1},
    /*  4 HTML with CSS positions   */ {EM_CSS_WriteHeader, EM_CSS_WriteBody, EM_CSS_WriteTail, 0, -1},
    /*  5 RTF (as 2)                */ {EM_RTF_WriteHeader, EM_RTF_WriteBody, EM_RTF_WriteTail, 0, -1},
    /*  6 CSV                       */ {EM_CSV_WriteHeader, EM_CSV_WriteBody, EM_CSV_WriteTail, 0, 0},
    /*  7 SYLK                      */ {EM_SLK_WriteHeader, EM_SLK_WriteBody, EM_SLK_WriteTail, 0, -1},
    /*  8 Excel                     */ {EM_XLS_WriteHeader, EM_XLS_WriteBody, EM_XLS_WriteTail, 0, -1},
    /*  9 XML (writes nothing)      */ {EM_XML_WriteHeader, EM_XML_WriteBody, EM_XML_WriteTail, 0, -1},
    /* 10 none                      */ {nullptr, nullptr, nullptr, 0, -1},
    /* 11 plain text, UTF-8         */ {EM_TEXT_WriteHeader, EM_TEXT_WriteBody, EM_TEXT_WriteTail, 255, 255},
    /* 12 plain text, UTF-16        */ {EM_TEXT_WriteHeader, EM_TEXT_WriteBody, EM_TEXT_WriteTail, 256, 256},
    /* 13 CSV, UTF-8                */ {EM_CSV_WriteHeader, EM_CSV_WriteBody, EM_CSV_WriteTail, 255, 255},
    /* 14 CSV, UTF-16               */ {EM_CSV_WriteHeader, EM_CSV_WriteBody, EM_CSV_WriteTail, 256, 256},
    /* 15 HTML, UTF-8               */ {EM_HTML_WriteHeader, EM_HTML_WriteBody, EM_HTML_WriteTail, 255, -1},
    /* 16 HTML with CSS, UTF-8      */ {EM_CSS_WriteHeader, EM_CSS_WriteBody, EM_CSS_WriteTail, 255, -1},
    /* 17 RTF with frame layout     */ {EM_RTF_WriteHeader, EM_RTF_WriteBody, EM_RTF_WriteTail, 0, -1},
    /* 18 RTFD package              */ {EM_RTFD_WriteHeader, EM_RTFD_WriteBody, EM_RTFD_WriteTail, 0, -1},
}};

}  // namespace

FormatWriter* formatWriter(int32_t format) {
  if (format < 0 || format > kLastFormat) return nullptr;
  return &table[static_cast<size_t>(format)];
}

}  // namespace qxexport
