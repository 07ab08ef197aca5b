// The user-trained sets: loading with every count checked, saving through a
// temporary file, and the select / list / add / remove / clear operations.
#include "libs/glyphon/Kernel/classify/UserTraining.h"

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
// Holds the selected training set in memory, mirrors it in a numbered file and feeds its entries
// into the fine matching. Entries and cluster lists are tied together by class number,
// OCR_CHAR_SET plus the entry's position, so a change to one has to be carried into the other.
// Listing, adding, removing and matching load the set on first use, while changing the folder or
// the set drops the copy in memory. Adding and removing change memory first and then write the
// whole file again. get_extra_training_character relies on the clusters and feature vectors
// already computed for the current character.
uint8_t CurrentUserDBS = 0;
int32_t trained_number = 0;
int32_t train_data_loaded = 0;
}

namespace {

using ocr::featuredb::detail::DbFile;

// One trained character. t and aux get their lengths from tDim() and auxDim() when the entry is
// made, and saving writes them at those lengths under a header built from the current values, so
// the dimensions must not change while a set is loaded.
struct Entry {
    int32_t code = 0;
    std::array<uint8_t, TRAIN_COARSE_DIM> coarse{};
    std::vector<uint8_t> t, aux;
};

struct TrainingSet {
    std::vector<Entry> entries;
    std::vector<std::vector<int32_t>> clusters; // class numbers of each cluster
};

TrainingSet& set()
{
    static TrainingSet s;
    return s;
}

std::string& trainingFolder()
{
    static std::string folder;
    return folder;
}

constexpr int kMaxCollected = 148;

// Loading, saving and matching all take their lengths from these three clamped values, which keeps
// the file layout and the loops in step.
int tDim() { return std::clamp(T_DIM, 0, int{RECOG_T_DIM_MAX}); }
int auxDim() { return std::clamp(AUX_T_DIM, 0, 64); }
int clusterCount() { return std::clamp(clus_num, 0, int{RECOG_MAX_CLUSTERS}); }

// The set's subfolder: the recognition folder's own name.
std::string setFolder()
{
    // An empty result means training is off, and the callers pass it on as an empty file name. For
    // a recognition path ending in "main/" the files go to the training folder plus "main/".
    if (trainingFolder().empty() || !recog_dbs_path || !recog_dbs_path[0])
        return {};
    std::string dbs(recog_dbs_path);
    while (!dbs.empty() && dbs.back() == '/')
        dbs.pop_back();
    const std::string leaf = std::filesystem::path(dbs).filename().string();
    // Names such as ".." would lead out of the training folder, so they count as no folder at all.
    if (leaf.empty() || leaf == "." || leaf == "..")
        return {};
    return trainingFolder() + leaf + "/";
}

std::string fileName()
{
    const std::string folder = setFolder();
    if (folder.empty())
        return {};
    // CurrentUserDBS is a public variable, so a value above 9 is possible here and falls back to
    // set 0.
    const int digit = CurrentUserDBS > TRAIN_MAX_DBS ? 0 : CurrentUserDBS;
    return folder + "train" + std::to_string(digit) + ".dbs";
}

void publishCodes()
{
    trained_number = static_cast<int32_t>(set().entries.size());
    if (!recog_Cname || OCR_CHAR_SET < 0)
        return;
    // recog_Cname needs room for TRAIN_MAX_ENTRIES codes behind OCR_CHAR_SET. When the set
    // shrinks, old codes stay behind its end, and trained_number tells how many count.
    for (size_t i = 0; i < set().entries.size(); ++i)
        recog_Cname[static_cast<size_t>(OCR_CHAR_SET) + i] = set().entries[i].code;
}

void emptySet()
{
    set().entries.clear();
    set().clusters.assign(static_cast<size_t>(clusterCount()), {});
}

// Reads the selected file into the set; a missing, mismatching or damaged
// file leaves the set empty and is never read past its counts.
void load()
{
    // Emptying first means every early return below leaves a valid empty set with one list per
    // cluster. The file is read into a local set that replaces this one only after the last check.
    emptySet();
    DbFile f(fileName());
    int head[6] = {};
    if (!f.isOpen() || !f.int16s(head, 6))
        return;
    const int n = head[0];
    // The header must match the running configuration exactly, because class numbers and vector
    // lengths in the file mean nothing under other values.
    if (n <= 0 || n > TRAIN_MAX_ENTRIES || head[1] != OCR_CHAR_SET || head[2] != tDim() || head[3] != clusterCount() ||
        head[4] != TRAIN_COARSE_DIM || head[5] != auxDim())
        return;
    // Bytes per entry: 2 for the code, then the three vectors. With 100 T features and no aux that
    // is 2 + 24 + 100 = 126. The cluster lists are not counted here; they are checked as they are
    // read.
    const int perEntry = 2 + TRAIN_COARSE_DIM + tDim() + auxDim();
    if (!f.fits(static_cast<long long>(n) * perEntry))
        return;
    TrainingSet loaded;
    loaded.entries.resize(static_cast<size_t>(n));
    std::vector<int> codes(static_cast<size_t>(n));
    if (!f.int16s(codes.data(), n))
        return;
    for (int i = 0; i < n; ++i) {
        Entry& e = loaded.entries[static_cast<size_t>(i)];
        e.code = codes[static_cast<size_t>(i)];
        e.t.assign(static_cast<size_t>(tDim()), 0);
        e.aux.assign(static_cast<size_t>(auxDim()), 0);
    }
    // The file is stored by kind: all codes, all coarse vectors, all T vectors, all aux vectors,
    // then the clusters. save_training_system writes in this same order, and the two must change
    // together.
    for (Entry& e : loaded.entries)
        if (!f.bytes(e.coarse.data(), TRAIN_COARSE_DIM))
            return;
    for (Entry& e : loaded.entries)
        if (!f.bytes(e.t.data(), tDim()))
            return;
    for (Entry& e : loaded.entries)
        if (!f.bytes(e.aux.data(), auxDim()))
            return;
    loaded.clusters.resize(static_cast<size_t>(clusterCount()));
    for (auto& members : loaded.clusters) {
        int m = 0;
        // A cluster holds each entry at most once.
        if (!f.int16s(&m, 1) || m < 0 || m > n)
            return;
        std::vector<int> classes(static_cast<size_t>(m));
        if (!f.int16s(classes.data(), m))
            return;
        // A class number outside the n entries just read refuses the whole file, since it would
        // point at no entry.
        for (int cls : classes) {
            if (cls < OCR_CHAR_SET || cls >= OCR_CHAR_SET + n)
                return;
            members.push_back(cls);
        }
    }
    set() = std::move(loaded);
}

void ensureLoaded()
{
    // init_training_system sets the flag even when no file was found, so a missing file is looked
    // for once and not on every call.
    if (!train_data_loaded)
        init_training_system();
}

void put16(std::vector<uint8_t>& out, int v)
{
    // Low byte first, keeping the low 16 bits: 300 is written as 2C 01.
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
}

void joinClusters(int cls, const int32_t* clusters)
{
    // clusters must hold four numbers; the first recog_clus_no of them, at least one, are used,
    // and a negative or too large one is skipped.
    const int kept = std::clamp(recog_clus_no, 1, 4);
    for (int u = 0; u < kept; ++u) {
        const int c = clusters[u];
        if (c < 0 || c >= static_cast<int>(set().clusters.size()))
            continue;
        auto& members = set().clusters[static_cast<size_t>(c)];
        // A class is listed once per cluster. load refuses a cluster with more members than
        // entries, so repeated additions must not pile up here.
        if (std::find(members.begin(), members.end(), cls) == members.end())
            members.push_back(cls);
    }
}

} // namespace

extern "C" {

int train_set_folder(const char* folder)
{
    trainingFolder() = folder ? folder : "";
    if (!trainingFolder().empty() && trainingFolder().back() != '/')
        trainingFolder() += '/';
    // Dropping the set makes the next use read from the new folder. Nothing is written at this
    // point.
    free_training_system();
    return 1;
}

int get_current_database_name(char* path)
{
    if (!path)
        return -1;
    const std::string name = fileName();
    // path must have room for RECOG_PATH_SIZE bytes; the test leaves one for the closing zero.
    if (name.empty() || name.size() >= RECOG_PATH_SIZE) {
        path[0] = '\0';
        return -1;
    }
    std::memcpy(path, name.c_str(), name.size() + 1);
    return 1;
}

int init_training_system(void)
{
    // The result is 1 whether or not a file was found; trained_number shows what was loaded.
    load();
    publishCodes();
    train_data_loaded = 1;
    return 1;
}

int free_training_system(void)
{
    set() = TrainingSet{};
    trained_number = 0;
    train_data_loaded = 0;
    return 1;
}

int save_training_system(void)
{
    const std::string name = fileName();
    if (name.empty())
        return -1;
    const TrainingSet& s = set();
    std::vector<uint8_t> out;
    const int n = static_cast<int>(s.entries.size());
    for (int v : {n, static_cast<int>(OCR_CHAR_SET), tDim(), clusterCount(), int{TRAIN_COARSE_DIM}, auxDim()})
        put16(out, v);
    for (const Entry& e : s.entries)
        put16(out, e.code);
    for (const Entry& e : s.entries)
        out.insert(out.end(), e.coarse.begin(), e.coarse.end());
    for (const Entry& e : s.entries)
        out.insert(out.end(), e.t.begin(), e.t.end());
    for (const Entry& e : s.entries)
        out.insert(out.end(), e.aux.begin(), e.aux.end());
    for (int c = 0; c < clusterCount(); ++c) {
        // The header promises clusterCount() lists, so a cluster without one in memory is written
        // with a count of 0. Leaving it out would make load run short.
        const auto* members = c < static_cast<int>(s.clusters.size()) ? &s.clusters[static_cast<size_t>(c)] : nullptr;
        put16(out, members ? static_cast<int>(members->size()) : 0);
        if (members)
            for (int32_t cls : *members)
                put16(out, cls);
    }
    // A failure to create the folder is not tested here; the result comes from saveWhole alone.
    std::error_code ec;
    std::filesystem::create_directories(setFolder(), ec);
    return ocr::featuredb::detail::saveWhole(name, out.data(), out.size());
}

int train_change_dbs(int number)
{
    // The number is cut to one byte before the test, so -1 becomes 255 and is refused with -2.
    const auto selected = static_cast<uint8_t>(number);
    if (selected > TRAIN_MAX_DBS)
        return -2;
    if (selected == CurrentUserDBS && train_data_loaded)
        return 1;
    CurrentUserDBS = selected;
    free_training_system();
    return init_training_system();
}

int train_clear_dbs(void)
{
    const std::string name = fileName();
    // Only the selected set's file is removed. The next use finds no file and starts with an empty
    // set.
    if (!name.empty())
        std::remove(name.c_str());
    free_training_system();
    return 1;
}

int train_get_dbs(char* buffer, int size)
{
    ensureLoaded();
    if (!buffer || size <= 0)
        return 0;
    // size counts characters, not bytes: a size of 10 needs a buffer of 40 bytes. The codes are
    // copied bytewise because a char buffer need not be aligned for int32_t.
    const int n = std::min(size, static_cast<int>(set().entries.size()));
    for (int i = 0; i < n; ++i) {
        const int32_t code = set().entries[static_cast<size_t>(i)].code;
        std::memcpy(buffer + 4 * i, &code, 4);
    }
    return n;
}

int train_remove_char(uint16_t index)
{
    ensureLoaded();
    TrainingSet& s = set();
    const int k = index;
    // An index past the end counts as done: nothing changes and nothing is saved.
    if (k >= static_cast<int>(s.entries.size()))
        return 1;
    const int r = OCR_CHAR_SET + k;
    // Later entries move down one place, so their class numbers must follow. Removing entry 2 of 5
    // takes its class out of each cluster and lowers those of entries 3 and 4 by one. If the
    // removed number stayed in a list, it would name the entry that moves into its place.
    for (auto& members : s.clusters) {
        if (auto at = std::find(members.begin(), members.end(), r); at != members.end())
            members.erase(at);
        for (int32_t& cls : members)
            if (cls > r)
                --cls;
    }
    s.entries.erase(s.entries.begin() + k);
    publishCodes();
    // A failed save keeps the change in memory and says so.
    return save_training_system() == 1 ? 1 : -1;
}

int get_train_information(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int32_t* clusters, uint8_t* coarse, uint8_t* tFeature,
                          uint8_t*, int acceptPoor)
{
    // This runs the normal recognition steps on shared state (char_image, recog_image,
    // recog_clusters, T_feat_fin), so it overwrites what was computed for the character before it.
    // The aux argument is not used, and the caller's buffer stays as it was passed in.
    if (!page || !ch || char_decode(page, ch, &char_image) != 1)
        return -2;
    transfer_image(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    const int q = get_image_quality(ch, &char_image, recog_turn);
    if (q == 4 && !acceptPoor)
        return -2;
    // The character's own cluster count applies to this one grouping call and is reset right
    // after, so that it does not carry over to later characters.
    recog_CustomClusNum = ch->cluster_count;
    grouping(q, &char_image, &class_num);
    recog_CustomClusNum = 0;
    fin_T_cal_feat(&char_image, recog_image);
    std::copy_n(recog_clusters, 4, clusters);
    std::copy_n(recog_ccsft, TRAIN_COARSE_DIM, coarse);
    std::copy_n(T_feat_fin, tDim(), tFeature);
    return 1;
}

int train_add_char(OCR_PAGE_IMAGE* image, OCR_CHAR* character, int16_t code, int16_t flag)
{
    if (!character)
        return -2;
    ensureLoaded();
    // The steps below take the character by a writable pointer, so they work on a copy. The set is
    // not touched until they have succeeded.
    OCR_CHAR copy = *character;
    int32_t clusters[4] = {-1, -1, -1, -1};
    Entry sample;
    sample.code = code;
    sample.t.assign(static_cast<size_t>(tDim()), 0);
    sample.aux.assign(static_cast<size_t>(auxDim()), 0);
    if (get_train_information(image, &copy, clusters, sample.coarse.data(), sample.t.data(), sample.aux.data(), flag) !=
        1)
        return -2;
    TrainingSet& s = set();
    // Codes are compared as 16 bits, so a stored 65463 and a code of -73 are the same character.
    auto same = std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) {
        return static_cast<int16_t>(e.code) == code;
    });
    if (same != s.entries.end()) {
        // Teaching a known code again averages instead of adding an entry. The newest sample
        // always weighs half, and earlier ones fade by half each time; 100 and 51 give 75, rounded
        // down.
        auto average = [](auto& stored, const auto& fresh) {
            for (size_t j = 0; j < stored.size() && j < fresh.size(); ++j)
                stored[j] = static_cast<uint8_t>((stored[j] + fresh[j]) / 2);
        };
        average(same->coarse, sample.coarse);
        average(same->t, sample.t);
        average(same->aux, sample.aux);
        // The new sample's clusters find the stored code too.
        joinClusters(OCR_CHAR_SET + static_cast<int>(same - s.entries.begin()), clusters);
    } else if (static_cast<int>(s.entries.size()) < TRAIN_MAX_ENTRIES) {
        s.entries.push_back(std::move(sample));
        joinClusters(OCR_CHAR_SET + static_cast<int>(s.entries.size()) - 1, clusters);
        publishCodes();
    } else {
        return -2; // full: nothing changes, nothing is written
    }
    return save_training_system() == 1 ? 1 : -1;
}

int get_extra_training_character(int quality)
{
    // An empty set or a quality of 4 adds nothing. Otherwise recog_clusters, recog_ccsft and
    // T_feat_fin must already describe the current character.
    ensureLoaded();
    const TrainingSet& s = set();
    if (quality == 4 || s.entries.empty())
        return 1;
    std::vector<int32_t> collected;
    const int kept = std::clamp(recog_clus_no, 1, 4);
    for (int u = 0; u < kept && static_cast<int>(collected.size()) < kMaxCollected; ++u) {
        const int c = recog_clusters[u];
        if (c < 0 || c >= static_cast<int>(s.clusters.size()))
            continue;
        for (int32_t cls : s.clusters[static_cast<size_t>(c)]) {
            if (static_cast<int>(collected.size()) >= kMaxCollected)
                break;
            // One class may sit in several of the character's clusters; without this test it would
            // enter the matching list more than once.
            if (std::find(collected.begin(), collected.end(), cls) == collected.end())
                collected.push_back(cls);
        }
    }
    for (int32_t cls : collected) {
        // posi2 is shared with entries already in the list, so the trained classes take only the
        // room that is left.
        if (recog_opt_num >= RECOG_KBEST_CAPACITY)
            break;
        const int t = cls - OCR_CHAR_SET;
        if (t < 0 || t >= static_cast<int>(s.entries.size()))
            continue;
        const Entry& e = s.entries[static_cast<size_t>(t)];
        int dc = 0, dT = 0;
        for (int j = 0; j < TRAIN_COARSE_DIM; ++j)
            dc += std::abs(static_cast<int>(e.coarse[static_cast<size_t>(j)]) - recog_ccsft[j]);
        for (int j = 0; j < tDim(); ++j)
            dT += std::abs(static_cast<int>(e.t[static_cast<size_t>(j)]) - T_feat_fin[j]);
        const int divisor = FFT_DIV > 0 ? FFT_DIV : 1;
        // Quality 1 counts the T distance alone. Otherwise the scaled coarse distance is added: dc
        // 240 with a divisor of 8 and dT 500 give 530.
        posi2[recog_opt_num].distance = quality == 1 ? dT : dc / divisor + dT;
        posi2[recog_opt_num].cls = cls;
        posi2[recog_opt_num].next = nullptr;
        ++recog_opt_num;
    }
    return 1;
}

} // extern "C"
