#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "platform/events/Log.h"

#include <cstdio>
#include <cstring>
#include <string>

extern "C" {

int MaxDataType = 0;

}  // extern "C"

namespace {

struct DatabaseFolders {
    const char* database;
    const char* common;
    int pageDataType;
};

DatabaseFolders foldersOf(long kind)
{
    switch (kind) {
    case 0:
        return {"dbase/dudo/", "dbase/pccrcomm/", 71};
    case 1:
        return {"dbase/pscr/", "dbase/pscrcomm/", 71};
    case 2:
        return {"dbase/pjcr/", "dbase/pjcrcomm/", 119};
    case 3:
        return {"dbase/pkcr/", "dbase/pkcrcomm/", 119};
    default:
        return {"dbase/pecr/", "dbase/pecrcomm/", 7};
    }
}

bool copyPath(char* out, const std::string& path)
{
    if (path.size() >= OCR_DB_PATH_SIZE) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

extern "C" {

int exist_file(const char* folder, const char* name)
{
    if (!folder || !folder[0] || !name)
        return 0;
    const std::string path = std::string(folder) + name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fclose(file);
    return 1;
}

int vzget_database_path(char* databaseFolder, char* commonFolder, long kind)
{
    if (!databaseFolder || !commonFolder)
        return -1;
    char bundle[1024];
    AcGetFullBundlePath(bundle);
    const DatabaseFolders folders = foldersOf(kind);
    const bool fits = copyPath(databaseFolder, std::string(bundle) + folders.database) &&
                      copyPath(commonFolder, std::string(bundle) + folders.common);
    if (fits && exist_file(databaseFolder, "dbsinfo.ini") && exist_file(commonFolder, "feature.set")) {
        MaxDataType = folders.pageDataType;
        return 1;
    }
    // A missing database fails this recognition; the host process goes on.
    suite::events::logLine(std::string("Load DB Failed : ") + bundle);
    return -1;
}

}  // extern "C"
