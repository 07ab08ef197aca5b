// Folder ids back to folders. On the Mac a volume reference and a directory
// id name a folder by themselves; on Linux an inode number names nothing, so
// folders are remembered as they are met (every FSSpec made remembers the
// folder that holds its item) and a remembered path is checked with stat on
// use. An id that was never met, or whose folder has gone or moved, is not
// found.
#pragma once

#include "platform/files/MacTypes.h"

#include <string>
#include <string_view>

namespace suite::files::catalog {

// Remembers the folder at `path` under its (volume, directory id); nothing
// when it is not a folder.
void remember(std::string_view path);
// The folder of that volume reference and directory id, checked now; "" when
// none is known.
std::string folderPath(int16_t vRefNum, int32_t dirID);
// The (volume, directory id) of an existing folder; false when it is none.
bool folderID(std::string_view path, int16_t* vRefNum, int32_t* dirID);

}  // namespace suite::files::catalog

#ifdef __cplusplus
extern "C" {
#endif
/* The FSSpec of `name` in the folder of that volume and directory id (an empty
 * name: the folder itself). dirNFErr when the folder is not known or has gone;
 * otherwise as FSPathMakeSpec (fnfErr for an item that does not exist). */
OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const char* name, FSSpec* spec);
#ifdef __cplusplus
}
#endif
