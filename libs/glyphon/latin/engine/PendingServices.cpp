#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/engine/RecognitionDriver.h"
#include "libs/glyphon/latin/post/LinePost.h"

#include <array>

extern "C" {
int InitialSpellingChecker(const char* folder, unsigned lang) __attribute__((weak));
int TerminateSpellingChecker(void) __attribute__((weak));
int PerformPostProcess(int mode, OCN_BLOCK* blocks, unsigned lang) __attribute__((weak));
int PerformPostProcessLine(int mode, OCN_LINE* line, unsigned lang) __attribute__((weak));
int RegisterPostprocPercentCallbackFunc(void (*callback)(uint32_t, uint32_t, uint32_t)) __attribute__((weak));
// The driver's own weak references (RecognitionDriver.cpp), listed here too.
int FilterImgNoise_From_TextLine(OCN_BLOCK* blocks) __attribute__((weak));
int PeelTextLine_From_ImgUndefSblk(OCN_BLOCK* blocks) __attribute__((weak));
int isHorzEnvelopChar(OCN_LINE* line, OCN_CHAR* c) __attribute__((weak));
int PECR_Post_Recog_Line(OCN_IMAGE* image, OCN_LINE* line) __attribute__((weak));
int PECR_Post_Combine_Char(OCN_IMAGE* image, OCN_LINE* line) __attribute__((weak));
int PECR_Recog_Char(OCN_CHAR_IMAGE* image, OCN_CHAR* c, uint16_t* code) __attribute__((weak));
int FRE_line_attribute_detect(OCN_LINE* line) __attribute__((weak));
int FRE_block_attribute_detect(OCN_BLOCK* blocks) __attribute__((weak));
}

namespace ocn {
namespace {

const NeighbourServices kLinked{InitialSpellingChecker, TerminateSpellingChecker, BLK_insert_space,
                                PerformRecog,           PerformRecogLine,         RegisterRecognPercentCallbackFunc,
                                PerformPostProcess,     PerformPostProcessLine,   RegisterPostprocPercentCallbackFunc};
const NeighbourServices* inUse = &kLinked;

// The engine's callback as post-processing calls it.
PercentCallback postCallback = nullptr;
void postTrampoline(uint32_t done, uint32_t total, uint32_t stage)
{
    if (postCallback)
        postCallback(static_cast<int>(done), static_cast<int>(total), static_cast<int>(stage));
}

} // namespace

void setNeighbourServices(const NeighbourServices* services) { inUse = services ? services : &kLinked; }

bool openSpelling(const char* folder, unsigned lang)
{
    return inUse->InitialSpellingChecker && inUse->InitialSpellingChecker(folder ? folder : "", lang) == 1;
}

void closeSpelling()
{
    if (inUse->TerminateSpellingChecker)
        inUse->TerminateSpellingChecker();
}

void insertBlockSpaces(OCN_BLOCK* block, int dpi)
{
    if (inUse->BLK_insert_space && block)
        inUse->BLK_insert_space(block, dpi);
}

void recognise(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks)
{
    if (inUse->PerformRecog)
        inUse->PerformRecog(mode, image, blocks);
}

void recogniseLine(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                   uint16_t* c)
{
    if (inUse->PerformRecogLine)
        inUse->PerformRecogLine(mode, image, line, prev, a, b, c);
}

void postProcess(int mode, OCN_BLOCK* blocks, unsigned lang)
{
    if (inUse->PerformPostProcess)
        inUse->PerformPostProcess(mode, blocks, lang);
}

void postProcessLine(int mode, OCN_LINE* line, unsigned lang)
{
    if (inUse->PerformPostProcessLine)
        inUse->PerformPostProcessLine(mode, line, lang);
}

void handCallback(PercentCallback callback)
{
    if (inUse->RegisterRecognPercentCallbackFunc)
        inUse->RegisterRecognPercentCallbackFunc(callback);
    postCallback = callback;
    if (inUse->RegisterPostprocPercentCallbackFunc)
        inUse->RegisterPostprocPercentCallbackFunc(callback ? postTrampoline : nullptr);
}

std::span<const PendingService> pendingServices()
{
    static const std::array<PendingService, 13> table = {{
        {"InitialSpellingChecker", kLinked.InitialSpellingChecker != nullptr},
        {"TerminateSpellingChecker", kLinked.TerminateSpellingChecker != nullptr},
        {"PerformPostProcess", kLinked.PerformPostProcess != nullptr},
        {"PerformPostProcessLine", kLinked.PerformPostProcessLine != nullptr},
        {"RegisterPostprocPercentCallbackFunc", kLinked.RegisterPostprocPercentCallbackFunc != nullptr},
        {"FilterImgNoise_From_TextLine", FilterImgNoise_From_TextLine != nullptr},
        {"PeelTextLine_From_ImgUndefSblk", PeelTextLine_From_ImgUndefSblk != nullptr},
        {"isHorzEnvelopChar", isHorzEnvelopChar != nullptr},
        {"PECR_Post_Recog_Line", PECR_Post_Recog_Line != nullptr},
        {"PECR_Post_Combine_Char", PECR_Post_Combine_Char != nullptr},
        {"PECR_Recog_Char", PECR_Recog_Char != nullptr},
        {"FRE_line_attribute_detect", FRE_line_attribute_detect != nullptr},
        {"FRE_block_attribute_detect", FRE_block_attribute_detect != nullptr},
    }};
    return table;
}

} // namespace ocn
