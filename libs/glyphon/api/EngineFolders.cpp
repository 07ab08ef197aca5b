/*
 * Finds and makes the engine's temporary folders, splits and converts path and name forms, and
 * resamples or saves images through the imaging library. The folder getters build on one another
 * from the Preferences folder down, and a zeroed spec carries a failure through that chain, so
 * callers test path[0]. Length-prefixed strings hold their length in byte 0, and some converters
 * work in place on the caller's buffer. A new image returned by a helper is the caller's to
 * release with ACC_qxZelRelease.
 */
#include "libs/glyphon/api/EngineFolders.h"

#include "platform/files/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace files = suite::files;

namespace {

FSSpec zeroSpec()
{
    FSSpec spec;
    std::memset(&spec, 0, sizeof spec);
    return spec;
}

// The terminator is looked for first, since the later tests read the path as a C string; a zeroed
// spec fails on the leading slash.
bool specIsFolder(const FSSpec& spec)
{
    return memchr(spec.path, '\0', sizeof spec.path) && spec.path[0] == '/' && files::isDirectory(spec.path);
}

std::string_view pascalView(const unsigned char* p) { return {reinterpret_cast<const char*>(p + 1), p[0]}; }

void setPascal(unsigned char* out, std::string_view text)
{
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, text.data(), n);
}

// Needs no test of the parent: a zeroed spec is not a folder, so CreateFolderByName refuses it and
// the failure passes on.
FSSpec childFolder(FSSpec parent, const char* name)
{
    unsigned char pname[256];
    setPascal(pname, name);
    FSSpec result = zeroSpec();
    if (CreateFolderByName(parent, pname, &result) != 0)
        return zeroSpec();
    return result;
}

}  // namespace

extern "C" {

FSSpec GetUserPreferenceFSSpec(void)
{
    FSSpec spec = zeroSpec();
    const std::string folder = files::preferencesFolder();
    if (folder.empty() || !files::isDirectory(folder) || FSPathMakeSpec(folder.c_str(), &spec) != noErr)
        return zeroSpec();
    return spec;
}

FSSpec GetDsPrefenceSpec(void) { return childFolder(GetUserPreferenceFSSpec(), "Dossimo Preferences"); }

FSSpec GetSettingTempFolder(void) { return childFolder(GetDsPrefenceSpec(), "glyphon"); }

// Each call walks the chain again from Preferences, so a folder removed in between is made anew.
FSSpec GetDsZELTempFolder(void) { return childFolder(GetSettingTempFolder(), "DsZELTemp"); }

FSSpec GetOCRTempFolder(void) { return childFolder(GetSettingTempFolder(), "OCRTempFolder"); }

// The early returns leave *result untouched; once the name is accepted it is filled even when the
// status is an error.
int CreateFolderByName(FSSpec parent, const unsigned char* name, FSSpec* result)
{
    if (!result)
        return paramErr;
    if (!specIsFolder(parent))
        return -1;
    long id = 0;
    if (!GetFolderID(&parent, &id))
        return -1;
    if (!name)
        return bdNamErr;
    const std::string_view leaf = pascalView(name);
    // A counted name cannot lead outside its folder.
    if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string_view::npos ||
        leaf.find('\0') != std::string_view::npos)
        return bdNamErr;
    const std::string path = files::joinPath(parent.path, leaf);
    int status = noErr;
    if (!files::exists(path)) {
        // EEXIST counts as success because another process may make the folder between the test
        // and the call.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            status = OSErrFromErrno(errno);
    } else if (!files::isDirectory(path)) {
        status = errFSNotAFolder;
    }
    FSSpec made = zeroSpec();
    const OSErr specStatus = FSPathMakeSpec(path.c_str(), &made);
    if (specStatus != noErr && specStatus != fnfErr && status == noErr)
        status = specStatus;
    *result = made;
    return status;
}

int GetFolderID(const FSSpec* folder, long* id)
{
    struct stat st {};
    if (!folder || !id || !specIsFolder(*folder) || ::stat(folder->path, &st) != 0)
        return 0;
    *id = static_cast<long>(st.st_ino);
    return 1;
}

// Nothing is reserved: a second call gives the same name until a file is made there.
FSSpec GetTempImageFile(void)
{
    const FSSpec folder = GetOCRTempFolder();
    if (!specIsFolder(folder))
        return zeroSpec();
    const std::string path = files::firstUnusedPath(
        [&](int n) { return files::joinPath(folder.path, "Page" + std::to_string(n)); }, 1);
    FSSpec spec = zeroSpec();
    if (path.empty())
        return spec;
    // The file is not there yet, so fnfErr is the expected answer and the spec is still used.
    const OSErr status = FSPathMakeSpec(path.c_str(), &spec);
    return status == noErr || status == fnfErr ? spec : zeroSpec();
}

int AcMakeFSRefByPath(FSRef* folder, const char* path, char* name)
{
    if (!folder || !path || !name)
        return paramErr;
    const std::string_view text(path);
    // Walks back from the end, so the longest existing folder wins. The loop stops at index 1, so
    // the leading slash is never a split point: "/x.html" gives fnfErr.
    for (size_t i = text.size(); i-- > 1;) {
        if (text[i] != '/')
            continue;
        const std::string prefix(text.substr(0, i + 1));
        int isDirectory = 0;
        if (FSPathMakeRef(prefix.c_str(), folder, &isDirectory) == noErr && isDirectory) {
            const std::string_view rest = text.substr(i + 1);
            std::memcpy(name, rest.data(), rest.size());
            name[rest.size()] = '\0';
            return noErr;
        }
    }
    return fnfErr;
}

// Drops the mount point, then joins the remaining parts with colons, skipping empty ones. With
// mount point "/" and a volume name V, "/home/a/b.txt" leaves "home/a/b.txt" and becomes
// "V:home:a:b.txt".
void GetFullPathName(FSSpec item, unsigned char* out)
{
    if (!out)
        return;
    out[0] = 0;
    if (!memchr(item.path, '\0', sizeof item.path) || item.path[0] != '/')
        return;
    const std::string path = item.path;
    const std::string mount = files::mountPoint(path);
    std::string relative = path.substr(std::min(path.size(), mount.size()));
    std::string result = files::volumeName(path);
    for (size_t start = 0; start <= relative.size();) {
        const size_t slash = std::min(relative.find('/', start), relative.size());
        if (slash > start)
            result += ":" + relative.substr(start, slash - start);
        start = slash + 1;
    }
    setPascal(out, result);
}

void Str255ToHFSUniStr255(HFSUniStr255* out, const unsigned char* name)
{
    if (!out)
        return;
    out->length = 0;
    if (!name)
        return;
    const std::string_view s = pascalView(name);
    // Characters from 0x10000 up become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
    // 0xD83D and 0xDE00. The input holds at most 255 bytes and no byte yields more than one unit,
    // so the room cannot run out.
    auto put = [&](uint32_t cp) {
        if (cp >= 0x10000) {
            if (out->length + 2 > 255)
                return;
            cp -= 0x10000;
            out->unicode[out->length++] = static_cast<uint16_t>(0xD800 | (cp >> 10));
            out->unicode[out->length++] = static_cast<uint16_t>(0xDC00 | (cp & 0x3FF));
        } else if (out->length < 255) {
            out->unicode[out->length++] = static_cast<uint16_t>(cp);
        }
    };
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Counts the continuation bytes the lead byte announces; -1 marks a byte that cannot start
        // a character, and the later tests check it before extra is used as an offset or index.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Refuses forms longer than needed, surrogates and values past 0x10FFFF. Bytes 0xC0 0xAF
        // decode to 0x2F, below the 0x80 a two-byte form must reach, so each turns into U+FFFD.
        if (ok && (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            put(cp);
            i += extra + 1;
        } else {
            put(0xFFFD);
            // Moves on by one byte only, so a good character right after a broken lead is kept:
            // 0xE2 0x41 gives U+FFFD and then 0x41.
            ++i;
        }
    }
}

// size is the whole destination with its length byte, so a size of 8 keeps at most 7 characters.
void CopyPStr(const unsigned char* source, unsigned char* destination, int size)
{
    if (!destination || size <= 0)
        return;
    if (!source) {
        destination[0] = 0;
        return;
    }
    const int n = std::min<int>(source[0], size - 1);
    std::memmove(destination + 1, source + 1, static_cast<size_t>(n));
    destination[0] = static_cast<unsigned char>(n);
}

void xCopyPStr(const unsigned char* source, unsigned char* destination)
{
    if (source && destination)
        std::memmove(destination, source, static_cast<size_t>(source[0]) + 1);
}

void xAppendPStr(unsigned char* destination, const unsigned char* source)
{
    if (!destination || !source)
        return;
    const size_t n = std::min<size_t>(source[0], 255u - destination[0]);
    std::memmove(destination + 1 + destination[0], source + 1, n);
    destination[0] = static_cast<unsigned char>(destination[0] + n);
}

// Works in place without growing: dropping the length byte makes room for the zero. The length is
// read first because the move overwrites it.
char* xPToCStr(unsigned char* string)
{
    if (!string)
        return nullptr;
    const size_t n = string[0];
    std::memmove(string, string + 1, n);
    string[n] = '\0';
    return reinterpret_cast<char*>(string);
}

int AcCStringLength(const char* string)
{
    if (!string)
        return 0;
    int n = 0;
    while (n < 255 && string[n])
        ++n;
    return n;
}

// The reverse of xPToCStr, in place. Byte 0 is written last, since it holds the first character
// until the move; text past 255 bytes is cut.
unsigned char* AcCToPStr(char* string)
{
    if (!string)
        return nullptr;
    const int n = AcCStringLength(string);
    std::memmove(string + 1, string, static_cast<size_t>(n));
    string[0] = static_cast<char>(n);
    return reinterpret_cast<unsigned char*>(string);
}

// Brings the finer axis down to the coarser one: 1600 by 1000 at 200 by 100 dpi becomes 800 by
// 1000 at 100. The products are 64-bit so they cannot overflow. Null also means the resolutions
// were already equal or not positive.
QX_ZEL_TAG* XEqualY_DPI(QX_ZEL_TAG* image)
{
    if (!image || image->xResolution == image->yResolution || image->xResolution <= 0 || image->yResolution <= 0)
        return nullptr;
    int64_t width = image->width;
    int64_t height = image->height;
    const int32_t target = std::min(image->xResolution, image->yResolution);
    if (image->xResolution > image->yResolution)
        width = static_cast<int64_t>(image->yResolution) * width / image->xResolution;
    else
        height = static_cast<int64_t>(image->xResolution) * height / image->yResolution;
    return OCR_ResampledImage(image, static_cast<int32_t>(width), static_cast<int32_t>(height), target, target);
}

int SaveImageToFile(FSSpec file, QX_ZEL_TAG* image)
{
    if (!image)
        return 4021;  // the imaging library's "no image" status
    QX_ZEL_TAG* colour = image;
    if (image->mode != 8) {
        if (const int status = OCR_ColourCopy(image, &colour); status != 0)
            return status;
    }
    QX_ZEL_TAG* square = XEqualY_DPI(colour);
    // A null from XEqualY_DPI, whether nothing was needed or the resample failed, falls back to
    // the unsquared image.
    const int status = ACC_qxSaveFile(&file, square ? square : colour, 2, nullptr, nullptr, 0, 100, nullptr);
    if (square)
        ACC_qxZelRelease(square);
    if (colour != image)
        ACC_qxZelRelease(colour);
    return status;
}

void RescaleImage(char* path, uint32_t width, uint32_t height, uint32_t xResolution, uint32_t yResolution)
{
    if (!path || !path[0] || !width || !height || !xResolution || !yResolution)
        return;
    if (width > INT32_MAX || height > INT32_MAX || xResolution > INT32_MAX || yResolution > INT32_MAX)
        return;
    FSSpec spec;
    if (FSPathMakeSpec(path, &spec) != noErr)
        return;
    QX_ZEL_TAG* source = nullptr;
    if (ACC_qxOpenFile(&spec, &source, nullptr, 0, 100, nullptr) != 0 || !source)
        return;
    // A failed rescale must not overwrite the picture with a blank one.
    if (QX_ZEL_TAG* scaled =
            OCR_ResampledImage(source, static_cast<int32_t>(width), static_cast<int32_t>(height),
                               static_cast<int32_t>(xResolution), static_cast<int32_t>(yResolution))) {
        ACC_qxSaveFile(&spec, scaled, 2, nullptr, nullptr, 0, 100, nullptr);
        ACC_qxZelRelease(scaled);
    }
    ACC_qxZelRelease(source);
}

}  // extern "C"

// image must not be null, as its mode and palette are read unchecked. A half-made result is
// released before null is returned.
QX_ZEL_TAG* OCR_ResampledImage(QX_ZEL_TAG* image, int32_t width, int32_t height, int32_t xResolution,
                               int32_t yResolution)
{
    QX_ZEL_TAG* made = nullptr;
    if (ACC_qxZelCreate(&made, image->mode, width, height, xResolution, yResolution, image->palette) != 0 || !made)
        return nullptr;
    if (ACC_qxLpmRescaleImage(image, made, nullptr, 0, 100, nullptr) != 0) {
        ACC_qxZelRelease(made);
        return nullptr;
    }
    return made;
}

int OCR_ColourCopy(QX_ZEL_TAG* image, QX_ZEL_TAG** colour)
{
    *colour = nullptr;
    int status = ACC_qxZelCreate(colour, 8, image->width, image->height, image->xResolution, image->yResolution,
                                 nullptr);
    if (status != 0 || !*colour)
        return status != 0 ? status : 2001;
    status = ACC_qxTcmConvertImg(*colour, image, 0, 0, nullptr, 0, 100, nullptr);
    if (status != 0) {
        ACC_qxZelRelease(*colour);
        *colour = nullptr;
    }
    return status;
}
