// Loading and releasing the template database, and the reader of its text
// parameter file. Every file is read whole and checked for its exact length
// and for values the vectors and lists can hold before anything replaces the
// database in use, so a bad folder never leaves half a database behind.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/PengState.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace peng {

namespace {

// The set read from the folder itself, and the set of worn small type its
// "worn/" subfolder may hold; matching reads the one in force.
struct Sets {
    Database plain, worn;
    bool wornInForce = false;
};

Sets& sets()
{
    static Sets s;
    return s;
}

} // namespace

// The choice is made at each call, so a reference kept from before PENG_Use_Worn_Set still names
// the earlier set.
Database& database()
{
    Sets& s = sets();
    return s.wornInForce ? s.worn : s.plain;
}

namespace {

// An empty file gives an empty vector and not a failure, so callers must check the size before
// reading from it.
std::optional<std::vector<uint8_t>> readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Low byte first, then sign-extended: the bytes BF FF give 0xFFBF, which is -65. The caller makes
// sure that at + 1 lies within b.
int i16At(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

float f32At(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t u = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                 static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    float f;
    std::memcpy(&f, &u, sizeof f);
    // An infinity or NaN in the file becomes the weight 0, so it cannot spread through the feature
    // arithmetic.
    return std::isfinite(f) ? f : 0.0f;
}

// A decimal integer with optional sign and nothing else.
std::optional<int> decimal(const std::string& v)
{
    if (v.empty())
        return std::nullopt;
    size_t i = (v[0] == '-' || v[0] == '+') ? 1 : 0;
    // Refuses a lone sign, and more than 9 digits: 999999999 still fits an int, so std::stoi below
    // cannot throw.
    if (i == v.size() || v.size() - i > 9)
        return std::nullopt;
    for (size_t k = i; k < v.size(); ++k)
        if (v[k] < '0' || v[k] > '9')
            return std::nullopt;
    return std::stoi(v);
}

std::string profile(const std::string& file, const char* section, const char* key)
{
    char out[128];
    // The size passed is one less than the buffer because the reader writes its terminator at
    // out[size]. With the empty default, a missing key and an empty value look alike, and
    // required() refuses both.
    ocn_OCR_GetProfileString(section, key, "", out, static_cast<int>(sizeof out) - 1, file.c_str());
    return out;
}

std::optional<int> required(const std::string& file, const char* section, const char* key)
{
    return decimal(profile(file, section, key));
}

// D and C come from the binary files and the text file must agree with them. Fields are written as
// they are read, so db may be half filled on false; load() therefore passes its own local
// database.
bool parameters(const std::string& file, int D, int C, Database& db)
{
    auto feat = required(file, "Feature Dim", "feat_dim");
    auto start = required(file, "Feature Dim", "ExpStart1");
    auto num = required(file, "Feature Dim", "ExpNum1");
    auto loaded = required(file, "Class No", "Loaded_eng");
    if (!feat || !start || !num || !loaded || *feat != D || *loaded != C)
        return false;
    const char* counts[6] = {"SDF_Hno", "SDF_Vno", "CLL_Hno", "CLL_Vno", "T_Hno", "T_Vno"};
    int* fields[6] = {&db.grids.sdf_h, &db.grids.sdf_v, &db.grids.cll_h,
                      &db.grids.cll_v, &db.grids.t_h,   &db.grids.t_v};
    for (int k = 0; k < 6; ++k) {
        auto v = required(file, "Section No", counts[k]);
        if (!v)
            return false;
        *fields[k] = *v;
    }
    const std::string pba = profile(file, "Control Flag", "UsePBA");
    const std::string experts = profile(file, "Control Flag", "ExistExperts");
    if (pba.empty() || experts.empty())
        return false;
    // Only the first character counts and its case matters: "T" and "TRUE" switch the flag on,
    // anything else leaves it off.
    db.UsePBA = pba[0] == 'T';
    db.ExistExperts = experts[0] == 'T';
    db.ExpStart1 = *start;
    db.ExpNum1 = *num;
    // The second expert gets all positions after the first: with D 192, start 0 and 100 positions,
    // it starts at 100 and holds 92. decimal() allows at most 999999999 for each term, so the sum
    // cannot overflow.
    db.ExpStart2 = *start + *num;
    db.ExpNum2 = D - db.ExpStart2;
    // Every grid must be one the extractor can measure, and its features
    // must be exactly the D the templates hold.
    if (!gridsValid(db.grids) || featureCount(db.grids) != D)
        return false;
    // Together these bounds also keep ExpNum2 from going negative.
    if (db.ExpStart1 < 0 || db.ExpNum1 < 0 || db.ExpStart2 > D)
        return false;
    // Thresholds are required only with experts; without them the file may leave the keys out.
    if (db.ExistExperts) {
        const char* names[8] = {"ExpTh1", "ExpTh2", "ExpTh11", "ExpTh12", "ExpTh13", "ExpTh21", "ExpTh22", "ExpTh23"};
        int* th[8] = {&db.ExpTh1,  &db.ExpTh2,  &db.ExpTh11, &db.ExpTh12,
                      &db.ExpTh13, &db.ExpTh21, &db.ExpTh22, &db.ExpTh23};
        for (int k = 0; k < 8; ++k) {
            auto v = required(file, "Threshold", names[k]);
            if (!v)
                return false;
            *th[k] = *v;
        }
        // The rejection line divides by the gaps between these three.
        if (!(db.ExpTh11 < db.ExpTh12 && db.ExpTh12 < db.ExpTh13))
            return false;
    }
    return true;
}

void release(Database& db)
{
    if (db.hd_Peng >= 1)
        DUVAD_mem_free_bank(db.hd_Peng);
    db = Database{};
    // The byte image is shared by both sets, so releasing either one empties it. PENG_Init_System
    // allocates it again after its last load.
    auto& f = features();
    f.P.clear();
    f.P.shrink_to_fit();
}

} // namespace
} // namespace peng

namespace peng {
namespace {

// Loads the five files of dir into target, its templates in a bank of the
// given name: 1, or -1 with target as it was.
int load(const std::string& dir, Database& target, const char* bankName)
{
    // Everything is gathered in this local database, so each return before the release below
    // leaves target untouched.
    Database fresh;
    auto inf = readWhole(dir + "rcg_big.inf");
    if (!inf || inf->size() < 2)
        return -1;
    const int D = i16At(*inf, 0);
    // Six header bytes and four per weight: D 192 needs exactly 774 bytes. A negative D is refused
    // by the lower limit.
    if (D < PENG_MIN_DIM || D > PENG_MAX_DIM || inf->size() != static_cast<size_t>(6 + 4 * D))
        return -1;
    for (int k = 0; k < D; ++k)
        fresh.eng_t_var[static_cast<size_t>(k)] = f32At(*inf, static_cast<size_t>(6 + 4 * k));

    auto word = readWhole(dir + "word_big.dbs");
    if (!word || word->size() < 4)
        return -1;
    const int C = i16At(*word, 2);
    // Four header bytes, with the count at offset 2, and two per class: 70 classes need exactly
    // 144 bytes.
    if (C < 1 || C > PENG_MAX_CLASSES || word->size() != static_cast<size_t>(4 + 2 * C))
        return -1;
    for (int k = 0; k < C; ++k) {
        fresh.recog_PEname[static_cast<size_t>(k)] = i16At(*word, static_cast<size_t>(4 + 2 * k));
        // Character codes are stored negated, so a digit class holds -48 to -57; -53 stands for
        // '5'. The list receives the class index k, not the code, in ascending order.
        if (const int code = -fresh.recog_PEname[static_cast<size_t>(k)]; code >= '0' && code <= '9')
            fresh.digitClasses.push_back(k);
    }

    if (!parameters(dir + "info_big.ini", D, C, fresh))
        return -1;

    auto farg = readWhole(dir + "farg_big.dat");
    if (!farg || farg->size() != static_cast<size_t>(D))
        return -1;
    for (int k = 0; k < D; ++k) {
        const uint8_t from = (*farg)[static_cast<size_t>(k)];
        // The entry is used as a position in a vector of D features, so it must lie below D.
        if (from >= D)
            return -1;
        fresh.eng_f_no[static_cast<size_t>(k)] = from;
        // Set as soon as one position is taken from elsewhere; a table that maps each position to
        // itself leaves it unset.
        fresh.ReorderFeat |= from != k;
    }

    auto dbs = readWhole(dir + "rcg_big.dbs");
    // Each class record is two leading bytes, skipped in both copies below, followed by D template
    // bytes.
    if (!dbs || dbs->size() != static_cast<size_t>(C) * static_cast<size_t>(D + 2))
        return -1;

    fresh.Loaded_eng = C;
    fresh.ENG_T_DIM = D;
    // Everything checked: the old database goes, the new one takes its place.
    release(target);
    const int handle = DUVAD_mem_create_bank(bankName, D, C);
    if (handle < 1)
        return -1;
    for (int c = 0; c < C; ++c)
        if (!DUVAD_mem_store_bank(handle, c, dbs->data() + static_cast<size_t>(c) * (D + 2) + 2, 1)) {
            // No database holds this handle yet, so the bank has to be freed here.
            DUVAD_mem_free_bank(handle);
            return -1;
        }
    fresh.hd_Peng = handle;
    // Rounds D up to a whole number of blocks: if the block were 32, D 180 would give a stride of
    // 192. The zero fill below leaves the bytes past D in each row at 0.
    fresh.templateStride = (D + Database::kTemplateBlock - 1) / Database::kTemplateBlock * Database::kTemplateBlock;
    fresh.templates.assign(static_cast<size_t>(C) * static_cast<size_t>(fresh.templateStride), 0);
    for (int c = 0; c < C; ++c)
        std::memcpy(fresh.templates.data() + static_cast<size_t>(c) * fresh.templateStride,
                    dbs->data() + static_cast<size_t>(c) * (D + 2) + 2, static_cast<size_t>(D));
    target = std::move(fresh);
    return 1;
}

} // namespace
} // namespace peng

extern "C" int PENG_Init_System(int /*ignored*/, const char* folder)
{
    using namespace peng;
    if (!folder)
        return -1;
    const std::string dir = folder;
    Sets& s = sets();
    // Done before loading, so the folder's own set is in force whether or not the load succeeds.
    s.wornInForce = false;
    if (load(dir, s.plain, "erecog") != 1)
        return -1;
    // The worn set is optional: without it every page reads the plain one.
    if (load(dir + kWornSetFolder, s.worn, "erecogworn") != 1)
        release(s.worn);
    // The class count tells whether a worn set was loaded; only that set is told to remember here.
    s.worn.remembersMeasures = s.worn.Loaded_eng > 0;
    // Must follow both loads, since the release inside each one empties this shared buffer.
    features().P.assign(static_cast<size_t>(PENG_MAX_SIDE) * PENG_P_STRIDE, 0);
    return 1;
}

extern "C" int PENG_Use_Worn_Set(int worn)
{
    peng::Sets& s = peng::sets();
    // Asking for the worn set when none is loaded selects the plain one. There is one flag and no
    // count, so the end of an inner WornSetScope puts the plain set back for the outer one too.
    s.wornInForce = worn != 0 && s.worn.Loaded_eng > 0;
    return s.wornInForce ? 1 : 0;
}

extern "C" int PENG_Term_System(void)
{
    peng::Sets& s = peng::sets();
    // Cleared first, so that database() no longer leads to the worn set once it is released.
    s.wornInForce = false;
    peng::release(s.worn);
    peng::release(s.plain);
    return 0;
}

extern "C" int ocn_OCR_GetProfileString(const char* section, const char* key, const char* def, char* out, int size,
                                        const char* file)
{
    if (!out || size < 0)
        return 0;
    auto copy = [&](const std::string& v) {
        // At most size characters are copied and the terminator follows them, so out must have
        // room for size + 1 bytes.
        const size_t n = std::min(v.size(), static_cast<size_t>(size));
        std::memcpy(out, v.data(), n);
        out[n] = '\0';
        return static_cast<int>(n);
    };
    // The default goes in first, so every later return without a match leaves it in out.
    copy(def ? def : "");
    if (!section || !key || !file)
        return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return 0;
    auto trimRight = [](std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
            s.pop_back();
        return s;
    };
    bool inSection = false;
    std::string whole;
    while (std::getline(in, whole)) {
        // Lines are taken in pieces of at most 127 characters.
        for (size_t at = 0; at < whole.size() || (at == 0 && whole.empty()); at += 127) {
            // A line of 300 characters is read as pieces starting at 0, 127 and 254, each judged
            // as if it were a line of its own. A long value is therefore cut at the end of its
            // piece.
            std::string line = whole.substr(at, 127);
            size_t b = line.find_first_not_of(" \t\r\n");
            // A blank piece ends the whole line; this is also how an empty line, which enters the
            // loop once, leaves it.
            if (b == std::string::npos)
                break;
            line = line.substr(b);
            if (line[0] == '[') {
                const size_t close = line.find(']');
                // The name must match exactly, including case and inner blanks. Text after the
                // bracket is ignored; without a closing bracket, the rest of the piece is the
                // name.
                inSection = line.substr(1, close == std::string::npos ? std::string::npos : close - 1) == section;
                continue;
            }
            if (!inSection)
                continue;
            const size_t eq = line.find('=');
            // Without '=' the whole piece is taken as the key, and a match then gives an empty
            // value.
            if (trimRight(line.substr(0, eq)) != key)
                continue;
            std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            const size_t v = value.find_first_not_of(" \t");
            // Only blanks and line ends are trimmed. A remark behind a number stays in the value,
            // and decimal() then refuses it.
            value = v == std::string::npos ? std::string() : trimRight(value.substr(v));
            // The first match in the file wins. An empty value replaces the default yet returns 0,
            // the same count as when nothing is found.
            return copy(value);
        }
    }
    return 0;
}
