// A private copy of a document, so that writing (which normalises, splits,
// merges and re-encodes the records it writes) leaves the caller's tree as
// it was.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <memory>

namespace qxexport {

struct DocumentDeleter {
  void operator()(EM_Document* doc) const { EM_DeleteDoc(doc); }
};
using DocumentPtr = std::unique_ptr<EM_Document, DocumentDeleter>;

// Every page, block, cell, phrase, character and table entry is copied.
// Picture data is shared, never owned by the copy. Null when memory runs out.
DocumentPtr copyDocument(const EM_Document* doc);

}  // namespace qxexport
