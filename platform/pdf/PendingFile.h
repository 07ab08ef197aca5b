// Writing a document whole (platform/files/PendingFile.h) and the error
// reporting its writers share. Used by the document editor and the page
// writers.
#pragma once

#include "platform/files/PendingFile.h"
#include "platform/pdf/PDF.h"

#include <string>

namespace suite::pdf::detail {

inline void fail(Error* error, ErrorCode code, std::string message, int errnoValue = 0) {
  if (error) *error = Error{code, std::move(message), errnoValue};
}

using suite::files::PendingFile;

}  // namespace suite::pdf::detail
