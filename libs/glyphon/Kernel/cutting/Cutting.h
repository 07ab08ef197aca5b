// Character cutting: the text lines of a sub-block become chains of
// character records with their types, wall scores and first readings.
//
// The entry (cut_char_of_subblock) sets the cutting context in library-wide
// globals and runs the driver chosen by the sub-block's data type; the
// drivers run the stages in their fixed order. One sub-block is cut at a
// time (no threads).
//
// Results follow the kernel: 1 success, -1 when a pool or memory is missing.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/cutting/WallScores.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Code-page indexes (cch_language).
enum { CCH_BIG5 = 0, CCH_GB = 1, CCH_JIS = 2, CCH_KSC = 3 };

// The blank character: a prercg_mark of 32 means "read while cutting".
enum { CCH_MARK_READ = 32 };

// --- Cutting context (set by each cut_char_of_subblock call) ---------------
extern OCR_PAGE_IMAGE* cch_bin_img;
extern float cch_skew_angle;
extern int32_t cch_language;
extern int32_t cch_1st_kanji;
extern int32_t cch_table_exist;
// Size parameters of the resolution class; kept when a class cannot be had.
extern int32_t cch_Accept_High;
extern int32_t cch_Max_Pixel_Of_Char;
extern int32_t cch_Min_Pixel;
extern OCR_MARK_CALLBACK CutMarkRectangle;

// --- Entry and drivers ------------------------------------------------------
int cut_char_of_subblock(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, int codePage);
int init_cutchar_parameters(int resolution);
int init_charing_system(void);
int close_charing_system(void);
int RegisterCutMarkCallbackFunc(OCR_MARK_CALLBACK callback);
int cut_char_for_english_subblock(OCR_SUBBLOCK* subBlock, long dataType);
int cut_char_for_kana_subblock(OCR_SUBBLOCK* subBlock, long dataType);
int cut_char_for_chinese_subblock(OCR_SUBBLOCK* subBlock, long dataType);

// --- Stages of the radical, wall, post and recovery passes -------------------
// The drivers reach them through this table; an entry left null is skipped
// in its place of the order. Tests put their own table in place.
typedef struct CCH_STAGES {
    int (*process_radical_and_simple_char)(OCR_LINE* line, int scriptType);
    int (*BIG_process_symbol_in_TradDocu_vertically)(OCR_LINE* line);
    int (*check_wall_by_merged_property)(OCR_LINE* line, AVG_PARA* avg);
    int (*check_wall_by_english_word)(OCR_LINE* line, AVG_PARA* avg);
    int (*check_wall_by_gap_between_char)(OCR_LINE* line, AVG_PARA* avg);
    int (*check_wall_by_pitch_between_char)(OCR_LINE* line, AVG_PARA* avg);
    int (*remove_wall_inside_character)(OCR_LINE* line, AVG_PARA* avg, int8_t t1, int8_t t2, int8_t t3, int8_t t4,
                                        int regroup, int stage);
    int (*cch_post)(OCR_LINE* line, AVG_PARA* avg);
    int (*recover_horizontal_subblock)(OCR_SUBBLOCK* subBlock);
    int (*recover_vertical_subblock)(OCR_SUBBLOCK* subBlock);
} CCH_STAGES;

const CCH_STAGES* cch_stages(void);
// Null restores the engine's own table.
void cch_set_stages(const CCH_STAGES* table);

// --- Radical merging (frame, Big5, GB) ---------------------------------------
int process_radical_and_simple_char(OCR_LINE* line, int scriptType);
void set_property(OCR_CHAR* c, int type, int8_t mark);
int can_be_merged_as(int classSet, const OCR_CHAR* a, const OCR_CHAR* b, OCR_CHAR* scratch);
void update_result(const OCR_CHAR* src, OCR_CHAR* dst);
int HorProperSize(const OCR_CHAR* a, const OCR_CHAR* b, int limit);
int VerProperSize(const OCR_CHAR* a, const OCR_CHAR* b, int limit);
// Radical kind bits of a code in a direction (118, the letter v, vertical).
int BigSplitedRadicalType(int code, int direction);
int GbSplitedRadicalType(int code, int direction);
int BigIsLeftRadical(const OCR_CHAR* x);
int BigIsRightRadical(const OCR_CHAR* x);
int BigIsUpperRadical(const OCR_CHAR* x);
int BIG_merge_two_confirmed_radical_horizontally(OCR_CHAR* x);
int BIG_process_radical_horizontally(OCR_LINE* line);
int BIG_process_radical_vertically(OCR_LINE* line);
int GB_process_radical_horizontally(OCR_LINE* line);
int GB_process_radical_vertically(OCR_LINE* line);
int BIG_process_symbol_in_TradDocu_vertically(OCR_LINE* line);
// Two-part pairs: 1 and the merged code when listed, else 0 (merged 0).
int BIG_Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged);
int BIG_Check_Two_Part_Kanji_Vertically(int first, int second, int* merged);
int GB_Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged);
int GB_Check_Two_Part_Kanji_Vertically(int first, int second, int* merged);

// --- Radical merging (KSC), JIS and KSC tables, two-part dispatch -----------
int KSC_process_radical_horizontally(OCR_LINE* line);
int KSC_process_radical_vertically(OCR_LINE* line);
int KSC_merge_two_confirmed_radical_horizontally(OCR_CHAR* x);
int KSCSplitedRadicalType(int code, int direction);
int JisSplitedRadicalType(int code, int direction);
int KscRadTable(int code);
int KSC_Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged);
int JIS_Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged, int flag);
int JIS_Check_Two_Part_Kanji_Vertically(int first, int second, int* merged);
// --- Radical merging (JIS) --------------------------------------------------
// Merge rules of the codes 0 to 283 in horizontal and vertical lines, and the
// groups of kana that look alike (0: none).
extern const uint8_t* const JisHorRadType;
extern const uint8_t* const JisVerRadType;
extern const uint8_t* const SimKanaGrp;
int JIS_process_radical_horizontally(OCR_LINE* line);
int JIS_process_radical_vertically(OCR_LINE* line);
int JIS_merge_two_confirmed_radical_horizontally(OCR_CHAR* x);
// Piece merges: 1 when joined. Those taking (p, &c) join p and c and leave
// the merged record (p) in c; those taking (&c, n) join c and n into c.
int JIS_hor_merge_with_right_RU_piece(OCR_CHAR** c, OCR_CHAR* n);
int JIS_hor_merge_with_left_piece(OCR_CHAR* p, OCR_CHAR** c);
int JIS_hor_merge_with_left_column(OCR_CHAR* p, OCR_CHAR** c);
int JIS_hor_merge_with_left_component(OCR_CHAR* p, OCR_CHAR** c);
int JIS_hor_merge_with_right_component(OCR_CHAR** c, OCR_CHAR* n);
int JIS_hor_slash_merge_with_right_part(OCR_CHAR** c, OCR_CHAR* n);
int JIS_hor_slash_merge_with_left_part(OCR_CHAR* p, OCR_CHAR** c);
int JIS_hor_merge_with_left_slash(OCR_CHAR* p, OCR_CHAR** c);
int JIS_ver_merge_with_upper_component(OCR_CHAR* p, OCR_CHAR** c);
int JIS_ver_merge_with_upper_piece(OCR_CHAR* p, OCR_CHAR** c);
int JIS_ver_merge_with_lower_component(OCR_CHAR** c, OCR_CHAR* n);
int JIS_ver_merge_with_upper_RU_piece(OCR_CHAR* p, OCR_CHAR** c);

// By code page (0 Big5, 1 GB, 2 JIS, 3 KSC): 1 when the pair is a two-part
// ideograph; 0 and *merged untouched for a page without a list.
int Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged, int flag, int codePage);
int Check_Two_Part_Kanji_Vertically(int first, int second, int* merged, int flag, int codePage);

// --- Initial rectangles -----------------------------------------------------
int get_char_radical(OCR_LINE* line);
int sort_component(OCR_LINE* line, int direction);
int get_rectangle(OCR_LINE* line, int direction);
int no_more_merge(int direction, int presentHigh, seg_component* c, OCR_CHAR* ch);
int change_position(OCR_CHAR* ch);
int merge_char_splited_by_adjacent(OCR_LINE* line);
int connected_area(int x1, int y1, int x2, int y2);
int init_rectangle_of_char(OCR_LINE* line);

// --- Size parameters and attributes -----------------------------------------
extern int32_t cch_dir_flag;
extern int32_t cch_china_size;
extern int32_t cch_char_width;
extern int32_t cch_capital_size;
extern int32_t cch_bnk;
extern int32_t cch_china_bnk;
extern int32_t cch_len_S, cch_wid_S, cch_coma, cch_dat_L, cch_dat_S, cch_width_L, cch_width_S, cch_neigh,
    cch_line_size;

int decide_attribute_of_char(OCR_LINE* line, const AVG_PARA* avg, int presentHigh);
int cch_cal_size(OCR_LINE* line, const AVG_PARA* avg, int presentHigh);
int cch_analysis(int thickness, OCR_CHAR* first);
void cch_cal_para(int vertical);
int swap_height_and_width_of_char(OCR_LINE* line);
int new_start_end_node_of_char(OCR_LINE* line);
int del_start_end_node_of_char(OCR_LINE* line);
void cch_pri_rectangle_judge(OCR_CHAR* start);
void cch_aux_rectangle_judge(OCR_LINE* line, int vertical);
int cch_check_distance(OCR_CHAR* x, int width, int position);
int cch_check_English(OCR_CHAR* x, int mode, int vertical);
int check_reject(OCR_CHAR* x, int thin, int vertical, int capital);
int get_present_high_by_cch_analysis(OCR_LINE* line);
int should_be_merge(const OCR_CHAR* prev, const OCR_CHAR* cur, const OCR_CHAR* next, int8_t a, int8_t b, int8_t c,
                    int8_t d);
void cch_adjust_rect(OCR_CHAR* start, OCR_CHAR* end);
void cch_free_all_rect(OCR_CHAR* start, OCR_CHAR* end);
void cch_free_line(OCR_CHAR* after);
void cch_free_char(OCR_CHAR* from, OCR_CHAR* to);
int cch_check_eng_line(OCR_LINE* line);

// --- Line split by profile --------------------------------------------------
int line_split_by_profile(OCR_LINE* line, const AVG_PARA* avg);
int LikeAEnglishLine(const OCR_LINE* line);
int BeWhollyConnectedCharacter(const OCR_CHAR* prev, const OCR_CHAR* cur, const OCR_CHAR* next, int direction,
                               int pitch, int gap);
int GetAuxBasePosition(const OCR_CHAR* prev, const OCR_CHAR* cur, const OCR_CHAR* next, int vertical, int pitch,
                       int* a, int* b);
int GetSplitPostionFromLeft(const OCR_PROFILE_RESULT* profile, const OCR_COORDINATE* rect, int a, int b,
                            int vertical, int pitch, int32_t* positions, int capacity, int* count, int* score);
int GetSplitPostionFromRight(const OCR_PROFILE_RESULT* profile, const OCR_COORDINATE* rect, int a, int b,
                             int vertical, int pitch, int32_t* positions, int capacity, int* count, int* score);
int FindNearestCutPoint(const uint8_t* marks, int n, int x, int pitch, int* position, int* distance);
int splite_char(int position, OCR_CHAR* x, int vertical);
void Relocate_Boundary(OCR_CHAR* x);

// --- Line clean-up and finishing --------------------------------------------
int set_char_attribute_of_line(OCR_LINE* line);
int recognize_solid_symbol_per_line(OCR_LINE* line, const AVG_PARA* avg);
int remove_noise_between_two_lines(OCR_SUBBLOCK* subBlock);
int remove_null_character(OCR_LINE* line);
int set_font_face_to_each_char(OCR_SUBBLOCK* subBlock);
int reset_LeftWall(OCR_LINE* line);

// --- Wall scores -----------------------------------------------------------
// Bounds, relative to the character size, of a character joined from two
// and from three pieces (set by get_parameter_for_fixcut).
extern double W2LB, W2UB, W3LB, W3UB;
// 1 for a single-byte code whose shape is easily confused.
extern uint8_t uncertainty[128];

int check_wall_by_merged_property(OCR_LINE* line, AVG_PARA* avg);
int check_wall_by_english_word(OCR_LINE* line, AVG_PARA* avg);
int check_wall_by_gap_between_char(OCR_LINE* line, AVG_PARA* avg);
int check_wall_by_pitch_between_char(OCR_LINE* line, AVG_PARA* avg);
int remove_wall_inside_character(OCR_LINE* line, AVG_PARA* avg, int8_t t1, int8_t t2, int8_t t3, int8_t t4,
                                 int regroup, int stage);
void get_parameter_for_fixcut(void);
int8_t get_wscore(int8_t s0, int8_t s1, int x0, int x1, int x);
float get_scale(const OCR_CHAR* pp, const OCR_CHAR* p, const OCR_CHAR* c, const OCR_CHAR* n, int limit, int dir);
int donot_merge(const OCR_CHAR* a, const OCR_CHAR* b, int dir);
int get_wall_score_by_merged_size(const OCR_CHAR* pp, const OCR_CHAR* p, const OCR_CHAR* c, const OCR_CHAR* n, int W,
                                  int H, int confidence, int dir);
int get_avg_CNT_of_char(const OCR_CHAR* x);
int get_wall_score_by_relationship(const OCR_CHAR* p, const OCR_CHAR* c, int W, int H, int dir);
int Kana_with_dot(const OCR_CHAR* x, int dir);
int be_referance(const OCR_CHAR* x);
int IsBigCharacter4Gap(const OCR_CHAR* x, int ratio, int dir, int* flag);
int get_score_by_gap(int g1, int g2, int lo, int hi, int8_t* s1, int8_t* s2);
int check_wall_by_pitch_between_char_locally(OCR_CHAR** arr, const AVG_PARA* avg, int n, int dir);
int check_wall_by_pitch_between_char_globally(OCR_CHAR** arr, const AVG_PARA* avg, int n, int dir);
// Fills refWall (room for n + 8 pairs of position and index) and *m.
int get_referance_wall(OCR_CHAR** arr, int n, int dir, int pitch, int32_t (*refWall)[2], int* m);
int check_wall_foreward(OCR_CHAR** arr, int pitch, int x0, int x1, int i0, int i1, int dir, int score);
int check_wall_backward(OCR_CHAR** arr, int pitch, int x0, int x1, int i0, int i1, int dir, int score);

// --- Post-cutting pass -----------------------------------------------------
int cch_post(OCR_LINE* line, AVG_PARA* avg);
void create_wall_around_char_for_post(OCR_CHAR* x, const AVG_PARA* avg, int vertical);
int BeInvalidDot(const OCR_CHAR* x);
int BeValidDots(const OCR_CHAR* first, const OCR_CHAR* stop);

// --- Tests for joining pieces ----------------------------------------------
// They read copies or scratch records, never change the line; "true" is 1.
int like_comma_char(const OCR_CHAR* c, const AVG_PARA* avg);
int not_comma_char(const OCR_CHAR* c);
int be_confirmed(const OCR_CHAR* c);
int confirmed_digit(const OCR_CHAR* c);
int is_chinese_char(const OCR_CHAR* c, const AVG_PARA* avg, int allowSymbol);
int is_english_char(const OCR_CHAR* c, const AVG_PARA* avg, int allowSymbol);
int only_hor_and_ver_line(const OCR_CHAR* a, const OCR_CHAR* b, const AVG_PARA* avg);
int fit_in_size(const OCR_CHAR* last, const OCR_CHAR* first, double lo, double hi, const AVG_PARA* avg, int dir);
int fit_in_tall(const OCR_CHAR* a, const OCR_CHAR* b, const OCR_CHAR* c, const AVG_PARA* avg, int dir);
// *distance: the joint reading's first distance on success; 32767 when the
// reading was taken and failed; untouched when it was not taken.
int two_parts_KANA(const OCR_CHAR* c, const AVG_PARA* avg, int dir, int* distance);
int three_part_chinese(const OCR_CHAR* c, const AVG_PARA* avg);

// --- Recovery of missed and split characters ------------------------------
int recover_horizontal_subblock(OCR_SUBBLOCK* subBlock);
int recover_vertical_subblock(OCR_SUBBLOCK* subBlock);
// The missed-run state machines: start, cursor holding the character after
// the run of n pieces (or null); see the cursor convention of the stages.
void process_horizontal_missed_chinese(OCR_CHAR* start, OCR_CHAR** cursor, AVG_PARA* avg, int n);
void process_vertical_missed_chinese(OCR_CHAR* start, OCR_CHAR** cursor, AVG_PARA* avg, int n);
// The comma-like character in *cursor joins the previous character, the
// next one or neither (mode bits: 1 three-part test, 2 two-sided decision).
void process_horizontal_small_part_of_chinese(OCR_CHAR* previous, OCR_CHAR** cursor, AVG_PARA* avg, int mode);
void process_vertical_small_part_of_chinese(OCR_CHAR* previous, OCR_CHAR** cursor, AVG_PARA* avg, int mode);

// --- Re-check of Chinese characters by shape --------------------------------
int recheck_vertical_chinese_by_shape(OCR_SUBBLOCK* subBlock);
int recheck_horizontal_chinese_by_shape(OCR_SUBBLOCK* subBlock);
int ver_merge_by_shape(const OCR_CHAR* a, const OCR_CHAR* b, int ratio, int base, int gap);
int hor_merge_by_shape(const OCR_CHAR* a, const OCR_CHAR* b, int ratio, int base, int gap);
// The cut coordinate between the components, or -1.
int ver_get_middle_position(const OCR_CHAR* x, int margin, int pair);
int hor_get_middle_position(const OCR_CHAR* x, int margin, int pair);
int ver_split_by_shape(OCR_CHAR* x, int gap);
int hor_split_by_shape(OCR_CHAR* x, int gap);

// --- Joining records --------------------------------------------------------
void merge_with_next_characters(OCR_CHAR* c, int type, int dataType);
void create_wall_around_char(OCR_CHAR* c);

#ifdef __cplusplus
}
#endif
