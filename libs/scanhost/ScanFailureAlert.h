// The alert of a scan that could not be finished: what could not be done
// with which file, why (a full disk, a folder that went away), and where the
// scanned pages it could not use are kept, so that none is lost unseen. The
// texts come from the program's own strings.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace scanhost {

// Through the suite's failure alert ("Could not <action> <file>." and the
// reason). `action` is a verb phrase ("save", "scan into"); an empty path
// names no file; `reason` a sentence
// (reasonForErrno, or the program's own words); `keptPages` 0 says nothing
// of pages.
void alertScanFailure(std::string_view action, const std::string& path, const std::string& reason,
                      std::size_t keptPages, const std::string& keptFolder);
// The reason of a system error number as a sentence ("The disk is full.";
// 0 has no known reason).
std::string reasonForErrno(int errnoValue);
// The same for a file-services error code (dskFulErr).
std::string reasonForOSErr(OSErr err);
// The sentence telling where the pages are ("" for none).
std::string keptPagesText(std::size_t keptPages, const std::string& keptFolder);

}  // namespace scanhost
