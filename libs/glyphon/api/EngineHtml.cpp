// The engine's own HTML writer.
//
// The document is written as raw bytes without line breaks. Recognised text
// is the page's own code page; characters that HTML reads as markup ('<',
// '&' and quotes) are written as character references, and so is the title.
#include "libs/glyphon/api/EngineHtml.h"

#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/SaveWriters.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Works byte by byte; values above 0x7F pass through unchanged, which keeps text in the page's
// code page.
void appendEscaped(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '<':
        out += "&lt;";
        break;
    case '&':
        out += "&amp;";
        break;
    case '"':
        out += "&quot;";
        break;
    case '\'':
        out += "&#39;";
        break;
    case 0:
        break;  // a code 0 stands for nothing
    default:
        out += static_cast<char>(byte);
    }
}

template <class... Args>
void appendFormat(std::string& out, const char* format, Args... args)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // n is the length the full text would need, which can exceed the buffer, so at most 511 bytes
    // are taken.
    if (n > 0)
        out.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Null for code page 3 and for the -1 that stands for no document; the writer then leaves the
// declaration out.
const char* charsetDeclaration(int codePage)
{
    switch (codePage) {
    case 0:
        return "<meta http-equiv=Content-Type content=\"text/html; charset=Big5\">";
    case 1:
        return "<meta http-equiv=Content-Type content=\"text/html; charset=GB2312\">";
    case 2:
        return "<meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">";
    default:
        return nullptr;
    }
}

std::string baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The first free picture name in `folder`: "Thumbnail", "Thumbnail2", ...;
// empty when a lookup fails for another reason than a missing file.
std::string freePictureName(const std::string& folder)
{
    for (int n = 1; n < 1000000; ++n) {
        std::string name = n == 1 ? "Thumbnail" : "Thumbnail" + std::to_string(n);
        struct stat info;
        // lstat does not follow links, so a dangling link also counts as a taken name.
        if (::lstat(suite::files::joinPath(folder, name).c_str(), &info) != 0)
            return errno == ENOENT ? name : std::string();
    }
    return {};
}

// Cuts image regions out of the page's image file, saves them next to the document and places them
// by their page rectangles. page->kImageInfo must not be null. When the page image cannot be
// opened, the document simply goes without pictures.
void writePictures(std::string& out, const PAGEINFOREC* page, const std::string& folder)
{
    FSSpec imageSpec = page->kImageSpec;
    QX_ZEL_TAG* pageImage = nullptr;
    if (ACC_qxOpenFile(&imageSpec, &pageImage, nullptr, 0, 1000, nullptr) != 0 || !pageImage)
        return;
    for (const IMAGEINFOREC* region = page->kImageInfo->kImageList; region; region = region->kNextImage) {
        const RESULTRECT& r = region->kRect;
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        if (width < 1 || height < 1)
            break;
        // Names are looked up anew for each region: once a picture is saved as Thumbnail, the next
        // one becomes Thumbnail2 if that is free.
        const std::string name = freePictureName(folder);
        if (name.empty())
            break;
        tagRECT cut{r.left, r.top, r.right, r.bottom};
        QX_ZEL_TAG* piece = nullptr;
        if (ACC_qxZelGenerate(pageImage, &piece, &cut) == 0 && piece) {
            FSSpec file;
            const OSErr made = FSPathMakeSpec(suite::files::joinPath(folder, name).c_str(), &file);
            if (made == noErr || made == fnfErr)
                SaveImageToFile(file, piece);
            ACC_qxZelRelease(piece);
        }
        appendFormat(out, "<IMG width=%dpx;height=%dpx; STYLE=\"position:absolute;top:%dpx;left:%dpx;\"SRC=\"%s\">",
                     width, height, int{r.top}, int{r.left}, name.c_str());
    }
    ACC_qxZelRelease(pageImage);
}

// write may take only part of the bytes, so the loop resumes at done; an interrupted call is
// repeated, other errors end it.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Appends to out one absolutely positioned paragraph per character, placed by the character's own
// rectangle, so the layout does not depend on text flow. The third argument is ignored.
void ExportTextToHTML(std::string* out, TEXTINFOREC* text, int16_t)
{
    if (!out || !text || text->kBlockCount == 0)
        return;
    for (TEXTBLOCKREC* block = text->kBlockList; block; block = block->kNextBlock) {
        for (TEXTLINEREC* line = block->kLineList; line; line = line->kNextLine) {
            for (TEXTCHARREC* ch = line->kCharList; ch; ch = ch->kNextChar) {
                const RESULTRECT& r = ch->kRect;
                *out += "<P>";
                appendFormat(*out,
                             "<SPAN STYLE=\"position:absolute;left:%dpx;top:%dpx;width:%dpx;height:%dpx;font:%dpt\">",
                             int{r.left}, int{r.top}, r.right - r.left, r.bottom - r.top, int{ch->kFontSize});
                *out += "<br>";
                if (ch->kCodeLength >= 2) {
                    // Both bytes of a double-byte code lie above the ASCII
                    // markup characters in every supported code page.
                    *out += static_cast<char>(ch->kCode[0]);
                    *out += static_cast<char>(ch->kCode[1]);
                } else {
                    // A one-byte code can be a markup character, so it goes through the escape;
                    // code 0 adds nothing.
                    appendEscaped(*out, ch->kCode[0]);
                }
                *out += "</FONT>";
                *out += "</SPAN>";
            }
        }
    }
}

extern "C" {

// Returns a new zeroed 256-byte buffer that the caller must free; the longest string, 255 bytes,
// still leaves the last zero. Null also when memory runs out.
char* PToCString(const unsigned char* string)
{
    if (!string)
        return nullptr;
    auto* buffer = static_cast<char*>(std::calloc(256, 1));
    if (buffer)
        std::memcpy(buffer, string + 1, string[0]);
    return buffer;
}

int StringLength(const char* string)
{
    if (!string)
        return 0;
    int n = 0;
    while (n < 65535 && string[n])
        ++n;
    return n;
}

// Builds the whole document in memory and writes it out after the pictures are saved. Only the
// first page of the list is used, and the title is the file's own base name.
int SaveOCRResultAsHtml(RESULTINFOREC* result, FSSpec* file)
{
    if (!result || !result->kPageList || !file || !file->path[0])
        return -1;
    const PAGEINFOREC* page = result->kPageList;
    // O_TRUNC empties an existing file at once; O_NOFOLLOW makes the open fail when the last path
    // part is a symbolic link.
    const int fd = ::open(file->path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return OSErrFromErrno(errno);

    std::string out = "<HTML><head>";
    const auto* docu = static_cast<const OCR_DOCUMENT*>(lpDocu);
    if (const char* declaration = charsetDeclaration(docu ? docu->bCodePage : -1))
        out += declaration;
    out += "<title>";
    for (unsigned char byte : baseName(file->path))
        appendEscaped(out, byte);
    out += "</title></head><BODY>";
    ExportTextToHTML(&out, page->kTextInfo, docu ? docu->bCodePage : 0);
    if (page->kImageInfo && page->kImageInfo->kImageCount > 0) {
        std::string folder = file->path;
        // Cuts the base name off and keeps the slash: "/a/b.html" becomes "/a/". A bare name
        // leaves nothing, and "." is passed instead.
        folder.resize(folder.size() - baseName(file->path).size());
        writePictures(out, page, folder.empty() ? std::string(".") : folder);
    }
    out += "</BODY></HTML>";
    const bool written = writeAll(fd, out);
    // Kept apart from the test below so that the file is closed even after a failed write; a
    // failing close also counts as ioErr.
    const bool closed = ::close(fd) == 0;
    return written && closed ? 0 : ioErr;
}

}  // extern "C"
