// The deskew entry point: a page image file straightened and saved beside
// itself, on a kernel document of its own.
#include "libs/glyphon/api/Deskew.h"

#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineFolders.h"

#include "platform/files/Files.h"

namespace {

constexpr int16_t kEnglish = 3;

}  // namespace

extern "C" {

int deskewImage(FSRef source, FSRef* result, int, int savedType)
{
    if (lpDocu)
        return OCR_DESKEW_ERR_RECOGNITION_OPEN;
    FSSpec spec;
    int status = FSPathMakeSpec(source.path, &spec);
    if (status != noErr)
        return status;
    DUDOInit(kEnglish);
    FSSpec zelTemp = GetDsZELTempFolder();
    const bool started = ACC_qxZelInit(zelTemp.path[0] ? &zelTemp : nullptr) == 0;
    QX_ZEL_TAG* image = nullptr;
    status = ACC_qxOpenFile(&spec, &image, nullptr, 0, 0, nullptr);
    if (status == 0 && image) {
        image = RotateScanImage(image, kEnglish, 1, 1, 0);
        status = image ? SaveScanImageToFile(spec, image, savedType, result) : memFullErr;
        ACC_qxZelRelease(image);
    } else if (status == 0) {
        status = 4021;  // the imaging library's "no image" status
    }
    DUDOTerm();
    // The imaging library is stopped only when this call started it.
    if (started)
        ACC_qxZelTerm();
    return status;
}

}  // extern "C"
