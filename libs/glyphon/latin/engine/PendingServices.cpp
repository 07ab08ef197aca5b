#include "libs/glyphon/latin/engine/PendingServices.h"

#include <array>

namespace ocn {
namespace {

constinit OfferedServices offered{};

// A test's table when one is in place.
const NeighbourServices* inUse = nullptr;

// The engine's own services and those offered by its upper parts, or the
// test's table.
NeighbourServices services()
{
    if (inUse)
        return *inUse;
    return {offered.InitialSpellingChecker, offered.TerminateSpellingChecker, offered.BLK_insert_space,
            offered.PerformRecog, offered.PerformRecogLine, offered.RegisterRecognPercentCallbackFunc,
            offered.PerformPostProcess, offered.PerformPostProcessLine, offered.RegisterPostprocPercentCallbackFunc};
}

// The engine's callback as post-processing calls it.
PercentCallback postCallback = nullptr;
void postTrampoline(uint32_t done, uint32_t total, uint32_t stage)
{
    if (postCallback)
        postCallback(static_cast<int>(done), static_cast<int>(total), static_cast<int>(stage));
}

} // namespace

OfferedServices& offeredServices() { return offered; }

void setNeighbourServices(const NeighbourServices* table) { inUse = table; }

bool openSpelling(const char* folder, unsigned lang)
{
    return services().InitialSpellingChecker && services().InitialSpellingChecker(folder ? folder : "", lang) == 1;
}

void closeSpelling()
{
    if (services().TerminateSpellingChecker)
        services().TerminateSpellingChecker();
}

void insertBlockSpaces(OCN_BLOCK* block, int dpi)
{
    if (services().BLK_insert_space && block)
        services().BLK_insert_space(block, dpi);
}

void recognise(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks)
{
    if (services().PerformRecog)
        services().PerformRecog(mode, image, blocks);
}

void recogniseLine(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                   uint16_t* c)
{
    if (services().PerformRecogLine)
        services().PerformRecogLine(mode, image, line, prev, a, b, c);
}

void postProcess(int mode, OCN_BLOCK* blocks, unsigned lang)
{
    if (services().PerformPostProcess)
        services().PerformPostProcess(mode, blocks, lang);
}

void postProcessLine(int mode, OCN_LINE* line, unsigned lang)
{
    if (services().PerformPostProcessLine)
        services().PerformPostProcessLine(mode, line, lang);
}

void handCallback(PercentCallback callback)
{
    if (services().RegisterRecognPercentCallbackFunc)
        services().RegisterRecognPercentCallbackFunc(callback);
    postCallback = callback;
    if (services().RegisterPostprocPercentCallbackFunc)
        services().RegisterPostprocPercentCallbackFunc(callback ? postTrampoline : nullptr);
}

std::span<const PendingService> pendingServices()
{
    static std::array<PendingService, 17> table;
    table = {{
        {"PerformRecog", offered.PerformRecog != nullptr},
        {"PerformRecogLine", offered.PerformRecogLine != nullptr},
        {"RegisterRecognPercentCallbackFunc", offered.RegisterRecognPercentCallbackFunc != nullptr},
        {"BLK_insert_space", offered.BLK_insert_space != nullptr},
        {"InitialSpellingChecker", offered.InitialSpellingChecker != nullptr},
        {"TerminateSpellingChecker", offered.TerminateSpellingChecker != nullptr},
        {"PerformPostProcess", offered.PerformPostProcess != nullptr},
        {"PerformPostProcessLine", offered.PerformPostProcessLine != nullptr},
        {"RegisterPostprocPercentCallbackFunc", offered.RegisterPostprocPercentCallbackFunc != nullptr},
        {"FilterImgNoise_From_TextLine", offered.FilterImgNoise_From_TextLine != nullptr},
        {"PeelTextLine_From_ImgUndefSblk", offered.PeelTextLine_From_ImgUndefSblk != nullptr},
        {"isHorzEnvelopChar", offered.isHorzEnvelopChar != nullptr},
        {"PECR_Post_Recog_Line", offered.PECR_Post_Recog_Line != nullptr},
        {"PECR_Post_Combine_Char", offered.PECR_Post_Combine_Char != nullptr},
        {"PECR_Recog_Char", offered.PECR_Recog_Char != nullptr},
        {"FRE_line_attribute_detect", offered.FRE_line_attribute_detect != nullptr},
        {"FRE_block_attribute_detect", offered.FRE_block_attribute_detect != nullptr},
    }};
    return table;
}

} // namespace ocn
