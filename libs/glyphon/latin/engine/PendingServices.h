// Services the engine takes from its driver and its neighbours, in one table
// that tests replace with their own. Those of neighbours that may not be
// linked in yet (the spelling service, word post-processing) are weak
// references: the engine does without them (no lexicon steps, no word
// post-processing) while they are absent, and the list of them names the
// ones still missing.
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
