/*
 * Holds the function table through which the classifier calls its recognisers and engines, and the
 * state that selects it. One pointer names the table in use: it starts at the built-in table, and
 * a replacement, or null to go back, changes it for later lookups. Two functions arrive at run
 * time, one written into the built-in table and one kept in a separate pointer, so swapping tables
 * leaves the second untouched. No lock guards this state.
 */
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/FontDetector.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/ShapeTests.h"
#include "libs/glyphon/Kernel/classify/SymbolRules.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/classify/UserTraining.h"
#include "libs/glyphon/Kernel/classify/VarozEngine.h"

namespace {

// The neighbour lists of post-processing, a part above this one, are in the
// table once post-processing offers them.
constinit RECOG_ENGINES kOwn = {
    recognize_chinese_character,
    recognize_chinese_character_by_new_Tfeat,
    recognize_chinese_character_by_neural_engine,
    recognize_english_character,
    recognize_pure_english_character,
    process_fuzzy_chinese,
    symbol_recognition,
    solid_symbol_recognition,
    Recognize_kana,
    Recognize_kana_by_greedy_method,
    Recognize_kana_by_multi_experts,
    ReadCharImage,
    char_decode,
    cch_rotate_image,
    init_eng,
    CreateEngine,
    FreeEngine,
    load_database_of_neural_engine,
    free_database_of_neural_engine,
    free_training_system,
    Mid_English,
    valid_kanji_in_prercg,
    BeSlashComponent,
    BeSlashCharacter,
    get_font_face_ID,
    recognize_english_by_experts,
    recognize_symbol_character,
    recognize_chinese_character_by_pure_Tfeat,
    nullptr,
};

// Borrowed, not owned: a table put in place must live until another replaces it.
const RECOG_ENGINES* current = &kOwn;
constinit RECOG_MERGE_NEXT mergeWithNext = nullptr;

} // namespace

const RECOG_ENGINES* recog_engines(void) { return current; }

void recog_set_engines(const RECOG_ENGINES* table) { current = table ? table : &kOwn; }

const RECOG_ENGINES* recog_default_engines(void) { return &kOwn; }

// Writes into the built-in table even while another is in use, so a test table keeps its own
// entry.
void recog_offer_neighbour_relation(RECOG_NEIGHBOUR_RELATION relation) { kOwn.GetRelationFromNeighborhood = relation; }

void recog_offer_merge_with_next(RECOG_MERGE_NEXT merge) { mergeWithNext = merge; }

RECOG_MERGE_NEXT recog_merge_with_next(void) { return mergeWithNext; }
