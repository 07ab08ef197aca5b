// The engine front's folders, paths, name forms and image-file helpers.
//
// Temporary folders live under the Preferences folder:
//   <Preferences>/Dossimo Preferences/glyphon/DsZELTemp      imaging swap files
//   <Preferences>/Dossimo Preferences/glyphon/OCRTempFolder  export pictures
// The recognition databases lie in the engine's resources folder (its
// "bundle folder", share/glyphon/).
#pragma once

#include "libs/glyphon/Kernel/ResourcesFolder.h"
#include "libs/zelaccel/ZelAccel.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// 16-bit Unicode name: length, then up to 255 UTF-16 units.
typedef struct HFSUniStr255 {
    uint16_t length;
    uint16_t unicode[255];
} HFSUniStr255;

// Folders. Each folder helper makes its folder (mode 0700) when missing and
// answers its spec, or a zeroed spec when its parent cannot be had.
FSSpec GetUserPreferenceFSSpec(void);  // looked up, never made
FSSpec GetDsPrefenceSpec(void);
FSSpec GetSettingTempFolder(void);
FSSpec GetDsZELTempFolder(void);
FSSpec GetOCRTempFolder(void);

// 0 when the folder exists or was made, -1 when the parent is not a folder,
// bdNamErr for a name that is not a plain name, else the file-system error.
int CreateFolderByName(FSSpec parent, const unsigned char* name, FSSpec* result);
// 1 and the folder's directory id (its inode number), or 0.
int GetFolderID(const FSSpec* folder, long* id);
// The first "Page<n>" (n = 1, 2, ...) that does not exist in OCRTempFolder;
// the file is not made. A zeroed spec when the folder cannot be had.
FSSpec GetTempImageFile(void);

// The engine's resources folder: AcGetFullBundlePath (Kernel/ResourcesFolder.h).
// Splits `path` at the last "/" (not its first byte) whose prefix is an
// existing folder: *folder = that folder, name = the rest (room for
// strlen(path) + 1 bytes). 0, or fnfErr (-43) when no prefix is a folder.
int AcMakeFSRefByPath(FSRef* folder, const char* path, char* name);
// The item's path as "volume:folder:...:name" (length-prefixed, cut at 255).
void GetFullPathName(FSSpec item, unsigned char* out);
// A length-prefixed UTF-8 name as UTF-16 (bytes that are not UTF-8 become U+FFFD).
void Str255ToHFSUniStr255(HFSUniStr255* out, const unsigned char* name);

// Length-prefixed strings (at most 255 bytes).
void CopyPStr(const unsigned char* source, unsigned char* destination, int size);
void xCopyPStr(const unsigned char* source, unsigned char* destination);
// Appends source to destination; the result is cut at 255 bytes.
void xAppendPStr(unsigned char* destination, const unsigned char* source);
char* xPToCStr(unsigned char* string);
int AcCStringLength(const char* string);
unsigned char* AcCToPStr(char* string);

// Image files through the imaging library.
int SaveImageToFile(FSSpec file, QX_ZEL_TAG* image);  // JPEG with square pixels; the save's status
QX_ZEL_TAG* XEqualY_DPI(QX_ZEL_TAG* image);            // resampled to equal resolutions, or null
// Rescales the image file in place and saves it as JPEG; does nothing for an
// empty path or a zero size or resolution.
void RescaleImage(char* path, uint32_t width, uint32_t height, uint32_t xResolution, uint32_t yResolution);

#ifdef __cplusplus
}

// A new image of the given size and resolutions, in the image's mode and
// palette, holding the image resampled; null when it cannot be made.
QX_ZEL_TAG* OCR_ResampledImage(QX_ZEL_TAG* image, int32_t width, int32_t height, int32_t xResolution,
                               int32_t yResolution);
// Makes *colour a new 32-bit colour copy of the image. 0, or the imaging
// library's status (2001 when no image came), *colour then null.
int OCR_ColourCopy(QX_ZEL_TAG* image, QX_ZEL_TAG** colour);
#endif
