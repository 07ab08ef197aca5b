// The neural classifier's start-up and shutdown in the kernel: the primary
// database of the recognition folder, kept only when its categories are the
// class table's classes, and the small set of the code page.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"

#include <string>

int32_t hPriNeuralDBS = -1, hSmlNeuralDBS = -1;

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
