// The desktop's thumbnailers: programs that say, in a ".thumbnailer" file in
// a "thumbnailers" folder of the XDG data folders, which file types they make
// pictures of and how they are started. They are run with an argument vector
// made from their Exec line: the line is split into arguments first and the
// field codes (%u URI, %i input path, %o output path, %s size, %% a percent)
// are filled in afterwards, so no file name can add or split an argument.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace suite::launch {

struct Thumbnailer {
  std::string file;                    // the .thumbnailer file
  std::vector<std::string> exec;       // the Exec line split into arguments, field codes still in
  std::vector<std::string> mimeTypes;  // as the file lists them
};

// Every usable thumbnailer, $XDG_DATA_HOME first, then $XDG_DATA_DIRS in
// order; a file name found earlier hides the same name later. A file without
// an Exec line or MimeType list, or whose TryExec program is missing, is left out.
std::vector<Thumbnailer> installedThumbnailers();

// The first thumbnailer that lists the content type itself, else the first
// that lists a type it belongs to (image/svg+xml for a compressed SVG's parent).
// The thumbnailer files are read again only when one of them or the list of
// data folders changed.
std::optional<Thumbnailer> thumbnailerForContentType(const std::string& contentType);

// The program's argument vector for one file; nothing when the Exec line
// uses an unknown field code.
std::optional<std::vector<std::string>> thumbnailerArguments(const Thumbnailer& thumbnailer,
                                                             const std::string& inputPath, const std::string& uri,
                                                             const std::string& outputPath, int size);

// The theme icon file (PNG) for the first of the names found in the icon
// themes of the XDG data folders ("Adwaita", then "hicolor"), of the
// smallest size not under `side`, else the largest; empty when none is found.
std::string themeIconFile(const std::vector<std::string>& names, int side);

}  // namespace suite::launch
