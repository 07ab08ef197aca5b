/*
 * Runs the engine's commands: glyphonMain starts the imaging library, hands the block to
 * recognise, save, vzFinishRecognize or GetOCRPageInfoRec, and stops the library again. The
 * commands are tied together by the module globals: recognise frees the old resultInfo and expects
 * vzDoRecognize to leave a new one, which saving and the result head then read. Without a result
 * those two answer -1, so a successful recognise has to come first.
 */
#include "libs/glyphon/api/EngineEntry.h"

#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/api/RecognitionState.h"
#include "libs/glyphon/api/SaveWriters.h"

#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern "C" {

RESULTINFOREC* resultInfo = nullptr;
void* lpDocu = nullptr;
PAGEINFO* lpPageInfo = nullptr;
int16_t mRecognizeLanguage = 0;

}  // extern "C"

namespace {

void fail(int16_t* status)
{
    if (status)
        *status = -1;
}

// Looks for the zero within size bytes, so a path field filled to its last byte without one is
// refused before C string calls could run past it.
bool terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

int recognise(void* block, int16_t* status)
{
    if (!block) {
        fail(status);
        return paramErr;
    }
    OCR_Input input;
    std::memcpy(&input, block, sizeof input);
    if (!input.imageSpec || !terminated(input.imageSpec->path, sizeof input.imageSpec->path)) {
        fail(status);
        return paramErr;
    }
    FSSpec image;
    if (const OSErr err = FSPathMakeSpec(input.imageSpec->path, &image); err != noErr) {
        fail(status);
        return err;
    }
    qxInitOcrModule();
    // A new recognition replaces the previous result; the page list handed
    // out by an earlier result-head command is gone from here on.
    qxFreeResultInfo(resultInfo);
    // Cleared at once because the prepare step below can still fail, and a later save or
    // result-head command must then find null, not the freed tree.
    resultInfo = nullptr;
    if (vzPrepareRecognize(static_cast<int16_t>(input.language)) != 1) {
        fail(status);
        return -1;
    }
    const int recognised = vzDoRecognize(*input.imageSpec, input.progress);
    // Success needs both the answer 1 and a result tree; of the failures only the unreadable page
    // keeps its own code, the rest become -1.
    if (recognised != 1 || !resultInfo) {
        fail(status);
        return recognised == OCR_ERR_PAGE_UNREADABLE ? OCR_ERR_PAGE_UNREADABLE : -1;
    }
    return 0;
}

int save(void* block)
{
    if (!block)
        return paramErr;
    OCR_SaveInput input;
    std::memcpy(&input, block, sizeof input);
    OCR_Input unused;
    std::memset(&unused, 0, sizeof unused);
    return qxOCRSaveFile(input.path, input.fileType, unused);
}

// Makes an empty file for the HTML writer and fills its spec. AcMakeFSRefByPath settles for the
// deepest folder that exists, so a slash left in the name shows a missing folder: for
// "/a/b/c.html" with only /a present the name is "b/c.html" and the answer is dirNFErr.
int createHtmlFile(const char* path, FSSpec* spec)
{
    FSRef folder;
    const size_t length = std::strlen(path);
    std::string name(length + 1, '\0');
    if (const int err = AcMakeFSRefByPath(&folder, path, name.data()); err != noErr)
        return err;
    name.resize(std::strlen(name.c_str()));
    if (name.empty() || name.find('/') != std::string::npos)
        return dirNFErr;  // the folder the name sits in does not exist
    const std::string target = suite::files::joinPath(folder.path, name);
    // Never overwrite: an existing file of that name is the caller's.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return OSErrFromErrno(errno);
    ::close(fd);
    const OSErr err = FSPathMakeSpec(target.c_str(), spec);
    if (err != noErr) {
        ::unlink(target.c_str());
        return err;
    }
    return noErr;
}

}  // namespace

extern "C" {

int glyphonMain(int16_t command, void* block, int16_t* status)
{
    FSSpec zelTemp = GetDsZELTempFolder();
    // Without its own folder the imaging library keeps its swap files in its default place.
    int engineStatus = ACC_qxZelInit(zelTemp.path[0] ? &zelTemp : nullptr);

    // The start status of the imaging library stays the return value unless the command replaces
    // it: recognise does so in each case, save and result head only on failure.
    switch (command) {
    case OCR_CMD_RECOGNIZE:
        engineStatus = recognise(block, status);
        break;
    case OCR_CMD_SAVE:
        if (const int saved = save(block); saved != 0) {
            fail(status);
            engineStatus = saved;
        }
        break;
    case OCR_CMD_FINISH:
        vzFinishRecognize();
        break;
    case OCR_CMD_RESULT_HEAD:
        if (const int copied = block ? GetOCRPageInfoRec(&block) : paramErr; copied != 0) {
            fail(status);
            engineStatus = copied;
        }
        break;
    default:
        break;
    }

    ACC_qxZelTerm();
    // Removes only an empty folder: pictures an export left there stay.
    const FSSpec ocrTemp = GetOCRTempFolder();
    if (ocrTemp.path[0])
        ::rmdir(ocrTemp.path);
    return engineStatus;
}

int ocrProcess(int32_t) { return 1; }

int qxOCRSaveFile(char* path, int16_t fileType, OCR_Input)
{
    if (!lpDocu || !resultInfo)
        return -1;
    if (!path || !terminated(path, OCR_SAVE_PATH_SIZE) || path[0] != '/')
        return paramErr;
    switch (fileType) {
    case 2:
    case 20:
        return SaveOCRResultToTEXT(resultInfo, path);
    case 3:
    case 22:
        suite::events::logLine("glyphonLib: save ocr result to rtf.");
        return SaveOCRResultToRTF(resultInfo, path);
    case 7:
        suite::events::logLine("glyphonLib: save ocr result to rtfd.");
        return SaveOCRResultToRTFD(resultInfo, path);
    case 6:
    case 25:
        return SaveOCRResultToXLS(resultInfo, path);
    case 4:
    case 23: {
        FSSpec file;
        // The file is created exclusively first and the writer opens it again by its spec, so a
        // failed write removes only what this call made.
        if (const int err = createHtmlFile(path, &file); err != noErr)
            return err;
        const int written = SaveOCRResultAsHtml(resultInfo, &file);
        if (written != 0)
            ::unlink(file.path);  // no half-made document is left behind
        return written;
    }
    default:
        return paramErr;
    }
}

int GetOCRPageInfoRec(void** p)
{
    if (!resultInfo)
        return -1;
    if (!p || !*p)
        return paramErr;
    auto* head = static_cast<RESULTINFOREC*>(*p);
    // Only the count and the list pointer are copied. The pages still belong to resultInfo, so the
    // caller must not free them.
    head->kPageCount = resultInfo->kPageCount;
    head->kPageList = resultInfo->kPageList;
    return 0;
}

// A recognition starts without a language; the databases of the last one
// stay described and loaded until the new language's replace them.
void qxInitOcrModule(void)
{
    const OCR_RECOGNITION_CONTEXT* c = OCR_CurrentRecognition();
    OCR_RecognitionLanguageChanged(0, c->latinLanguage);
}

// Takes the source first, the reverse of memmove; the ranges may overlap, and a zero or negative
// count does nothing.
void BlockMove(const void* source, void* destination, long count)
{
    if (count > 0)
        std::memmove(destination, source, static_cast<size_t>(count));
}

void BlockMoveData(const void* source, void* destination, long count) { BlockMove(source, destination, count); }

}  // extern "C"
