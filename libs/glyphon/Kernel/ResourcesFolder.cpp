/*
 * Copies the "glyphon" resources folder into the caller's buffer, adding a missing final slash; a
 * path that leaves no room for its terminator gives "".
 */
#include "libs/glyphon/Kernel/ResourcesFolder.h"

#include "platform/bundle/Bundle.h"

#include <cstring>
#include <string>

extern "C" {

void AcGetFullBundlePath(char* out)
{
    if (!out)
        return;
    std::string folder = suite::bundle::resourcesFolder("glyphon");
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    if (folder.size() >= 1024) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
}

}  // extern "C"
