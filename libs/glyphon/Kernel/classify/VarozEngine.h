// VAROZ: a small template classifier for Latin letters and digits inside CJK
// text. Sub-engines ("slots") of two kinds each read their database files
// from the comm folder: P slots a cluster file "groupp<d>.dbs", a factor file
// "factorp<d>.dbs" and a template database "pc120p<d>.dbs"; H slots
// "factorh<d>.dbs" and "pc120h<d>.dbs". A character image becomes a
// 136-value feature vector, is scaled by the slot's factors and compared with
// the templates of its nearest cluster.
//
// Every file is checked whole at load: counts against the file's length,
// entry numbers against the entry block, every group's dimension against the
// cluster centres and the factors, no factor 0. A file that does not keep
// these rules gives its slot no sub-engine.
#pragma once

#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <cstdint>

#ifdef __cplusplus
#include <span>
#include <string>
#include <vector>
extern "C" {
#endif

enum {
    TU_FEATURE_DIM = 136,
    TU_MAX_GROUPS = 16,
    TU_INDEX_BUFFER = 1200,
    TU_FAR = 32000,
    TU_HANDLES = 8,
    TU_MAX_ENTRIES = 32768,
};
// Feature sets and slots of the flag word.
enum {
    TU_PDC = 4,
    TU_HDC = 8,
    TU_PUAC = 16,
    TU_HUAC = 32,
    TU_PLAC = 64,
    TU_HLAC = 128,
    TU_P_SETS = TU_PDC | TU_PUAC | TU_PLAC,
    TU_H_SETS = TU_HDC | TU_HUAC | TU_HLAC,
    TU_P_SLOT1 = 0x10000,
    TU_H_SLOT1 = 0x100000,
    TU_P_SLOTS = 0xF0000,
    TU_H_SLOTS = 0xF00000,
};

// The character image: width, height, first column's bit inside the first
// byte of each row, bytes per row, bitmap (top row first, 1 black).
typedef VAROZ_REQUEST tagCHRIMG;
// One answer: code, similarity level 3..1 (0 unfilled), distance.
typedef VAROZ_ANSWER tagCANDIDATE;

typedef struct _tagGROUPINFO {
    char szName[8];
    uint16_t wDim;
    uint16_t wFirst;
    uint16_t wLast;
    uint16_t wRefCount;
    uint32_t dwOffset;
    uint32_t dwAttribute;
} _tagGROUPINFO;

// The head of one template; its wDim feature bytes follow it in the block.
typedef struct _tagTU_ENTRY {
    uint16_t wCode;
    uint16_t wCheck;
    uint16_t wThreshold;
    uint8_t* lpFeature;
} _tagTU_ENTRY;

typedef struct _tagTU_ENCR_DBS {
    uint16_t wTag; // non-zero while loaded
    uint16_t wGroups;
    _tagGROUPINFO* lpGroupInfo;
    uint8_t* lpEntries;  // every entry, nStride bytes each, in entry-number order
    int32_t* lpFactor;
    uint32_t nEntries;
    uint32_t nStride;    // head and feature bytes, rounded to the head's alignment
    uint16_t nFactors;
} _tagTU_ENCR_DBS;

typedef struct _tagCLUSTERNODE {
    uint8_t* lpCenter;
    int16_t nMembers;
    uint16_t* lpMember;
} _tagCLUSTERNODE;

typedef struct _tagCLUSTER {
    int16_t nClusters;
    int16_t nDim;
    _tagCLUSTERNODE* lpNodes;
    uint8_t* lpCenters;
    uint16_t* lpMembers;
} _tagCLUSTER;

typedef struct _tagTU_HANDLE {
    uint32_t dwAttribute;
    uint16_t wGroups;
    uint16_t wMaxDim;
    uint16_t wGroup[TU_MAX_GROUPS];
} _tagTU_HANDLE;

typedef struct _tagPOS {
    int32_t nLeft, nRight, nTop, nBottom;
} _tagPOS;

typedef struct _tagDIR {
    int32_t nY[6][6];
    int32_t nX[6][6];
} _tagDIR;

extern _tagTU_HANDLE** lpBuffer4TuCR;
extern _tagTU_ENCR_DBS P_TuEncrDbs[4], H_TuEncrDbs[4];
extern _tagCLUSTER P_Cluster[4];
extern int32_t nMaxFeatDim;
extern int16_t IndexBuffer[TU_INDEX_BUFFER];

// --- Handle and databases -----------------------------------------------------
// Creates the sub-engines the flag word names: 1 when at least one exists.
int CreateEngine(const char* folder, int flags);
int FreeEngine(void);
_tagTU_HANDLE* CreateSubEngine(int kind, uint32_t slot, const char* folder, uint32_t flags, _tagTU_ENCR_DBS* dbs,
                               _tagCLUSTER* cluster);
void FreeSubEngine(_tagTU_HANDLE* handle, _tagTU_ENCR_DBS* dbs, _tagCLUSTER* cluster);
char* AssignDatabaseName(char* name, uint32_t slot);
int _LoadCluster(const char* path, _tagCLUSTER* cluster);
void _UnloadCluster(_tagCLUSTER* cluster);
int32_t* _LoadFactor(const char* path, uint16_t* count);
void _UnloadFactor(_tagTU_ENCR_DBS* dbs);
int _LoadDatabase(const char* path, _tagTU_ENCR_DBS* dbs);
void _UnloadDatabase(_tagTU_ENCR_DBS* dbs);
uint32_t GetSubEngineAttribute(const _tagTU_HANDLE* handle);
uint32_t GetEngineAttribute(void);
int _lpStrCmpn(const char* a, const char* b, int32_t n);

// --- Features -----------------------------------------------------------------
int extract_Tu_feature(int32_t* out, const tagCHRIMG* image);
int segment2(const tagCHRIMG* image, _tagDIR* dir, const _tagPOS* pos);
int segment1(const tagCHRIMG* image, _tagDIR* dir, const _tagPOS* pos);
int feat_sdf2(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out);
int feat_pba2(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out);
int feat_cll2(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out);
int feat_sdf1(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out);
int feat_cll1(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out);
int feat_pba1(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out);
int t_feat(const tagCHRIMG* image, const _tagDIR* dir, const _tagPOS* pos, int* index, int32_t* out);
// The direction bin (0..9) and length of a 3x3 neighbourhood code (0..511).
void tu_direction(int code, int* bin, int* length);

// --- Recognition ----------------------------------------------------------------
int ReadCharImage(VAROZ_REQUEST* image, int flags, VAROZ_ANSWER* candidates, int n);
int ReadCharImageByDbs(const _tagTU_HANDLE* handle, const int32_t* raw, int32_t* scaled, uint32_t flags,
                       tagCANDIDATE* candidates, int n, const _tagTU_ENCR_DBS* dbs, const _tagCLUSTER* cluster);
int matching(const _tagTU_ENCR_DBS* dbs, const _tagCLUSTER* cluster, const int32_t* v, const uint16_t* groups,
             tagCANDIDATE* candidates, int n);
int FindCluster(const _tagCLUSTER* cluster, const int32_t* v);

#ifdef __cplusplus
}

// Writers of the three files, in the layouts the loaders read (1, or -1).
namespace ocr::varoz {

struct Template {
    uint16_t code = 0;
    uint16_t check = 0;
    uint16_t threshold = 0;
    std::vector<uint8_t> features;
};
struct Group {
    std::string name; // at most 8 bytes
    std::vector<Template> entries;
};

int write_clusters(const char* path, int dim, std::span<const uint8_t> centres,
                   const std::vector<std::vector<uint16_t>>& members);
int write_factors(const char* path, std::span<const int32_t> factors);
int write_templates(const char* path, uint16_t tag, const std::vector<Group>& groups);

} // namespace ocr::varoz
#endif
