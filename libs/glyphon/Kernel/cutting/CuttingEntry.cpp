// Entry of character cutting, the character pool's start and stop, the
// cut-mark callback, the resolution classes and the three script drivers.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"

// Turns the text lines of one sub-block into character chains and refines them by merging pieces.
// The entry publishes the image, skew, language and size limits in the globals below, then picks a
// driver by data type. Each driver builds initial characters, measures average sizes, decides
// attributes and then joins pieces, while later passes work from averages kept in the sub-block's
// AvgPara. Those averages are recomputed between passes, so the order of the passes is part of the
// result.
OCR_PAGE_IMAGE* cch_bin_img = nullptr;
float cch_skew_angle = 0;
int32_t cch_language = 0;
int32_t cch_1st_kanji = 1;
int32_t cch_table_exist = 0;
int32_t cch_Accept_High = 0;
int32_t cch_Max_Pixel_Of_Char = 0;
int32_t cch_Min_Pixel = 0;
OCR_MARK_CALLBACK CutMarkRectangle = nullptr;

namespace {

// Filled by position, so the order must match the fields of CCH_STAGES. Several stages share one
// signature, and two of them swapped would still compile.
const CCH_STAGES kLinked = {
    process_radical_and_simple_char,
    BIG_process_symbol_in_TradDocu_vertically,
    check_wall_by_merged_property,
    check_wall_by_english_word,
    check_wall_by_gap_between_char,
    check_wall_by_pitch_between_char,
    remove_wall_inside_character,
    cch_post,
    recover_horizontal_subblock,
    recover_vertical_subblock,
};

// Holds the caller's table by address, not a copy, so an installed table must stay alive while
// cutting can run.
const CCH_STAGES* stagesInForce = &kLinked;

const CCH_STAGES& stages() { return *stagesInForce; }

// Calls every line of the sub-block, in line order.
template <typename F> void eachLine(OCR_SUBBLOCK* s, F&& f)
{
    // The next pointer is read after f returns, so f must leave the line itself allocated. An
    // allocation-failure marker ends the walk just as null does.
    for (OCR_LINE* line = s->lpLine; line && !OCR_ALLOC_FAILED(line); line = line->lpNext)
        f(line);
}

// Stops at the first line for which f answers -1.
template <typename F> int eachLineUntilFailure(OCR_SUBBLOCK* s, F&& f)
{
    // Lines handled before the failure keep their changes, and a sub-block without lines counts as
    // success.
    for (OCR_LINE* line = s->lpLine; line && !OCR_ALLOC_FAILED(line); line = line->lpNext)
        if (f(line) == -1)
            return -1;
    return 1;
}

// Stages receive AvgPara by address, so the new values reach each stage that runs afterwards.
void refreshAverages(OCR_SUBBLOCK* s)
{
    get_average_chinese_size_of_subblock(s, &s->AvgPara, cch_language);
    get_average_gap_of_subblock(s, &s->AvgPara, cch_language);
}

// The thresholds are narrowed to signed bytes and must lie between -128 and 127. The stage's
// result is dropped.
void removeWalls(OCR_LINE* line, OCR_SUBBLOCK* s, int t1, int t2, int t3, int t4, int regroup, int stage)
{
    if (stages().remove_wall_inside_character)
        stages().remove_wall_inside_character(line, &s->AvgPara, static_cast<int8_t>(t1), static_cast<int8_t>(t2),
                                              static_cast<int8_t>(t3), static_cast<int8_t>(t4), regroup, stage);
}

template <typename Stage> void runPerLine(OCR_SUBBLOCK* s, Stage stage)
{
    if (stage)
        eachLine(s, [&](OCR_LINE* line) { stage(line, &s->AvgPara); });
}

// Step 1 of every driver: the mark callback, the initial rectangles and the
// radical stage with the script type, line by line.
int initialCharacters(OCR_SUBBLOCK* s, int scriptType)
{
    // Only a failure to build the initial rectangles stops the driver; the radical stage's result
    // is ignored.
    return eachLineUntilFailure(s, [&](OCR_LINE* line) {
        if (CutMarkRectangle)
            CutMarkRectangle(line->ori_coord.left, line->ori_coord.top, line->ori_coord.right,
                             line->ori_coord.bottom, 1);
        if (get_char_radical(line) == -1)
            return -1;
        if (stages().process_radical_and_simple_char)
            stages().process_radical_and_simple_char(line, scriptType);
        return 1;
    });
}

int decideAttributes(OCR_SUBBLOCK* s)
{
    return eachLineUntilFailure(
        s, [&](OCR_LINE* line) { return decide_attribute_of_char(line, &s->AvgPara, s->nCharSize); });
}

// The averages are recomputed once after the last line, not between lines.
void postPass(OCR_SUBBLOCK* s)
{
    eachLine(s, [&](OCR_LINE* line) {
        if (stages().cch_post)
            stages().cch_post(line, &s->AvgPara);
        removeWalls(line, s, -10, 5, -14, -2, 0, 1);
    });
    refreshAverages(s);
}

// The four wall stages the kana and Chinese drivers share: merged property
// and English words, the post pass, gaps, pitch.
void wallStages(OCR_SUBBLOCK* s)
{
    eachLine(s, [&](OCR_LINE* line) {
        if (stages().check_wall_by_merged_property)
            stages().check_wall_by_merged_property(line, &s->AvgPara);
        if (stages().check_wall_by_english_word)
            stages().check_wall_by_english_word(line, &s->AvgPara);
        removeWalls(line, s, -10, 5, -14, -2, 1, 1);
    });
    refreshAverages(s);
    postPass(s);
    // Without a positive average gap there is nothing to compare gaps with, so scoring, removal
    // and the refresh are all skipped.
    if (s->AvgPara.avg_gap > 0) {
        eachLine(s, [&](OCR_LINE* line) {
            if (stages().check_wall_by_gap_between_char)
                stages().check_wall_by_gap_between_char(line, &s->AvgPara);
            removeWalls(line, s, -7, 4, -17, -2, 1, 2);
            removeWalls(line, s, -17, -2, -25, -15, 0, 2);
        });
        refreshAverages(s);
    }
    // Pitch scoring covers all lines before any removal starts, unlike the gap pass, which scores
    // and removes line by line.
    runPerLine(s, stages().check_wall_by_pitch_between_char);
    eachLine(s, [&](OCR_LINE* line) {
        // With a pitch confidence of 1, two removals run, the second with its own thresholds on
        // what the first left; otherwise a single removal does the work.
        if (s->AvgPara.pitch_conf == 1) {
            removeWalls(line, s, 2, 31, -10, 14, 1, 3);
            removeWalls(line, s, -10, 14, -14, -6, 1, 3);
        } else {
            removeWalls(line, s, -4, 4, -8, -8, 1, 3);
        }
    });
}

// Replaces only types -1 and 1; a character that already has another type keeps it.
void retype(OCR_SUBBLOCK* s, int type)
{
    eachLine(s, [&](OCR_LINE* line) {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            if (c->nType == -1 || c->nType == 1)
                c->nType = type;
    });
}

void finishLines(OCR_SUBBLOCK* s)
{
    eachLine(s, [](OCR_LINE* line) { set_char_attribute_of_line(line); });
}

// A direction that is neither horizontal nor vertical gets no recovery, but the closing wall
// removal still runs.
void recover(OCR_SUBBLOCK* s, int closingStage)
{
    if (s->nKind == OCR_DIR_HORIZONTAL) {
        if (stages().recover_horizontal_subblock)
            stages().recover_horizontal_subblock(s);
    } else if (s->nKind == OCR_DIR_VERTICAL) {
        if (stages().recover_vertical_subblock)
            stages().recover_vertical_subblock(s);
    }
    eachLine(s, [&](OCR_LINE* line) { removeWalls(line, s, 0, 40, -20, 0, 1, closingStage); });
}

void solidSymbols(OCR_SUBBLOCK* s)
{
    eachLine(s, [&](OCR_LINE* line) { recognize_solid_symbol_per_line(line, &s->AvgPara); });
}

// Matches exact values, not ranges: 16 gives 13, while 24, which also reaches the kana driver,
// falls to 15.
int kanaScriptType(long dataType)
{
    switch (dataType) {
    case 16: return 13;
    case 32: return 12;
    case 48: return 11;
    default: return 15;
    }
}

} // namespace

const CCH_STAGES* cch_stages(void) { return stagesInForce; }

void cch_set_stages(const CCH_STAGES* table) { stagesInForce = table ? table : &kLinked; }

int init_cutchar_parameters(int resolution)
{
    struct Class {
        int from, accept, maxPixel, minPixel;
    };
    // Ordered from high to low because the first match wins: 300 fails 600 and 375, then takes the
    // 225 row with limits 20, 525 and 14.
    static constexpr Class kClasses[] = {{600, 40, 1050, 24}, {375, 28, 700, 20}, {225, 20, 525, 14}, {75, 13, 350, 13}};
    for (const Class& c : kClasses)
        if (resolution >= c.from) {
            cch_Accept_High = c.accept;
            cch_Max_Pixel_Of_Char = c.maxPixel;
            cch_Min_Pixel = c.minPixel;
            return 1;
        }
    ErrorMessage("%s\n", "the resolution is not support!!!");
    return -1;
}

int init_charing_system(void) { return init_char() == -1 ? -1 : 1; }

int close_charing_system(void)
{
    close_char();
    return 1;
}

// Null switches the callback off. Otherwise it is called for each line just before that line's
// rectangles are built.
int RegisterCutMarkCallbackFunc(OCR_MARK_CALLBACK callback)
{
    CutMarkRectangle = callback;
    return 1;
}

// The shortest path: no gap, pitch or merged-property scoring and no recovery, only the post pass.
// The size average comes first because deciding attributes reads AvgPara.
int cut_char_for_english_subblock(OCR_SUBBLOCK* s, long /*dataType*/)
{
    if (initialCharacters(s, 14) == -1)
        return -1;
    get_average_chinese_size_of_subblock(s, &s->AvgPara, cch_language);
    if (decideAttributes(s) == -1)
        return -1;
    postPass(s);
    retype(s, 14);
    finishLines(s);
    solidSymbols(s);
    return 1;
}

int cut_char_for_kana_subblock(OCR_SUBBLOCK* s, long dataType)
{
    const int script = kanaScriptType(dataType);
    if (initialCharacters(s, script) == -1)
        return -1;
    get_average_chinese_size_of_subblock(s, &s->AvgPara, cch_language);
    if (decideAttributes(s) == -1)
        return -1;
    wallStages(s);
    // Retyping precedes finishing and recovery, so both work on characters that already carry the
    // script type.
    retype(s, script);
    finishLines(s);
    recover(s, 4);
    solidSymbols(s);
    return 1;
}

int cut_char_for_chinese_subblock(OCR_SUBBLOCK* s, long /*dataType*/)
{
    if (initialCharacters(s, 16) == -1)
        return -1;
    get_average_chinese_size_of_subblock(s, &s->AvgPara, cch_language);
    const int split = eachLineUntilFailure(s, [&](OCR_LINE* line) {
        // The split comes before the attributes are decided, so that they describe the pieces it
        // leaves. Its result does not stop the line.
        line_split_by_profile(line, &s->AvgPara);
        if (decide_attribute_of_char(line, &s->AvgPara, s->nCharSize) == -1)
            return -1;
        if (line->nDirection == OCR_DIR_VERTICAL && stages().BIG_process_symbol_in_TradDocu_vertically)
            stages().BIG_process_symbol_in_TradDocu_vertically(line);
        return 1;
    });
    if (split == -1)
        return -1;
    wallStages(s);
    finishLines(s);
    recover(s, 5);
    solidSymbols(s);
    return 1;
}

int cut_char_of_subblock(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* s, int codePage)
{
    if (!s || OCR_ALLOC_FAILED(s))
        return 1;
    // The context must be in place before a driver runs, since the average calculations read
    // cch_language. Without an image the skew is 0 and the size limits stay as they were.
    cch_bin_img = image;
    cch_skew_angle = image ? image->fSkew : 0.0f;
    cch_language = codePage;
    cch_1st_kanji = codePage == CCH_JIS ? 281 : codePage == CCH_KSC ? 1411 : 1;
    if (image)
        init_cutchar_parameters(image->nResolution);
    int table = 0;
    // Only the return value counts here; the value read into table is not used.
    cch_table_exist = get_attribute(OCR_ATTR_TABLE, s->attri, &table) == 1 ? 1 : 0;
    // Starts at 0, so if the lookup writes nothing the English driver is chosen.
    int dataType = 0;
    get_attribute(OCR_ATTR_DATA_TYPE, s->attri, &dataType);
    // Up to 7 is English, 8 to 55 kana, 56 and above Chinese. For example, 48 goes to the kana
    // driver and becomes script type 11.
    if (dataType <= 7)
        cut_char_for_english_subblock(s, dataType);
    else if (dataType <= 55)
        cut_char_for_kana_subblock(s, dataType);
    else
        cut_char_for_chinese_subblock(s, dataType);
    // Works on the whole sub-block, so it has to wait until the driver has finished with all
    // lines.
    remove_noise_between_two_lines(s);
    set_font_face_to_each_char(s);
    return 1;
}
