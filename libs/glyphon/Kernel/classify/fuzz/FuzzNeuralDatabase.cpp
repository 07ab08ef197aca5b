// The neural classifier's "QXNN" reader on any bytes: the input is the file;
// a database that loads is read back (categories, a projection and every
// distance) and freed, and a reload over it with the same bytes must leave
// one database loaded.
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    path = glyphonfuzz::scratchFolder("neural-fuzz") + "/n.dbs";
    InitNeuralEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    glyphonfuzz::writeFile(path, std::vector<uint8_t>(data, data + size));
    int handle = -1;
    if (LoadNeuralDatabase(path.c_str(), &handle) == 1) {
        int count = 0;
        int32_t* codes = nullptr;
        if (GetCategoryInformation(handle, &count, &codes) != 1 || !codes || count < 1)
            std::abort();
        std::vector<float> raw(NEURAL_MAX_IN_DIM, 1.0f), x(NEURAL_MAX_OUT_DIM, 0.0f);
        TransformFeaturesForNeuralEngine(raw.data(), x.data(), &NeuralDbsInfo[handle]);
        uint8_t label = 0;
        for (int c = 0; c < count; ++c)
            GetDistanceOfNeuralEngine(c, x.data(), &NeuralDbsInfo[handle], &label);
        const int first = handle;
        if (LoadNeuralDatabase(path.c_str(), &handle) != 1 || BeValidDatabase(first))
            std::abort();
        FreeNeuralDatabase(handle);
    }
    if (GetAvailableDatabaseInfo() != 0)
        std::abort();
    return 0;
}
