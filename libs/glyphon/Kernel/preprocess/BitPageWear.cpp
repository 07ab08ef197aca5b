/*
 * Keeps three notes about the last loaded page in file-scope state, each stamped with the page's
 * binary bank handle. A lookup answers only when its handle, and any size it passes, match the
 * stamp; otherwise it gives 0 or null. Noting notches under another handle also empties the two
 * row notes, so a page's rows must be noted after that call, not before it.
 */
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"

#include <cstddef>
#include <new>
#include <vector>

namespace {

// One page is loaded at a time: the note of the last one.
struct Note {
    int binHandle = 0;
    double share = 0;
};
Note lastNote;

struct Rows {
    int binHandle = 0;
    int rowBytes = 0, height = 0;
    std::vector<uint8_t> bytes;
};
Rows lastRows;

// The one-bit page found under the last grey page's enlargement.
struct Enlarged {
    int binHandle = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};
Enlarged lastEnlarged;

} // namespace

void NoteBitPageNotches(int binHandle, double share)
{
    // A share of 0 clears this note, yet the checks below still drop rows held for another handle.
    lastNote = binHandle > 0 && share > 0 ? Note{binHandle, share} : Note{};
    if (lastRows.binHandle != binHandle)
        lastRows = Rows{};
    if (lastEnlarged.binHandle != binHandle)
        lastEnlarged = Enlarged{};
}

double BitPageNotchesOf(int binHandle)
{
    return binHandle > 0 && binHandle == lastNote.binHandle ? lastNote.share : 0;
}

void NoteBitPageRowsForEnlargement(int binHandle, const uint8_t* rows, int rowBytes, int height)
{
    // Emptied before the arguments are tested, so a refused call leaves no earlier page's rows;
    // rows must therefore not point into this note.
    lastRows = Rows{};
    if (binHandle <= 0 || !rows || rowBytes <= 0 || height <= 0)
        return;
    try {
        lastRows.bytes.assign(rows, rows + static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        lastRows = Rows{};
        return;
    }
    // Stamped only once the copy has succeeded: handle 0 marks an empty note.
    lastRows.binHandle = binHandle;
    lastRows.rowBytes = rowBytes;
    lastRows.height = height;
}

const uint8_t* BitPageRowForEnlargementOf(int binHandle, int y, int rowBytes)
{
    if (binHandle <= 0 || binHandle != lastRows.binHandle || rowBytes != lastRows.rowBytes || y < 0 ||
        y >= lastRows.height)
        return nullptr;
    // The pointer is into the note's own copy and lasts until the note is replaced or dropped.
    return lastRows.bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(lastRows.rowBytes);
}

void NoteGreyPageEnlargedOneBit(int binHandle, const uint8_t* rows, int width, int height)
{
    lastEnlarged = Enlarged{};
    if (binHandle <= 0 || !rows || width <= 0 || height <= 0)
        return;
    // Rounded up to whole bytes: 17 pixels take 3, so row 2 starts at byte 6.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    try {
        lastEnlarged.bytes.assign(rows, rows + rowBytes * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        lastEnlarged = Enlarged{};
        return;
    }
    lastEnlarged.binHandle = binHandle;
    lastEnlarged.width = width;
    lastEnlarged.height = height;
}

const uint8_t* GreyPageEnlargedOneBitRowOf(int binHandle, int width, int height, int y)
{
    if (binHandle <= 0 || binHandle != lastEnlarged.binHandle || width != lastEnlarged.width ||
        height != lastEnlarged.height || y < 0 || y >= height)
        return nullptr;
    return lastEnlarged.bytes.data() + static_cast<size_t>(y) * ((static_cast<size_t>(width) + 7) / 8);
}
