// The neural classifier's raw features on any image: the first four bytes
// give the box (left, top, right, bottom, any values, refused boxes
// included), the rest the pixels of a 200 x 200 image, repeated to fill it,
// with 0 as white and anything else as black; the features must all be
// finite and never negative.
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralFeatures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int32_t box[4] = {data[0], data[1], data[2], data[3]};
    std::vector<uint8_t> image(NEURAL_IMAGE_SIDE * NEURAL_IMAGE_SIDE, 0);
    if (size > 4)
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = data[4 + i % (size - 4)];
    std::vector<float> raw(NEURAL_MAX_IN_DIM, -1.0f);
    CalculateFeaturesForNeuralEngine(image.data(), box, raw.data());
    for (float v : raw)
        if (!std::isfinite(v) || v < 0.0f)
            std::abort();
    return 0;
}
