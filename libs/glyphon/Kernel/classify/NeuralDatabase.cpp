// Slots of the neural classifier's databases, the "QXNN" reader, and the
// projection and distance that read a loaded database.
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"

#include "libs/glyphon/Kernel/Matrix.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

int32_t bNeuralEngineActive = 0;
// A slot's valid field alone marks it as taken; a handle is the index into this array.
NEURAL_DBS_INFO NeuralDbsInfo[NEURAL_DBS_SLOTS] = {};

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Used for both the opening and the closing tag, so a file cut short or with misplaced parts fails
// at the second. The fifth byte ends the string for the comparison.
bool tagIs(FILE* f)
{
    char tag[5] = {};
    return std::fread(tag, 1, 4, f) == 4 && OCR_stricmp(tag, "QXNN") == 0;
}

bool inRange(int handle) { return handle >= 0 && handle < NEURAL_DBS_SLOTS; }

// What a load reads before it is put into a slot; released unless taken.
struct Loaded {
    // Starts out empty, so the destructor can release a load that stopped at any point: pointers
    // not yet filled are still null.
    NEURAL_DBS_INFO info{};
    ~Loaded() { ResetDatabaseInfo(&info); }
};

// Reads the file into `out`; false for anything the format does not allow,
// checked before each part is read.
bool readDatabase(FILE* f, long size, NEURAL_DBS_INFO& out)
{
    int32_t version = 0;
    if (!tagIs(f) || OCR_fread_long(&version, 1, f) != 1 || version != 1)
        return false;
    int32_t head[4] = {}; // C, M, S, K
    if (OCR_fread_long(head, 4, f) != 4)
        return false;
    const int32_t C = head[0], M = head[1], S = head[2], K = head[3];
    // M categories have one prototype row per set, S categories have a single row, and together
    // they make up C. The sum is formed in 64 bits so that damaged counts cannot overflow it.
    if (K < 1 || K > NEURAL_MAX_SETS || M < 0 || S < 0 || C < 1 || static_cast<long long>(M) + S != C)
        return false;
    uint8_t labels[NEURAL_MAX_SETS] = {};
    if (std::fread(labels, 1, static_cast<size_t>(K), f) != static_cast<size_t>(K))
        return false;
    int32_t shape[4] = {}; // row order, in_dim, out_dim, R
    if (OCR_fread_long(shape, 4, f) != 4)
        return false;
    const int32_t order = shape[0], inDim = shape[1], outDim = shape[2], R = shape[3];
    // The row count must follow from the head: M = 2, S = 1 and K = 3 need 2 * 3 + 1 = 7 rows.
    if ((order != 0 && order != 1) || inDim < 1 || inDim > NEURAL_MAX_IN_DIM || outDim < 1 ||
        outDim > NEURAL_MAX_OUT_DIM || R < 1 || static_cast<long long>(M) * K + S != R)
        return false;
    // Total bytes: 40 for the opening tag, version, head and shape, then labels, row codes,
    // transform, weights, rows and the closing tag. With K = 3, R = 7, 4 inputs and 2 outputs that
    // is 40 + 3 + 28 + 64 + 8 + 56 + 4 = 203. Comparing this with the file size first keeps false
    // counts from causing huge allocations.
    const long long need = 40LL + K + 4LL * R + 8LL * outDim * inDim + 4LL * outDim + 4LL * R * outDim + 4;
    if (need > size)
        return false;

    std::vector<int32_t> rowCodes(static_cast<size_t>(R));
    if (OCR_fread_long(rowCodes.data(), R, f) != R)
        return false;
    // Stored in out at once, so the caller's Loaded frees them if a later read fails.
    out.transform = reinterpret_cast<double**>(AllocMatrix(outDim, inDim, sizeof(double)));
    out.weight = static_cast<float*>(OCR_malloc(outDim * static_cast<int>(sizeof(float))));
    if (!out.transform || !out.weight)
        return false;
    out.in_dim = inDim, out.out_dim = outDim;
    for (int i = 0; i < outDim; ++i)
        if (OCR_fread_double(out.transform[i], inDim, f) != inDim)
            return false;
    if (OCR_fread_float(out.weight, outDim, f) != outDim)
        return false;
    // Buffered whole because the file's row order need not be the order of the prototype matrices.
    std::vector<float> rows(static_cast<size_t>(R) * static_cast<size_t>(outDim));
    if (OCR_fread_float(rows.data(), static_cast<int>(rows.size()), f) != static_cast<int>(rows.size()) || !tagIs(f))
        return false;

    out.category_code = static_cast<int32_t*>(OCR_malloc(C * static_cast<int>(sizeof(int32_t))));
    if (!out.category_code)
        return false;
    out.set_count = K;
    for (int s = 0; s < K; ++s) {
        out.prototype[s] = reinterpret_cast<float**>(AllocMatrix(C, outDim, sizeof(float)));
        if (!out.prototype[s])
            return false;
    }
    auto row = [&](int r) { return rows.data() + static_cast<size_t>(r) * static_cast<size_t>(outDim); };
    const size_t rowBytes = static_cast<size_t>(outDim) * sizeof(float);
    for (int c = 0; c < M; ++c)
        for (int s = 0; s < K; ++s) {
            // Order 0 keeps a category's sets together, order 1 keeps a set's categories together.
            // With M = 2 and K = 3, category 1 of set 0 is row 3 in the first and row 1 in the
            // second.
            const int r = order == 0 ? c * K + s : s * M + c;
            std::memcpy(out.prototype[s][c], row(r), rowBytes);
            // Each row carries a code; the one in the row of set 0 stands for the category.
            if (s == 0)
                out.category_code[c] = rowCodes[static_cast<size_t>(r)];
        }
    for (int c = 0; c < S; ++c) {
        const int r = M * K + c;
        // The single row is copied into each set, so the distance loop needs no special case for
        // these categories.
        for (int s = 0; s < K; ++s)
            std::memcpy(out.prototype[s][M + c], row(r), rowBytes);
        out.category_code[M + c] = rowCodes[static_cast<size_t>(r)];
    }
    std::memcpy(out.set_label, labels, static_cast<size_t>(K));
    out.category_count = C;
    // Set last, once every part is in place.
    out.valid = 1;
    return true;
}

} // namespace

// Clears the slots only when the engine is inactive, so a repeated call keeps the databases
// already loaded.
int InitNeuralEngine(void)
{
    if (!bNeuralEngineActive) {
        std::memset(NeuralDbsInfo, 0, sizeof NeuralDbsInfo);
        bNeuralEngineActive = 1;
    }
    return 1;
}

int TermNeuralEngine(void)
{
    if (!bNeuralEngineActive)
        return 0;
    for (NEURAL_DBS_INFO& slot : NeuralDbsInfo)
        ResetDatabaseInfo(&slot);
    bNeuralEngineActive = 0;
    return 1;
}

// The handle is input as well as output: it must be initialised, and a valid database it names is
// released once the new one is whole. On failure both the handle and that database stay as they
// were.
int LoadNeuralDatabase(const char* path, int* handle)
{
    if (!path || !handle)
        return 0;
    File f(std::fopen(path, "rb"));
    if (!f)
        return 0;
    // A free slot other than the one the handle names: the database the
    // handle holds stays until the new one is whole.
    const int slot = GetAvailableDatabaseInfo();
    // A replacement needs a free slot too, because old and new exist side by side for a moment.
    if (slot < 0)
        return 0;
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(f.get());
    if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0)
        return 0;
    Loaded loaded;
    if (!readDatabase(f.get(), size, loaded.info))
        return 0;
    if (inRange(*handle) && NeuralDbsInfo[*handle].valid)
        ResetDatabaseInfo(&NeuralDbsInfo[*handle]);
    NeuralDbsInfo[slot] = loaded.info;
    // The assignment above copied only the pointers. Without this reset the destructor of loaded
    // would free the matrices the slot now uses.
    loaded.info = NEURAL_DBS_INFO{}; // now the slot's
    *handle = slot;
    return 1;
}

int FreeNeuralDatabase(int handle)
{
    if (!inRange(handle))
        return 0;
    ResetDatabaseInfo(&NeuralDbsInfo[handle]);
    return 1;
}

int GetAvailableDatabaseInfo(void)
{
    for (int i = 0; i < NEURAL_DBS_SLOTS; ++i)
        if (!NeuralDbsInfo[i].valid)
            return i;
    return -1;
}

int BeValidDatabase(int handle) { return inRange(handle) ? NeuralDbsInfo[handle].valid : 0; }

int ResetDatabaseInfo(NEURAL_DBS_INFO* slot)
{
    if (!slot)
        return 0;
    if (slot->transform)
        FreeMatrix(reinterpret_cast<void**>(slot->transform));
    OCR_free(slot->weight);
    OCR_free(slot->category_code);
    // Goes through all possible sets rather than set_count, so the release does not depend on how
    // far a load came.
    for (int s = 0; s < NEURAL_MAX_SETS; ++s)
        if (slot->prototype[s])
            FreeMatrix(reinterpret_cast<void**>(slot->prototype[s]));
    *slot = NEURAL_DBS_INFO{};
    return 1;
}

int BeConsistentNeuralDatabase(int handle, const int32_t* codes, int count)
{
    if (!codes || count < 1 || !BeValidDatabase(handle))
        return 0;
    const NEURAL_DBS_INFO& d = NeuralDbsInfo[handle];
    if (d.category_count != count)
        return 0;
    // Codes are compared position by position without their sign, so 5 matches -5 but the same
    // codes in another order fail. Widening first lets the smallest 32-bit value be negated
    // without overflow.
    for (int i = 0; i < count; ++i)
        if (std::abs(static_cast<long long>(d.category_code[i])) != std::abs(static_cast<long long>(codes[i])))
            return 0;
    return 1;
}

int GetCategoryInformation(int handle, int* count, int32_t** codes)
{
    if (!BeValidDatabase(handle))
        return 0;
    if (count)
        *count = NeuralDbsInfo[handle].category_count;
    // Lends the slot's own array: the caller must not free it, and it is gone once the slot is
    // reset.
    if (codes)
        *codes = NeuralDbsInfo[handle].category_code;
    return 1;
}

// Multiplies the transform matrix by the raw vector. raw needs in_dim values and projected room
// for out_dim; they must not overlap, since results are written while raw is still being read.
int TransformFeaturesForNeuralEngine(const float* raw, float* projected, const NEURAL_DBS_INFO* slot)
{
    if (!raw || !projected || !slot || !slot->transform)
        return 0;
    for (int i = 0; i < slot->out_dim; ++i) {
        float sum = 0.0f;
        // Each product is formed in double and rounded to float before it is added, so changing
        // the types changes the low bits of the result.
        for (int j = 0; j < slot->in_dim; ++j)
            sum += static_cast<float>(slot->transform[i][j] * static_cast<double>(raw[j]));
        projected[i] = sum;
    }
    return 1;
}

// The smallest weighted squared distance over the sets, without a root. The weight is applied
// before squaring: a difference of 2 with weight 0.5 adds 1. A category out of range gives the
// largest float and the label of set 0.
double GetDistanceOfNeuralEngine(int category, const float* x, const NEURAL_DBS_INFO* slot, uint8_t* label)
{
    if (!x || !slot)
        return kLargest;
    float best = kLargest;
    int bestSet = 0;
    if (category >= 0 && category < slot->category_count)
        for (int s = 0; s < slot->set_count && s < NEURAL_MAX_SETS; ++s) {
            const float* p = slot->prototype[s][category];
            float d = 0.0f;
            for (int i = 0; i < slot->out_dim; ++i) {
                // Separate single-precision steps, as the trained weights expect.
                volatile float diff = x[i] - p[i];
                volatile float weighted = diff * slot->weight[i];
                volatile float square = weighted * weighted;
                d = d + square;
            }
            // On a tie the earlier set wins, so a category with the same row in all sets reports
            // the label of set 0.
            if (d < best) {
                best = d;
                bestSet = s;
            }
        }
    if (label)
        *label = slot->set_label[bestSet];
    return best;
}

// Keeps the first occurrence of each code with its distance: codes 5, 7, 5, 9 with distances 1, 2,
// 3, 4 become 5, 7, 9, 0 and 1, 2, 4, 0, and the count becomes 3.
void RemoveRepeatedCandidates(int32_t* codes, int32_t* distances, int* count)
{
    if (!codes || !distances || !count)
        return;
    int n = std::max(*count, 0);
    for (int i = 1; i < n;) {
        if (std::find(codes, codes + i, codes[i]) == codes + i) {
            ++i;
            continue;
        }
        // The tail moves down over the repeat, so i stays put: it now names an entry not yet
        // checked.
        std::memmove(codes + i, codes + i + 1, sizeof(int32_t) * static_cast<size_t>(n - i - 1));
        std::memmove(distances + i, distances + i + 1, sizeof(int32_t) * static_cast<size_t>(n - i - 1));
        --n;
        codes[n] = 0;
        distances[n] = 0;
    }
    *count = n;
}
