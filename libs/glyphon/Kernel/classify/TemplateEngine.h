// The template engine's database: the five files of a code page (feature
// header, class codes, parameters, feature order, templates), its parameters,
// the class subsets from which a flow picks the classes it compares, and the
// two code lists of the parameter file (valid ideographs, city keywords).
// One thread drives it; all state is library-wide.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ENG_MAX_DIM = 192,     // features of a vector
    ENG_MAX_CLASSES = 1023, // classes of a database
    ENG_MAX_BANDS = 7,     // bands of any grid
    ENG_MAX_T_CELLS = 16,  // cells of the contour-direction grid
    ENG_MIN_CLL_HNO = 4,   // column bands the profile family is laid out for
    ENG_CODE_LIST = 256    // entries of ValidKanji and CityKeyword
};

// Loaded database (ENG_T_DIM and hd_eng are the classifier's globals).
extern int32_t Loaded_eng;
extern int32_t recog_Ename[ENG_MAX_CLASSES + 1];
extern float eng_t_var[ENG_MAX_DIM];
extern uint8_t eng_f_no[ENG_MAX_DIM];
// ReorderFeat (1 when eng_f_no is not the identity) is the feature tables'
// global, which the auxiliary feature reads as well.

// Parameters.
extern int32_t SDF_Hno, SDF_Vno, CLL_Hno, CLL_Vno, T_Hno, T_Vno;
extern int32_t UsePBA, ExistExperts;
extern int32_t ExpStart1, ExpNum1, ExpStart2, ExpNum2;
extern int32_t ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23;

// Code lists of the parameter file.
extern int32_t ValidKanji[ENG_CODE_LIST], ValidKanjiNum;
extern int32_t CityKeyword[ENG_CODE_LIST], CityKeywordNum;

// Class subsets (the arrays are the classifier's, grown here) and the
// interest set of the current recognition (mid_class holds its positions).
extern int32_t KanaNum, HiraganaNum, KatakanaNum, EngInKanaNum, KanaPlusEngNum, ExpandKanaNum;
extern int32_t eng_class_num;

// Features the grids of the current parameters extract.
int eng_feature_count(void);

int get_global_parameter(const char* path, int featureCount, int classCount); // 1, or 0
int set_global_parameter(int featureCount);                                    // 1 for a known count
void get_member_of_variance_dbs(void);
void print_out_Ename_in_BIG5nGB_code(void);
void get_insterested_character_set(int set);
int get_index_of_insterested_character_set(int set, int16_t* codes, int32_t* count);
int get_index_of_city_keyword_set(int16_t* codes, int32_t* count);
int valid_kanji_in_prercg(int code);

// The loader behind init_eng: 1, or -1. init_eng itself joins the engine
// table together with the databases every code page needs, since start-up
// fails for all languages once it is linked.
int eng_load_database(void);

#ifdef __cplusplus
}
#endif
