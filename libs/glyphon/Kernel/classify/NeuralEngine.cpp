// The neural classifier's start-up and shutdown in the kernel: the primary
// database of the recognition folder, kept only when its categories are the
// class table's classes, and the small set of the code page.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralFeatures.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

// Starts and stops the neural classifier and turns one character's box into distances to
// categories. The loaders set the two handles and shutdown clears them. fin_NN_cal_feat projects
// 720 raw values into fin_NN_Feat with the database of its handle, and get_distance_of_NN then
// reads that shared vector, one category per call. The features must therefore be computed first,
// with the same handle, and stay in place until the character's last distance is taken.
int32_t hPriNeuralDBS = -1, hSmlNeuralDBS = -1;
float fin_NN_Feat[NEURAL_MAX_OUT_DIM];

namespace {

std::string inFolder(const char* folder, const char* name) { return std::string(folder ? folder : "") + name; }

} // namespace

int load_database_of_neural_engine(void)
{
    if (InitNeuralEngine() != 1)
        return -1;
    load_primary_Neural_database();
    load_small_set_Neural_database();
    return 1;
}

int load_primary_Neural_database(void)
{
    const std::string path = inFolder(recog_dbs_path, "QxNeural.dbs");
    // The categories are compared only after a successful load, so recog_Cname and Loaded_class
    // must be filled before this call. A mismatch frees the database and clears the handle, so
    // that no later call uses the freed slot.
    if (LoadNeuralDatabase(path.c_str(), &hPriNeuralDBS) == 1 &&
        !BeConsistentNeuralDatabase(hPriNeuralDBS, recog_Cname, Loaded_class)) {
        FreeNeuralDatabase(hPriNeuralDBS);
        hPriNeuralDBS = -1;
    }
    return 1;
}

int load_small_set_Neural_database(void)
{
    static const char* const kNames[4] = {"nn_big.dbs", "nn_gb.dbs", "nn_jis.dbs", "nn_ksc.dbs"};
    // The range test has to come before kNames is indexed; language 2, for instance, picks
    // nn_jis.dbs.
    if (recog_language < 0 || recog_language > 3) {
        recog_message("Invalid language ");
        return -1;
    }
    const std::string path = inFolder(recog_comm_path, kNames[recog_language]);
    LoadNeuralDatabase(path.c_str(), &hSmlNeuralDBS);
    return 1;
}

int free_database_of_neural_engine(void)
{
    FreeNeuralDatabase(hPriNeuralDBS);
    FreeNeuralDatabase(hSmlNeuralDBS);
    hPriNeuralDBS = hSmlNeuralDBS = -1;
    return TermNeuralEngine() == 1 ? 1 : -1;
}

int be_neural_engine_launched(int which)
{
    switch (which) {
    case 1: return BeValidDatabase(hPriNeuralDBS);
    case 2: return BeValidDatabase(hSmlNeuralDBS);
    default: return 0;
    }
}

int CalculateFeaturesForNeuralEngine(const uint8_t* image, const int32_t* box, float* raw)
{
    if (!image || !raw)
        return 0;
    // Cleared before the box is checked, so a refused box leaves zeros; raw needs room for 720
    // floats.
    std::fill_n(raw, NEURAL_MAX_IN_DIM, 0.0f);
    // The second extractor works on a copy with a white border of two pixels
    // on every side, so the box grows by 4 and must stay inside the image.
    constexpr int kLimit = NEURAL_IMAGE_SIDE - 5;
    if (!box)
        return 0;
    const int32_t left = box[0], top = box[1], right = box[2], bottom = box[3];
    // kLimit is 195: a box ending at column 195 ends at 199, the image's last column, once it has
    // grown by 4.
    if (left < 0 || top < 0 || left > right || top > bottom || right > kLimit || bottom > kLimit)
        return 0;
    const int32_t first[4] = {left, right, top, bottom};
    std::array<float, 80> aux{};
    feature_extraction_exp1(image, first, aux.data(), raw);
    std::vector<uint8_t> copy(NEURAL_IMAGE_SIDE * NEURAL_IMAGE_SIDE, 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            copy[(y + 2) * NEURAL_IMAGE_SIDE + x + 2] = image[y * NEURAL_IMAGE_SIDE + x];
    // The pixels moved by 2 while the box keeps its start and ends 4 later, so two white lines lie
    // inside it on each side.
    const int32_t second[4] = {left, right + 4, top, bottom + 4};
    feature_extraction_exp2(copy.data(), second, raw + NEURAL_FEATURES1);
    return 1;
}

int fin_NN_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int handle)
{
    std::fill(std::begin(fin_NN_Feat), std::end(fin_NN_Feat), 0.0f);
    if (!image || BeValidDatabase(handle) != 1)
        return 0;
    std::array<float, NEURAL_MAX_IN_DIM> raw{};
    const int32_t box[4] = {image->coord.left, image->coord.top, image->coord.right, image->coord.bottom};
    if (CalculateFeaturesForNeuralEngine(byteMap, box, raw.data()) != 1)
        return 0;
    return TransformFeaturesForNeuralEngine(raw.data(), fin_NN_Feat, &NeuralDbsInfo[handle]);
}

int get_distance_of_NN(int category, int handle)
{
    constexpr int kFar = std::numeric_limits<int32_t>::max();
    if (BeValidDatabase(handle) != 1)
        return kFar;
    const float d = static_cast<float>(GetDistanceOfNeuralEngine(category, fin_NN_Feat, &NeuralDbsInfo[handle], nullptr));
    // The float 2147483648 is exactly 2^31, the first value an int cannot hold, so the test must
    // precede the cast. Narrowing to float rounds first: 2147483600 becomes 2^31 and gives kFar,
    // while 12.9 gives 12.
    return d >= 2147483648.0f ? kFar : static_cast<int>(d);
}
