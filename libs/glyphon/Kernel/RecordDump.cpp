// Text dumps of a page's records, the recognised-text diagnostic file and the
// relative size classes of a page's lines.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <cstring>
#include <string>

namespace {

// Empty means no folder is set, and WriteRecogntionResult then writes nothing.
std::string g_debugFolder;
// Constant-initialised, so a dump offered while other files run their static initialisers is not
// overwritten later.
constinit OCR_PAGE_DUMP g_pageDump = nullptr;

// Visits lines in list order. The link is read after the visit, so a visitor must not free or
// relink its line. Lines arrive non-const even from const blocks, which lets the size-class pass
// write to them.
void forEachLine(const OCR_BLOCK* blocks, auto&& visit)
{
    for (const OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (const OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                visit(l);
}

} // namespace

// Writes no line end of its own, so DumpCharacterInformation can continue on the same line; a
// non-zero newline breaks the line before the text.
int DumpCoordinateInformation(FILE* stream, const char* label, const OCR_COORDINATE* ori, const OCR_COORDINATE* coord,
                              int newline)
{
    if (!stream || !ori || !coord)
        return 0;
    if (newline)
        std::fputc('\n', stream);
    if (label) {
        std::fprintf(stream, "%8s ori_coord: (%4d, %4d) (%4d, %4d) ", label, ori->left, ori->top, ori->right,
                     ori->bottom);
        std::fprintf(stream, "    coord: (%4d, %4d) (%4d, %4d) ", coord->left, coord->top, coord->right, coord->bottom);
    } else {
        std::fprintf(stream, " ori_coord: (%4d, %4d) (%4d, %4d) ", ori->left, ori->top, ori->right, ori->bottom);
        std::fprintf(stream, " coord: (%4d, %4d) (%4d, %4d) ", coord->left, coord->top, coord->right, coord->bottom);
    }
    return 1;
}

int DumpCharacterInformation(FILE* stream, const OCR_CHAR* ch, int newline)
{
    if (!stream || !ch)
        return 0;
    char text[2 * OCR_MAX_CANDIDATES + 1];
    // Each candidate slot takes exactly two bytes, so columns stay aligned. Code 0x41 becomes a
    // space and 'A'; 0xB0A1 becomes the bytes B0 and A1. Slots from nCandidate on are blank.
    for (int i = 0; i < OCR_MAX_CANDIDATES; ++i) {
        char* cell = text + 2 * i;
        if (i < ch->nCandidate) {
            const uint16_t code = Index_to_code(ch->Code[i]);
            if (code > 0xFF) {
                cell[0] = static_cast<char>(code >> 8);
                cell[1] = static_cast<char>(code & 0xFF);
            } else {
                cell[0] = ' ';
                cell[1] = static_cast<char>(code);
            }
        } else {
            cell[0] = cell[1] = ' ';
        }
    }
    text[2 * OCR_MAX_CANDIDATES] = '\0';
    if (newline)
        std::fputc('\n', stream);
    // Written by length, because a code with a zero byte would end a string print early.
    std::fwrite(text, 1, 2 * OCR_MAX_CANDIDATES, stream);
    return 1;
}

int DumpBlockListInformationToFile(const OCR_BLOCK* blocks, const char* path)
{
    if (!path)
        return 0;
    // Append mode, so repeated dumps to one path follow each other.
    FILE* f = OCR_fopen(path, "a+");
    if (!f)
        return 0;
    for (const OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        std::fputc('\n', f);
        DumpCoordinateInformation(f, "Block", &b->ori_coord, &b->coord, 1);
        for (const OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            std::fputc('\n', f);
            DumpCoordinateInformation(f, "Sblk", &s->ori_coord, &s->coord, 1);
            for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                std::fputc('\n', f);
                DumpCoordinateInformation(f, "Line", &l->ori_coord, &l->coord, 1);
                for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                    DumpCoordinateInformation(f, "Char", &c->ori_coord, &c->coord, 1);
                    DumpCharacterInformation(f, c, 0);
                }
            }
        }
    }
    OCR_fclose(f);
    return 1;
}

void OCR_OfferPageDump(OCR_PAGE_DUMP dump) { g_pageDump = dump; }

int OCR_DumpPageForDebugging(PAGEINFO* page) { return g_pageDump ? g_pageDump(page) : 0; }

void OCR_SetDebugFolder(const char* folder) { g_debugFolder = folder ? folder : ""; }
// The pointer refers to the shared string and goes stale at the next OCR_SetDebugFolder.
const char* OCR_GetDebugFolder(void) { return g_debugFolder.c_str(); }

int WriteRecogntionResult(const char* imagePath, const OCR_BLOCK* blocks)
{
    if (!imagePath || g_debugFolder.empty())
        return 0;
    // The image's name without folder and extension; the file always lands
    // inside the debug folder.
    std::string name = imagePath;
    // The folder goes first, so a dot in a folder name is not taken for the extension: "a.b/page"
    // gives "page", and "in/p.1.tif" gives "p.1".
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    std::string path = g_debugFolder;
    if (path.back() != '/')
        path += '/';
    path += name + ".txt";

    constexpr size_t kMaxText = 8191;
    std::string text;
    auto put = [&](char c) {
        if (text.size() < kMaxText)
            text += c;
    };
    forEachLine(blocks, [&](const OCR_LINE* l) {
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            const uint16_t code = Index_to_code(c->Code[0]);
            if (code > 0xFF)
                put(static_cast<char>(code >> 8));
            put(static_cast<char>(code & 0xFF));
        }
        // The second "reversed" word (stored offset 100) marks a line that
        // continues on the next one.
        if (l->reversed[1] == 0)
            put('\n');
    });
    // Truncates, so a later run for an image of the same name replaces the file.
    FILE* f = OCR_fopen(path.c_str(), "w+");
    if (!f)
        return 0;
    OCR_fwrite(text.data(), 1, text.size(), f);
    OCR_fclose(f);
    return 1;
}

// The class occupies the first two bytes of open104, copied with memcpy because a byte range
// promises no int16_t alignment. OCR_PackLine carries those bytes along, so the class is stored
// with the line.
int OCR_GetLineSizeClass(const OCR_LINE* line)
{
    if (!line)
        return 0;
    int16_t v;
    std::memcpy(&v, line->open104, sizeof v);
    return v;
}

void OCR_SetLineSizeClass(OCR_LINE* line, int sizeClass)
{
    if (!line)
        return;
    const int16_t v = static_cast<int16_t>(sizeClass);
    std::memcpy(line->open104, &v, sizeof v);
}

// Finds the page's commonest character size from a histogram, then grades each line's nPresentHigh
// against it. Class 0 means no size stood out; 1 to 5 run from smallest to largest.
int RecordRelativeSizeOfField(OCR_BLOCK* blocks)
{
    constexpr int kBins = 200;
    long long hist[kBins] = {};
    long long total = 0;
    forEachLine(blocks, [&](const OCR_LINE* l) {
        // Lines without normal text cast no votes but still receive a class below.
        if (!ExistNormalText(l))
            return;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            const int w = c->coord.right - c->coord.left + 1;
            const int h = c->coord.bottom - c->coord.top + 1;
            // Bins hold half of the longer side; box edges are inclusive, hence the + 1 above. A
            // box of 40 by 30 votes in bin 20, and sides of 400 or more are left out.
            const int size = (w > h ? w : h) / 2;
            if (size >= 0 && size < kBins) {
                ++hist[size];
                ++total;
            }
        }
    });
    int s = 0;
    long long best = -1;
    for (int i = 0; i < kBins; ++i) {
        // Half of each neighbour is added so that a peak spread over adjacent bins can still win:
        // counts 10, 12, 9 give the middle 12 + 5 + 4 = 21. On a tie the smaller size stays.
        const long long v = hist[i] + (i > 0 ? hist[i - 1] / 2 : 0) + (i + 1 < kBins ? hist[i + 1] / 2 : 0);
        if (v > best) {
            best = v;
            s = i;
        }
    }
    // The peak must exceed a fifth of the votes: of 100 characters, 21 pass and 20 do not.
    const bool counts = total > 0 && best * 5 > total;
    const long long S = 2LL * s;
    forEachLine(blocks, [&](OCR_LINE* l) {
        int sizeClass = 0;
        if (counts) {
            const long long P = l->nPresentHigh;
            // Cross-multiplied to stay in integers. With S = 40, a height above 160 is class 5,
            // above 60 class 4, from 27 class 3, from 11 class 2, and lower is class 1.
            if (P > 4 * S)
                sizeClass = 5;
            else if (2 * P > 3 * S)
                sizeClass = 4;
            else if (3 * P > 2 * S)
                sizeClass = 3;
            else if (4 * P > S)
                sizeClass = 2;
            else
                sizeClass = 1;
        }
        OCR_SetLineSizeClass(l, sizeClass);
    });
    return 1;
}
