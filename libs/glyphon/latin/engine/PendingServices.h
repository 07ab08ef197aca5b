// Services the engine takes from its driver and its neighbours, in one table
// that tests replace with their own. The Latin engine's parts above its core
// (the structural recogniser in latin/fre, post-processing in latin/post, the
// driver in latin/driver) offer their services to a second table when they
// are in the program; the engine does without those that are absent (no
// recognition, no lexicon steps, no word post-processing), and the list of
// them names the ones missing.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

using PercentCallback = int (*)(int, int, int);
// Post-processing reports its progress through callbacks of this type.
using PostprocCallback = void (*)(uint32_t, uint32_t, uint32_t);

struct NeighbourServices {
    int (*InitialSpellingChecker)(const char* folder, unsigned lang);
    int (*TerminateSpellingChecker)();
    int (*BLK_insert_space)(OCN_BLOCK* block, int dpi);
    int (*PerformRecog)(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks);
    int (*PerformRecogLine)(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                            uint16_t* c);
    int (*RegisterRecognPercentCallbackFunc)(PercentCallback callback);
    int (*PerformPostProcess)(int mode, OCN_BLOCK* blocks, unsigned lang);
    int (*PerformPostProcessLine)(int mode, OCN_LINE* line, unsigned lang);
    int (*RegisterPostprocPercentCallbackFunc)(PostprocCallback callback);
};

// What the parts above the engine's core offer; an entry left null is a
// service not in the program. Each part fills its entries as it is loaded.
struct OfferedServices {
    // The recognition driver (latin/driver), with the word spaces of
    // post-processing that it hands on.
    int (*PerformRecog)(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks);
    int (*PerformRecogLine)(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                            uint16_t* c);
    int (*RegisterRecognPercentCallbackFunc)(PercentCallback callback);
    int (*BLK_insert_space)(OCN_BLOCK* block, int dpi);
    // The structural recogniser (latin/fre).
    int (*FilterImgNoise_From_TextLine)(OCN_BLOCK* blocks);
    int (*PeelTextLine_From_ImgUndefSblk)(OCN_BLOCK* blocks);
    int (*isHorzEnvelopChar)(const OCN_LINE* line, const OCN_CHAR* c);
    // The template recogniser's second opinions (latin/post).
    uint32_t (*PECR_Post_Recog_Line)(const OCN_IMAGE* page, OCN_LINE* line);
    uint32_t (*PECR_Post_Combine_Char)(const OCN_IMAGE* page, OCN_LINE* line);
    int (*PECR_Recog_Char)(const OCN_CHAR_IMAGE* image, const OCN_CHAR* record, uint16_t* code);
    // Post-processing (latin/post).
    int (*FRE_line_attribute_detect)(OCN_LINE* line);
    int (*FRE_block_attribute_detect)(OCN_BLOCK* first);
    int (*InitialSpellingChecker)(const char* folder, unsigned lang);
    int (*TerminateSpellingChecker)();
    int (*PerformPostProcess)(int mode, OCN_BLOCK* blocks, unsigned lang);
    int (*PerformPostProcessLine)(int mode, OCN_LINE* line, unsigned lang);
    int (*RegisterPostprocPercentCallbackFunc)(PostprocCallback callback);
};
OfferedServices& offeredServices();

// The services in use: the linked ones, or those a test set (nullptr puts
// the linked ones back).
void setNeighbourServices(const NeighbourServices* services);

// The word-list spelling service for lang opened from folder: true, or
// false when it is absent or did not open.
bool openSpelling(const char* folder, unsigned lang);
void closeSpelling();
// Word spaces into one block's lines.
void insertBlockSpaces(OCN_BLOCK* block, int dpi);
// The recognition driver over a block chain or one line.
void recognise(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks);
void recogniseLine(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                   uint16_t* c);
// Word post-processing of a block chain or one line.
void postProcess(int mode, OCN_BLOCK* blocks, unsigned lang);
void postProcessLine(int mode, OCN_LINE* line, unsigned lang);
// Hands the progress callback to the driver and to post-processing.
void handCallback(PercentCallback callback);

struct PendingService {
    const char* name;
    bool present;
};
// Each service that may be missing and whether it is linked in.
std::span<const PendingService> pendingServices();

} // namespace ocn
