// A maker of old libraries: from a small JSON description it writes a file
// tree and a version 8 or version 7 library database for it, every field of
// every table through the engine calls, and a manifest (JSON) of what it
// wrote; damage options spoil the result in the ways a user's disk may.
//
// Description (every key optional):
//   { "version": 8 | 7,
//     "root": folder of the file tree (relative: under $HOME),
//     "volumeRecords": true: records of the volume and of each folder down to the root,
//     "foreignIds": true: the records' volume numbers and folder ids ("Object RefNum",
//                   "Object ParID", a stamp's "ImageRefNum"/"ImageParID", a dump's
//                   sound folder) are another machine's, as in a library brought over
//                   from the old computer; names and the library's own links are the same,
//     "folders": [ { "name": "...", "folders": [...],
//                    "files": [ { "name": "a.jpg",
//                                 "kind": "jpeg" | "tiff" | "bmp" | "png" | "pdf" | "text" | "bytes",
//                                 "width": 64, "height": 48, "dpi": 72, "pages": 1 (TIFF), "text": "...",
//                                 "author": "...", "keywords": "...", "memo": "...", "category": "...",
//                                 "modifyDate": n, "createDate": n,   (seconds since 1904)
//                                 "sound": "memo.aiff", "ocr": "a.ocr", "thumbnail": "a.thumb",
//                                 "annotations": [ { "kind": "text" | "stamp" | "highlighter" |
//                                                    "freehand" | "line" | "note" | number,
//                                                    "page": 0, "frame": [t, l, b, r], "text": "...",
//                                                    "points": [x, y, ...], "stamp": "stamp name",
//                                                    "dataSize": n, "color": [r, g, b], "textColor": [r, g, b],
//                                                    "size": n, "style": n, "font": n } ] } ],
//                    "stacks": [ { "members": ["a.jpg", "b.jpg"], "current": 1 } ] } ],
//     "stamps": [ { "name": "...", "kind": n, "prefab": false, "text": "...",
//                   "picture": { "width": 32, "height": 32 }, "mask": true } ],
//     "damage": [ "cut-main", ... ] }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oldlibrary {

// The damage options, as the description and the command line name them.
const std::vector<std::string>& DamageOptions();

struct Request {
  std::string descriptionJson;  // the description's text
  std::string library;          // main file; "" for where the old programs kept it
  std::string manifestPath;     // "" for none
  std::vector<std::string> damage;  // added to the description's own
  bool foreignIds = false;          // or the description's "foreignIds"
};

// The old computer's numbers for this machine's volume and folder: fixed,
// and never a volume number of this machine, so no lookup by this disk's
// ids can find them.
std::int16_t ForeignVolume(std::int16_t here);
std::int32_t ForeignFolder(std::int32_t here);

// Writes the tree, the library and the manifest; false with `error`.
bool MakeLibrary(const Request& request, std::string& manifestJson, std::string& error);

// The PowerPC program's dump of the described library (as version 7),
// written where that program's database lies ("library" overrides), with
// empty companions; "dumpDamage" in the description: "cut:<offset>",
// "count-max", "data-past-end", "name-200", "stamp-later".
bool MakeDump(const Request& request, std::string& manifestJson, std::string& error);

// The layout of a version's tables, one line a field:
// "table|position|field|type|length" (length 0 for other than text).
std::string SchemaText(int version);

}  // namespace oldlibrary
