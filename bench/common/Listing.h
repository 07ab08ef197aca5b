// The plain listing the browser benches compare against: every entry's name
// and facts, as a file browser reads a folder.
#pragma once

#include <cstddef>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace bench {

// Entries of the folder (not "." or "..") whose facts could be read.
inline std::size_t plainListing(const std::string& folder)
{
    std::size_t n = 0;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) == 0)
            ++n;
    }
    ::closedir(d);
    return n;
}

} // namespace bench
