// The writers of each output format code, as EM_WriteDoc dispatches them.
#pragma once

#include "libs/qxexport/qxExport.h"

namespace qxexport {

// Header, body and tail writers all take (document, path, argument).
using WriterProc = int32_t (*)(EM_Document* doc, const char* path, int32_t argument);

struct FormatWriter {
  WriterProc header = nullptr;
  WriterProc body = nullptr;
  WriterProc tail = nullptr;
  int32_t encoding = 0;       // what the header and body writers get: 0, 255 UTF-8, 256 UTF-16
  int32_t tailArgument = -1;  // what the tail writer gets
};

constexpr int32_t kLastFormat = 18;

// The writers of `format`; nullptr for a code outside 0 to 18. A code whose
// writer is not there has null procedures.
FormatWriter* formatWriter(int32_t format);

// Normalises a document in place for `format` the way EM_WriteDoc does
// before it writes (on its own copy of the caller's tree).
void prepareDocument(EM_Document* doc, int32_t format);

}  // namespace qxexport
