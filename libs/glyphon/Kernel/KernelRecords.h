// The recognition kernel's records: the one definition of every record the
// kernel hangs a page on (page record, blocks, sub-blocks, lines, characters,
// components, words, their pools' plain records and the small structures they
// embed).
//
// Field names: each field has one name, the one given here. Modules written
// against other names for the same field map onto these; the comment after a
// field lists those other names ("aka") so that code read next to its
// description can be matched quickly.
//
// Layout: in memory these are native structs in the documented field order.
// Pointers are native pointers. The byte layout in which records are stored in
// page files (32-bit slots, fixed offsets, the "@ N" in each comment) is
// produced and read only by the serialisers in Kernel/RecordLayout.h, so files
// keep the same layout on 64-bit machines. Open (unnamed) byte ranges of the
// stored layout are kept as byte arrays and carried byte for byte.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OCR_BLOCK OCR_BLOCK;
typedef struct OCR_SUBBLOCK OCR_SUBBLOCK;
typedef struct OCR_LINE OCR_LINE;
typedef struct OCR_CHAR OCR_CHAR;
typedef struct seg_component seg_component;
typedef struct seg_Word seg_Word;

// Empty rectangle: left = top = 32767, right = bottom = -32767.
enum { OCR_COORD_EMPTY_MIN = 32767, OCR_COORD_EMPTY_MAX = -32767 };

// Rectangle of blocks, sub-blocks, lines and characters: inclusive page pixels.
// OCR_RECT (aka `_RECT`, `TF_COORD`) has the same layout.
typedef struct OCR_COORDINATE {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} OCR_COORDINATE;
typedef OCR_COORDINATE OCR_RECT;

// The packed attribute block every record carries; read and written only
// through get_attribute / set_attribute (Kernel/Attribute.h).
enum { OCR_ATTRI_SIZE = 8 };

// Direction letters carried by records and arguments.
enum { OCR_DIR_HORIZONTAL = 104 /* 'h' */, OCR_DIR_VERTICAL = 118 /* 'v' */ };

// Character types of OCR_CHAR::nType that the kernel foundation itself sets.
enum {
    OCR_CHAR_TYPE_NEW = -1,
    OCR_CHAR_TYPE_IDEOGRAPH = 1,
    OCR_CHAR_TYPE_RULE = 3,
    OCR_CHAR_TYPE_BLANK = 9,
    OCR_CHAR_TYPE_TAB = 18
};

// Kernel character codes with a fixed meaning.
enum {
    OCR_CODE_BLANK = -32,
    OCR_CODE_REJECT = -64,
    OCR_CODE_TAB = -94
};

enum { OCR_MAX_CANDIDATES = 10 };

// The 32 segmentation parameters of a page, copied into every block and
// sub-block (aka `param`, `page_param`). Entries are also addressed by number
// ("entry 29"), hence the array view.
typedef struct OCR_PAGE_PARAM {
    union {
        int32_t entry[32];
        struct {
            int32_t max_page_size;    // 0
            int32_t len_1_5in;        // 1
            int32_t min_char_size;    // 2
            int32_t len_0_067in;      // 3
            int32_t len_0_26in;       // 4
            int32_t len_0_12in;       // 5
            int32_t max_char_size;    // 6
            int32_t resolution;       // 7
            int32_t len_0_1in_a;      // 8
            int32_t len_0_1in_b;      // 9
            int32_t len_1in_a;        // 10
            int32_t len_1in_b;        // 11
            int32_t small_size;       // 12
            int32_t size_margin;      // 13
            int32_t len_0_05in_a;     // 14
            int32_t len_0_03in;       // 15
            int32_t len_0_077in;      // 16
            int32_t len_0_15in;       // 17
            int32_t len_0_225in;      // 18
            int32_t len_0_2in;        // 19
            int32_t len_0_05in_b;     // 20
            int32_t len_3_75in;       // 21
            int32_t len_1_75in;       // 22 aka the sub-block's `size_param` (font-size limit)
            int32_t grid_size;        // 23
            int32_t betw_th;          // 24
            int32_t line_th;          // 25
            int32_t min_line_th;      // 26
            int32_t line_factor;      // 27
            int32_t line_fill_factor; // 28
            int32_t present_high;     // 29 dominant component size of the block
            int32_t seg_width_diff;   // 30
            int32_t seg_high_diff;    // 31
        };
    };
} OCR_PAGE_PARAM;

// Average character size, gap and pitch statistics of a sub-block: thirteen
// 32-bit fields in this order.
typedef struct AVG_PARA {
    int32_t avg_width;         // aka width
    int32_t avg_height;        // aka height
    int32_t avg_pitch;         // aka pitch
    int32_t width_conf;        // aka width confidence, `width_reliability`: 1, 0 or -1
    int32_t height_conf;       // aka height confidence, `height_reliability`
    int32_t pitch_conf;        // aka pitch confidence
    int32_t avg_gap;           // aka gap
    int32_t gap_before_symbol; // aka left gap
    int32_t gap_after_symbol;  // aka right gap
    int32_t direction;         // 104 horizontal, 118 vertical
    int32_t line_size;         // aka line thickness, `avg_thickness`
    int32_t valid;             // 1 once computed
    int32_t line_flag;         // aka "one further word"; 0 from the gap pass
} AVG_PARA;

// A connected component. Stored: 56 bytes.
struct seg_component {
    int32_t x1, x2, y1, y2;     // @0  working rectangle left, right, top, bottom (aka `coord`, `rect`)
    int32_t ox1, ox2, oy1, oy2; // @16 page rectangle (aka `ori_coord`, `ori_rect`, `ori_x1` .. `ori_y2`)
    int32_t nLabel;             // @32 value from the run labeller (aka `line_id`: rule-line group, 0 none)
    int32_t nLineFlag;          // @36 0x8001 horizontal rule, 0x8002 vertical rule, 0 neither, plus marks (aka `line_flag`)
    int32_t nRun;               // @40 pixel runs (aka `run_count`, `count_a`)
    int32_t nPixel;             // @44 black pixels (aka `pixel_count`, `count_b`)
    seg_component* lpNext;      // @48 next in word, character, line and sub-block lists; pool link (aka `next`)
    seg_component* lpNext2;     // @52 next in the block's lists, kept equal to lpNext (aka `next2`, `list_next`)
};

// A word of components. Stored: 60 bytes.
struct seg_Word {
    int32_t x1, x2, y1, y2;     // @0  working rectangle (aka `coord`)
    int32_t ox1, ox2, oy1, oy2; // @16 page rectangle (aka `ori_coord`)
    int32_t nState;             // @32 1 live, 2 modified, 5 deleted (aka `state`)
    int32_t nCpntCount;         // @36 (aka `cpnt_count`)
    int32_t nSize;              // @40 word size (aka `size`, `present_high`)
    int32_t nWordType;          // @44 (aka `word_type`)
    uint8_t open48[4];          // @48
    seg_component* lpCpnt;      // @52 component list, through the component's lpNext (aka `cpnt_list`, `cpnts`)
    seg_Word* lpNext;           // @56 next word; pool link (aka `next`)
};

// Indexes of OCR_BLOCK::lpCpnt, the block's seven component lists.
enum {
    OCR_BLK_SMALL_CPNT = 0, // aka `small_cpnt_list`, `small_cpnts`
    OCR_BLK_LARGE_CPNT,     // aka `large_cpnt_list`, `large_cpnts`
    OCR_BLK_LINE_CAND,      // aka `line_cand_list`, `line_cand_cpnts`
    OCR_BLK_HLINE,          // aka `hline_list`, `hline_cpnts`
    OCR_BLK_VLINE,          // aka `vline_list`, `vline_cpnts`
    OCR_BLK_CPNT,           // aka `cpnt_list`, `cpnts`
    OCR_BLK_IMAGE_CPNT,     // aka `image_cpnt_list`
    OCR_BLK_CPNT_LISTS
};

// A block. Stored: 212 bytes.
struct OCR_BLOCK {
    OCR_COORDINATE ori_coord;               // @0  page rectangle
    uint8_t attri[OCR_ATTRI_SIZE];          // @16 attribute block (aka `attribute`)
    OCR_SUBBLOCK* lpSubBlock;               // @24 first sub-block (aka `sblk_list`, `first_sblk`)
    OCR_BLOCK* lpNext;                      // @28 next block; pool link (aka `next`)
    uint8_t open32[4];                      // @32
    OCR_COORDINATE coord;                   // @36 working rectangle
    seg_Word* lpWord;                       // @52 word list (aka `word_list`, `words`)
    seg_component* lpCpnt[OCR_BLK_CPNT_LISTS]; // @56 seven component lists (names above), linked through lpNext2
    OCR_PAGE_PARAM PageParam;               // @84 (aka `param`, `page_param`)
};

// A sub-block (window). Stored: 276 bytes.
struct OCR_SUBBLOCK {
    OCR_COORDINATE ori_coord;      // @0   page rectangle
    uint8_t open16[4];             // @16
    uint8_t attri[OCR_ATTRI_SIZE]; // @20  attribute block (aka `attribute`)
    OCR_LINE* lpLine;              // @28  first line (aka `line_list`, `first_line`)
    OCR_SUBBLOCK* lpNext;          // @32  next sub-block; pool link (aka `next`)
    uint8_t open36[4];             // @36
    OCR_COORDINATE coord;          // @40  working rectangle
    int32_t nState;                // @56  5 merged away / deleted, 1 made by layout editing, ... (aka `state`)
    int32_t nLineCount;            // @60  lines; words before line cutting (aka `line_count`, `word_count`)
    int32_t nCharSize;             // @64  most frequent component height (aka `present_high`, `char_height`)
    int32_t cap_threshold;         // @68  capital/small letter height limit, 0 until computed
    int32_t nKind;                 // @72  104 horizontal, 118 vertical, else no text (aka `dir`, `direction`)
    int32_t cpnt_count;            // @76  set by segmentation
    seg_Word* lpWord;              // @80  first word list (aka `word_list`, `words`)
    seg_component* lpSmallCpnt;    // @84  small components, through lpNext (aka `small_cpnt_list`, `extra_cpnts`, `cpnt_list` in re-checking)
    seg_Word* lpWord2;             // @88  second word list (aka `split_word_list`, `word_list2`)
    AVG_PARA AvgPara;              // @92  (aka `avg_para`)
    OCR_PAGE_PARAM PageParam;      // @144 (aka `param`, `page_param`; `size_param` is its entry 22)
    seg_component* lpCpnt;         // @272 components, through lpNext (aka `loose_cpnt_list`, `cpnts`, `extra_cpnt_list` in re-checking)
};

// A text line. Stored: 108 bytes.
struct OCR_LINE {
    OCR_COORDINATE ori_coord;      // @0   page rectangle
    uint8_t attri[OCR_ATTRI_SIZE]; // @16  attribute block (aka `attribute`)
    int32_t nDirection;            // @24  104 or 118 (aka `dir`, `direction`)
    OCR_CHAR* lpChar;              // @28  first character (aka `char_list`, `first_char`)
    OCR_LINE* lpNext;              // @32  next line; pool link (aka `next`)
    OCR_COORDINATE coord;          // @36  working rectangle
    uint32_t nState;               // @52  1 once cut; bit 31 English-line mark (aka `mark`, `line_flags`)
    int32_t nCharCount;            // @56  characters; components before cutting (aka `char_count`, `cpnt_count`)
    int32_t nPresentHigh;          // @60  most frequent component height (aka `present_high`, `char_height`)
    int32_t nFontSize;             // @64  (aka `font_size`)
    int32_t cap_threshold;         // @68  capital/small letter height limit; gap width for re-checking
    int32_t error_level;           // @72  typical recognition distance level of the line
    int32_t nLineType;             // @76  3, 5, 6, 7 and 9 are lines of normal text
    int32_t small_attached;        // @80  1 when line cutting attached left-over components (aka `stray_flag`)
    int32_t no_recut;              // @84  1: the connected-character re-check leaves the line alone
    uint8_t open88[4];             // @88
    seg_component* lpCpnt;         // @92  components before cutting, through lpNext (aka `cpnt_list`); not stored
    int32_t reversed[2];           // @96  1/1 when the characters were put in reverse order (written together)
    uint8_t open104[4];            // @104
};

// A character cell with its candidates. Stored: 228 bytes.
struct OCR_CHAR {
    OCR_COORDINATE ori_coord;            // @0   page rectangle
    uint8_t attri[OCR_ATTRI_SIZE];       // @16  attribute block (aka `attribute`)
    int32_t nCandidate;                  // @24  0..10 (aka `cand_count`)
    int32_t Distance[OCR_MAX_CANDIDATES]; // @28 smaller is closer; 32767 no distance (aka `cand_dist`)
    int32_t Code[OCR_MAX_CANDIDATES];    // @68  kernel character codes, best first (aka `code`, `cand_code`)
    uint8_t work_mark;                   // @108 scratch: 1 on a blank added for the English spelling check
    uint8_t open109[11];                 // @109 recognizer values
    OCR_CHAR* lpNext;                    // @120 next character; pool link (aka `next`)
    int32_t nType;                       // @124 -1 new, 1 ideograph, 3 rule, 9 blank, 18 tab, ... (aka `char_type`)
    int32_t nWidth;                      // @128 (aka `width`, cell width)
    int32_t nHeight;                     // @132 (aka `height`, cell height)
    OCR_COORDINATE coord;                // @136 working rectangle
    seg_component* lpCpnt;               // @152 component list, through lpNext (aka `cpnt_list`)
    int8_t cMark;                        // @156 32 unmarked/settled, 24, 16 lower grades (aka `prercg_mark`, reliability, `confirm_index`)
    int8_t cWall;                        // @157 cut wall score (aka `wall`, `wall_score`)
    uint16_t bStyle;                     // @158 style bits; the three lowest go to the result records
    uint8_t cFontFace;                   // @160 font face id (aka `font_face`; 0 unknown, 127 default)
    uint8_t rotated;                     // @161 1: a Latin character read lying sideways
    uint8_t part_count;                  // @162 merged pieces (aka `merge_counts`: high nibble single-byte pieces, low nibble all)
    int8_t cluster_count;                // @163 custom cluster count for coarse grouping
    uint8_t lang_class;                  // @164 English-versus-Chinese class 0..4
    uint8_t fixed_mark;                  // @165 no-change lock (aka change lock)
    uint8_t recog_method;                // @166 1 new T features, 2 neural, else T features (aka `method`)
    uint8_t recheck_mark;                // @167 1 when a re-check changed the character
    int32_t eval_status;                 // @168 statistics field (aka statistics mode code/status)
    int32_t recheck_code;                // @172 first code before a re-check change
    int32_t work_table[2][2][2];         // @176 eight working values, cleared by Init_all_char
    uint32_t flag_word;                  // @208 five highest bits are flags, cleared by Init_all_char
    uint8_t flags;                       // @212 bit 0: changed flag of post-processing
    uint8_t open213[15];                 // @213
};

// Plain pool records (table analysis).
// Record pool: one stretch of a ruling line. Stored: 24 bytes, link at 20.
typedef struct TAB_SPAN {
    int32_t left, top, right, bottom; // working coordinates, inclusive
    int32_t used;                     // 1 once taken into a table region
    struct TAB_SPAN* next;            // @20
} TAB_SPAN;

// Sub-block record pool: one table cell. Stored: 48 bytes, link at 44.
typedef struct TAB_CELL {
    int32_t page_left, page_top, page_right, page_bottom; // @0
    int32_t left, top, right, bottom;                     // @16 working coordinates
    int32_t irregular;                                    // @32
    int32_t region;                                       // @36
    uint8_t open_sides;                                   // @40 bit 1 right, 2 bottom, 4 left, 8 top open
    uint8_t open41[3];                                    // @41
    struct TAB_CELL* next;                                // @44
} TAB_CELL;

// RTF record pool: a value and a link. Stored: 8 bytes, link at 4.
typedef struct RTF_RECORD {
    int32_t value;
    struct RTF_RECORD* next; // @4
} RTF_RECORD;

// Cut points found by the projection-profile routines.
typedef struct OCR_PROFILE_RESULT {
    int16_t count;    // number of cut points
    int16_t* lpPos;   // positions, page coordinates (resized with OCR_realloc)
    int16_t* lpKind;  // kinds 16, 24, 32
} OCR_PROFILE_RESULT;

// ---------------------------------------------------------------------------
// Page level.

// One region of the page (element of the selected and segmented region
// arrays). Stored: 28 bytes.
typedef struct OCR_RECTANGLE {
    OCR_COORDINATE coord;          // @0  inclusive page rectangle
    uint8_t attri[OCR_ATTRI_SIZE]; // @16 6 = sub-block type, 0 = data type
    uint8_t spare[4];              // @24
} OCR_RECTANGLE;

// Page image record inside PAGEINFO. Stored: 44 bytes.
typedef struct PAGEIMG {
    int32_t nImageKind;        // @0  4: the page is held in memory banks
    int32_t nBinHandle;        // @4  bank of the 1-bit page ("Bin hd", aka `bin_handle`, `bank`)
    uint16_t wWidth;           // @8  pixels ("Width")
    uint16_t wHeight;          // @10 rows ("Height")
    uint16_t wWidthByte;       // @12 bytes per row of the binary bank ("WidthByte", aka `width_bytes`, `row_bytes`)
    uint8_t bFlag;             // @14 1 in every page image the kernel builds
    uint8_t bFiBit;            // @15 source bits per pixel ("fiBit")
    uint16_t wXReso;           // @16 dpi ("X_Reso")
    uint16_t wYReso;           // @18 dpi ("Y_Reso")
    void* lpWorkBuf;           // @20 working buffer, freed with the page image
    int32_t swAutoThreshold;   // @24 ("AutoThreshold")
    uint16_t wScale;           // @28 ("Scale")
    uint8_t pad30[2];          // @30
    float fSkewAngle;          // @32 degrees (aka `skew_angle`)
    int32_t nRawHandle;        // @36 bank of the source grey/colour rows ("Raw hd")
    uint16_t wScanXReso;       // @40 dpi as the file gave it, before the raise to 300 (0: not known)
    uint16_t wScanYReso;       // @42
} PAGEIMG;

// Page stages (PAGEINFO::bStage).
enum {
    OCR_STAGE_DONOTHING = 0,
    OCR_STAGE_FILELOADED = 1,
    OCR_STAGE_SEGMENTED = 2,
    OCR_STAGE_RECOGNIZED = 3,
    OCR_STAGE_CHECKED = 4,
    OCR_STAGE_FIDTAGGED = 5
};

// Bits of PAGEINFO::command[3].
enum {
    OCR_CMD_INSERT_SPACE = 1,
    OCR_CMD_MERGE_SUBBLOCK = 2,
    OCR_CMD_ORIGINAL_INLINE = 16,
    OCR_CMD_NEURAL_ENGINE = 32
};

enum { OCR_PATH_SIZE = 4096 };

// The kernel's record of one page. Stored: 8,416 bytes.
typedef struct PAGEINFO {
    uint8_t reserved0[4];            // @0
    OCR_BLOCK* lpBlock;              // @4    first block (aka `block_list`)
    OCR_LINE* lpCurLine;             // @8
    OCR_LINE* lpTopLine;             // @12
    OCR_CHAR* lpCurChar;             // @16
    char szImageFile[OCR_PATH_SIZE]; // @20   (aka `image_file_name`)
    char szAuxFile[OCR_PATH_SIZE];   // @4116
    int32_t nCurRegion;              // @8212 -1 after a reset
    uint16_t wLineCount;             // @8216
    uint16_t wCharIndex;             // @8218
    uint8_t bStage;                  // @8220
    uint8_t bTextLayout;             // @8221 1 mostly vertical text
    uint16_t wTotalChars;            // @8222 (aka `total_chars`)
    uint16_t wMarkedChars;           // @8224 marked-character count of post-processing
    uint16_t reserved8226[2];        // @8226
    uint8_t pad8230[2];              // @8230
    int32_t nSelRgn;                 // @8232 ("Selected Region")
    int32_t nSegRgn;                 // @8236 ("Segmented Region")
    OCR_RECTANGLE* lpSelRgn;         // @8240
    OCR_RECTANGLE* lpSegRgn;         // @8244
    int32_t bResultSaved;            // @8248
    int32_t bImageSaved;             // @8252
    int32_t bImageDirty;             // @8256
    int32_t bEditDone;               // @8260 (aka `edit_done`)
    int32_t reserved8264;            // @8264
    int32_t swTable;                 // @8268 ("Be Table")
    int32_t swClassIIFilter;         // @8272 (aka `class2_filter`)
    int32_t swUserTrainedDB;         // @8276 ("User Trained DB", aka `user_trained_db`)
    int32_t swHongKongFont;          // @8280 ("Hong Kong Font", aka `hong_kong_font`)
    int32_t swSpellingCheck;         // @8284 ("Spelling Check", aka `spelling_check`)
    int32_t swInlineEnglish;         // @8288 ("Inline English", aka `inline_english`)
    PAGEIMG PageImg;                 // @8292 (aka `page_image`)
    uint8_t command[4];              // @8336 command[3]: OCR_CMD_* bits
    OCR_COORDINATE* lpErasedRgn;     // @8340
    int32_t nErasedRgn;              // @8344
    int32_t reserved8348;            // @8348 zeroed by every reset
    int32_t* lpWorkArray;            // @8352 4-byte items, one per selected block
    uint8_t reserved8356[4];         // @8356
    int32_t swEntirePage;            // @8360 ("Entire Page")
    uint8_t Attri[OCR_ATTRI_SIZE];   // @8364 page attribute block; attribute 0 = page data type
    int32_t nExtraSize;              // @8372
    uint8_t* lpExtra;                // @8376 opaque block, stored and restored whole
    uint8_t reserved8380[4];         // @8380
    uint8_t bRecogLanguage;          // @8384 ("Recog Language", aka `recog_language`)
    uint8_t bForeignLanguage;        // @8385 ("Foreign Language", aka `foreign_language`)
    uint8_t bDisplayCode;            // @8386 ("Display Code", aka `display_code`)
    uint8_t reserved8387[5];         // @8387
    int32_t nSelBlk;                 // @8392
    int32_t nSegBlk;                 // @8396
    OCR_COORDINATE* lpSelBlk;        // @8400
    OCR_COORDINATE* lpSegBlk;        // @8404
    uint8_t* lpSelBlkAttri;          // @8408 8-byte attribute blocks
    uint8_t* lpSegBlkAttri;          // @8412
} PAGEINFO;

// One edit rectangle per sub-block while the user edits the layout: the
// host's array that segmentation fills after the page is segmented and
// rebuilds the blocks from afterwards.
typedef struct OCR_SEG_RECT {
    OCR_COORDINATE ori_coord;      // page rectangle
    OCR_COORDINATE coord;          // working rectangle (recorded, not read back)
    uint8_t attri[OCR_ATTRI_SIZE]; // the sub-block's attribute block; attribute 8 its block's number
    int32_t nState;                // the sub-block's state; 5 deleted or used (aka `state`)
    int32_t nKind;                 // the sub-block's direction letter (aka `dir`; recorded, not read back)
} OCR_SEG_RECT;

// The page view every stage gets, built on the stack from PAGEINFO.
typedef struct OCR_PAGE_IMAGE {
    int32_t nBinHandle;            // binary bank (aka `bank`, `bin_handle`)
    int32_t nWidthByte;            // (aka `row_bytes`, `width_bytes`)
    int32_t nHeight;               // (aka `height`)
    uint8_t attri[OCR_ATTRI_SIZE]; // page attribute block (aka `attribute`)
    uint8_t command[4];            // copy of PAGEINFO::command
    int32_t mode;                  // training field: 17 = statistics (evaluation) mode
    int32_t eval_class;            // second training field: receives the coarse class count
    int32_t reserved[2];
    int32_t nResolution;           // dpi (aka `resolution`)
    float fSkew;                   // radians (aka `skew`)
} OCR_PAGE_IMAGE;

// "Pool exhausted" value of the record allocators (block_alloc, ...): the
// all-ones pointer, not null. Callers must test every allocation with this.
#define OCR_POOL_FAIL_VALUE (~(uintptr_t)0)
static inline int OCR_AllocFailed(const void* p)
{
    return p == 0 || (uintptr_t)p == OCR_POOL_FAIL_VALUE;
}
#define OCR_ALLOC_FAILED(p) OCR_AllocFailed(p)

#ifdef __cplusplus
}
#endif
