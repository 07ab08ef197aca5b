// Typical recognition error of a region's ideographs: the mean of a few, the
// densest 200-wide bin of many.
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"

#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include <array>

namespace {

struct ErrorBins {
    std::array<int, 25> bin{};
    int count = 0;
    long sum = 0;

    void add(OCR_SUBBLOCK* s)
    {
        recheck::forEachChar(s, [&](const OCR_CHAR* c) {
            const int error = c->Distance[0];
            // Negative distances are no errors at all and have no bin.
            if (c->cMark == 32 || c->nType != OCR_CHAR_TYPE_IDEOGRAPH || error < 0 || error >= 5000)
                return;
            ++bin[error / 200];
            ++count;
            sum += error;
        });
    }
    int typical() const
    {
        if (count < 3)
            return 0;
        if (count <= 8)
            return static_cast<int>(sum / count);
        int best = 0, bestScore = -1;
        for (int i = 1; i <= 23; ++i) {
            const int score = bin[i - 1] + 2 * bin[i] + bin[i + 1];
            if (score >= bestScore) {
                bestScore = score;
                best = i;
            }
        }
        return 200 * best;
    }
};

} // namespace

extern "C" {

int get_average_error_count_per_sblk(OCR_SUBBLOCK* subBlock, int* typical)
{
    ErrorBins bins;
    bins.add(subBlock);
    if (typical)
        *typical = bins.typical();
    return 1;
}

int get_average_error_count_per_block(OCR_BLOCK* block, int* typical)
{
    ErrorBins bins;
    for (OCR_SUBBLOCK* s = block ? block->lpSubBlock : nullptr; s; s = s->lpNext)
        if (!BePureEnglish(s))
            bins.add(s);
    if (typical)
        *typical = bins.typical();
    return 1;
}

} // extern "C"
