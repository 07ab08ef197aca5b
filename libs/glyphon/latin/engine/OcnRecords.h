// Records of the Latin engine: the block tree (block, sub-block, line,
// character, component), tables (forms and cells), the page and working image
// descriptors, the character image, the language mask and the record pools.
//
// Every step of the engine and its recognizers works on these records and
// nothing else; code that knows a field by another name maps onto these. The
// records live only in memory, for one request, and never reach a file.
//
// Rectangles are 16-bit and inclusive. Records carry the region as it lies in
// the image handed to the engine (`box`) and after skew correction
// (`deskew_box`); the component keeps left, right, top, bottom and its
// working `deskew_box` first.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// left, top, right, bottom
typedef struct OCN_RECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
} OCN_RECT;

// left, right, top, bottom: the component's order
typedef struct OCN_CPNT_RECT {
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;
} OCN_CPNT_RECT;

// 32-bit rectangle of the tables the kernel hands over.
typedef struct OCN_RECT32 {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} OCN_RECT32;

enum { OCN_PARAM_COUNT = 20, OCN_CODE_COUNT = 10, OCN_GAP_TABLE_SIZE = 32 };

// Component kinds.
enum { OCN_CPNT_ORDINARY = 0, OCN_CPNT_HLINE = 0x8001, OCN_CPNT_VLINE = 0x8002 };

typedef struct OCN_CPNT {
    OCN_CPNT_RECT deskew_box; // working frame; equal to box when found
    OCN_CPNT_RECT box;        // as found on the page
    int16_t line_group;       // rule-line group number, 0 none
    uint16_t kind;            // OCN_CPNT_ORDINARY, OCN_CPNT_HLINE, OCN_CPNT_VLINE
    uint16_t runs;            // row segments
    uint32_t pixels;          // pixel count
    struct OCN_CPNT* next;
    struct OCN_CPNT* link;    // kept equal to next by the layout
} OCN_CPNT;

typedef struct OCN_CHAR {
    OCN_RECT box;
    uint32_t lang_mask;
    uint16_t codes[OCN_CODE_COUNT]; // best first, ends at the first 0; 32 is a space
    struct OCN_CHAR* next;
    OCN_CPNT* cpnt_list;
    OCN_RECT deskew_box;
    int32_t overlap;     // 0 alone, 1 overlaps a later character, 2 cleared before recognition
    int16_t shape_key;
    uint16_t attr;
    int16_t char_type;
    int16_t confidence;
    int16_t pass;        // 1 normal, 2 or 4 patch, 8 cut, 16 noise
    int16_t ink;
    uint16_t font_size;  // points
    uint16_t suspect;    // 0 none, 1 suspicious, 2 and 3 stronger
} OCN_CHAR;

typedef struct OCN_LINE {
    OCN_RECT box;
    uint32_t lang_mask;
    uint8_t kind;        // 0 ordinary, 5 text line inside a picture sub-block
    OCN_CHAR* char_list; // left to right
    struct OCN_LINE* next;
    OCN_RECT deskew_box;
    int16_t word_type;   // 1..16
    int16_t x_height;
    int16_t cap_height;
    int16_t baseline;    // offset from the line's top
    int16_t char_height;
    int16_t char_width;
    int16_t char_count;
    int16_t size_mark;
    int16_t space_gap;
    int16_t gap_count;
    int16_t space_aux;
    int16_t gap_table[OCN_GAP_TABLE_SIZE];
    int16_t seg_start[OCN_GAP_TABLE_SIZE]; // where each spacing segment starts, in walk positions
    float space_scale;
    int16_t pitch;
    uint16_t scale;
} OCN_LINE;

typedef struct OCN_SUBBLOCK {
    OCN_RECT box;
    uint32_t lang_mask;
    uint8_t type;        // 0 undefined, 1 text, 3 table, 4 picture
    OCN_LINE* line_list;
    struct OCN_SUBBLOCK* next;
    OCN_RECT deskew_box;
    int16_t param[OCN_PARAM_COUNT];
    int16_t char_height;
    uint16_t line_count;
    uint16_t char_count;
    int16_t line_height;
    uint16_t scale;
} OCN_SUBBLOCK;

typedef struct OCN_CELL {
    OCN_RECT32 box;
    struct OCN_CELL* next;
} OCN_CELL;

typedef struct OCN_FORM {
    OCN_RECT32 box;
    OCN_CELL* cell_list;
    struct OCN_FORM* next;
} OCN_FORM;

typedef struct OCN_BLOCK {
    OCN_RECT box;
    uint32_t lang_mask;
    float skew_angle;    // degrees; written only from 0.5 in magnitude, when the block is levelled
    uint8_t type;        // 1 text, 2 table, 4 no sub-block built
    uint16_t scale;      // 1 or 2
    OCN_SUBBLOCK* sblk_list;
    struct OCN_BLOCK* next;
    OCN_FORM* form_list;
    OCN_RECT deskew_box;
    int16_t param[OCN_PARAM_COUNT];
    OCN_CPNT* cpnt_list;  // character-size components not placed in lines
    OCN_CPNT* small_list; // noise, dots
    OCN_CPNT* large_list;
    OCN_CPNT* image_list; // pictures
    OCN_CPNT* hline_list; // horizontal rules
    OCN_CPNT* vline_list; // vertical rules
} OCN_BLOCK;

// The image a caller hands to a process entry (the caller owns the pixels).
typedef struct OCN_PAGE_IMAGE {
    uint32_t width;
    uint32_t height;
    uint32_t row_bytes;
    uint16_t bits;
    uint16_t x_dpi;
    uint16_t y_dpi;
    uint8_t* pixels; // height x row_bytes, 1 bit a pixel, most significant bit leftmost, set = black
} OCN_PAGE_IMAGE;

// The working image of layout, recognition and post-processing. The layout
// overwrites x_dpi with its resolution class 200, 300, 400 or 600.
typedef struct OCN_IMAGE {
    uint16_t width;
    uint16_t height;
    uint16_t row_bytes;
    uint16_t bits;
    uint16_t x_dpi;
    uint16_t y_dpi;
    uint8_t* pixels;
} OCN_IMAGE;

// One character's image, made and freed by whoever recognises or measures it.
typedef struct OCN_CHAR_IMAGE {
    uint8_t* pixels;     // height x row_bytes + 32 bytes, zero-filled
    OCN_RECT box;        // in the page image
    OCN_CPNT* cpnt_list; // not owned, or null
    uint8_t bits;        // 1 packed rows; 8 one byte a pixel (0 white, 1 black)
    int16_t row_bytes;   // (width + 7) / 8 for 1 bit; width rounded up to 32 for 8 bits
    int16_t width;
    int16_t height;
} OCN_CHAR_IMAGE;

// Language mask: one bit a language.
enum {
    OCN_LANG_ENGLISH = 0x1,
    OCN_LANG_GERMAN = 0x2,
    OCN_LANG_FRENCH = 0x4,
    OCN_LANG_SPANISH = 0x8,
    OCN_LANG_ITALIAN = 0x10,
    OCN_LANG_SWEDISH = 0x20,
    OCN_LANG_DUTCH = 0x40,
    OCN_LANG_FINNISH = 0x80,
    OCN_LANG_DANISH = 0x100,
    OCN_LANG_PORTUGUESE = 0x200,
    OCN_LANG_OTHER_56 = 0x400, // a further language without a word list (kernel code 56)
    OCN_LANG_NORWEGIAN = 0x800,
    OCN_LANG_OTHER_38 = 0x1000, // a further language without a word list (kernel code 38)
    OCN_LANG_GREEK = 0x20000
};

// Pools: records per bank and banks per pool.
enum {
    OCN_POOL_BANKS = 10,
    OCN_BLOCKS_PER_BANK = 1000,
    OCN_SUBBLOCKS_PER_BANK = 1000,
    OCN_LINES_PER_BANK = 1000,
    OCN_CHARS_PER_BANK = 4000,
    OCN_CPNTS_PER_BANK = 10000
};

// One pool: its banks' handles and the free list threaded through `next`.
typedef struct OCN_POOL {
    int handles[OCN_POOL_BANKS];
    int bank_count;
    void* free_list;
} OCN_POOL;

extern OCN_POOL ocn_block_pool;
extern OCN_POOL ocn_subblock_pool;
extern OCN_POOL ocn_line_pool;
extern OCN_POOL ocn_char_pool;
extern OCN_POOL ocn_cpnt_pool;

// Open a pool (its first bank): 1, or -1.
int ocn_init_block(void);
int ocn_init_subblock(void);
int ocn_init_line(void);
int ocn_init_char(void);
int ocn_init_cpnt(void);
// Close a pool: every bank freed, every record of it invalid; 1.
int ocn_close_block(void);
int ocn_close_subblock(void);
int ocn_close_line(void);
int ocn_close_char(void);
int ocn_close_cpnt(void);
// Take a zeroed record with its defaults, or null.
OCN_BLOCK* ocn_block_alloc(void);
OCN_SUBBLOCK* ocn_subblock_alloc(void);
OCN_LINE* ocn_line_alloc(void);
OCN_CHAR* ocn_char_alloc(void);
OCN_CPNT* ocn_cpnt_alloc(void);
// Free a record and everything hanging from it; 1.
int ocn_block_free(OCN_BLOCK* block);
int ocn_subblock_free(OCN_SUBBLOCK* sblk);
int ocn_line_free(OCN_LINE* line);
int ocn_char_free(OCN_CHAR* ch);
int ocn_cpnt_free(OCN_CPNT* cpnt);
// Open one more bank: its handle, or -1.
int ocn_block_node_open(void);
int ocn_subblock_node_open(void);
int ocn_line_node_open(void);
int ocn_char_node_open(void);
int ocn_cpnt_node_open(void);
// Free all banks of a pool; 1.
int ocn_block_node_close(void);
int ocn_subblock_node_close(void);
int ocn_line_node_close(void);
int ocn_char_node_close(void);
int ocn_cpnt_node_close(void);
// Pop a zeroed record (no defaults), or null.
OCN_BLOCK* ocn_block_node_alloc(void);
OCN_SUBBLOCK* ocn_subblock_node_alloc(void);
OCN_LINE* ocn_line_node_alloc(void);
OCN_CHAR* ocn_char_node_alloc(void);
OCN_CPNT* ocn_cpnt_node_alloc(void);
// Push a record on the free list: 1, or -1 for null.
int ocn_block_node_free(OCN_BLOCK* block);
int ocn_subblock_node_free(OCN_SUBBLOCK* sblk);
int ocn_line_node_free(OCN_LINE* line);
int ocn_char_node_free(OCN_CHAR* ch);
int ocn_cpnt_node_free(OCN_CPNT* cpnt);

// Frees what the block owns and leaves the block allocated with null lists; 1.
int ocn_resetblock_free(OCN_BLOCK* block);
// Free every element of the chain at *head with the pool's free; the head is
// not cleared; 1.
int OCN_ResetSubBlockList(OCN_SUBBLOCK** head);
int OCN_ResetLineList(OCN_LINE** head);
int OCN_ResetCharList(OCN_CHAR** head);

// Forms and cells come from the heap.
OCN_FORM* form_alloc(void);
int form_free(OCN_FORM* form);
OCN_CELL* cell_alloc(void);

#ifdef __cplusplus
}
#endif
