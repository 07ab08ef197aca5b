/*
 * qxExport: turns a recognised page into a document file.
 *
 * The caller builds a tree of records with the EM_New and EM_Add calls, fills
 * their fields directly, writes it once with EM_WriteDoc and frees it with
 * EM_DeleteDoc.
 *
 * Record layout. The records keep the field order and names of the library's
 * binary interface, but they are native structs: on a 64-bit host a pointer
 * does not fit the 4-byte slots of the packed form, so every record here is
 * laid out by the compiler (natural alignment, 8-byte pointers). The engine
 * and this library are built by the same compiler from this one header, so
 * they agree. The stored form of a document is the XML dump, never a memory
 * image of these structs.
 *
 * A field the packed form calls `Reserve.1` is `Reserve._1` here; a colour
 * `BKColor.R` is `BKColor.R`. List heads and "next" pointers, which the
 * packed form leaves unnamed, are `First<Kind>` and `Next`.
 *
 * Memory: every record comes from the library's allocator and is released by
 * the library's delete calls. Picture data of an image block is the caller's
 * unless `OwnMem` is non-zero, in which case it must come from EM_Malloc and
 * is released with the block.
 *
 * Not reentrant: one document is built, written and deleted by one thread.
 */
#ifndef QXEXPORT_QXEXPORT_H
#define QXEXPORT_QXEXPORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define EM_API __attribute__((visibility("default")))
#else
#define EM_API
#endif

/* Status codes. */
enum {
  EM_OK = 0,
  EM_ERR_NO_CODEPAGE = -15536,   /* fewer than two code pages registered */
  EM_ERR_MISSING = -15535,       /* missing document, path, page or record; cell position taken */
  EM_ERR_NO_MEMORY = -15534,     /* memory ran out while splitting or laying out */
  EM_ERR_UNSUPPORTED = -15533,   /* output format without a writer */
  EM_ERR_OPEN = -15532,          /* output file cannot be opened or created; empty path */
  EM_ERR_WRITE = -15531,         /* the output could not be written whole (disk full, size limit);
                                    nothing is left behind */
  EM_ERR_TOO_LARGE = -15530      /* the document holds more than the format can (columns, rows) */
};

/* Block kinds (`Type`). */
enum { EM_BLOCK_NONE = 0, EM_BLOCK_TEXT = 1, EM_BLOCK_IMAGE = 2, EM_BLOCK_TABLE = 3, EM_BLOCK_LINE = 4 };

/* Bits of the page option word `flag`. */
enum {
  EM_FLAG_LAYOUT_MASK = 0x3,       /* RTF text layout: 1 paragraphs, 2 one-row tables, 3 columns */
  EM_FLAG_FONT_FROM_GLYPHS = 0x4,  /* font sizes worked out again from the glyphs */
  EM_FLAG_MERGE_BLOCKS = 0x8,      /* blocks continuing each other on a line may merge */
  EM_FLAG_TABLE_HINT = 0x10,       /* handed to the RTF table writer */
  EM_FLAG_NO_CELL_BORDERS = 0x20,  /* RTF: text blocks turned into tables get no borders */
  EM_FLAG_MERGE_LOOSE = 0x40,      /* as 0x8 with looser limits */
  EM_FLAG_NO_POSITIONS = 0x80,     /* characters carry codes only: writing lays them out */
  EM_FLAG_FRAME_LAYOUT = 0x100,    /* RTF frame layout (format 17) */
  EM_FLAG_TEXT_DUMP = 0x200,       /* read by the plain-text writer */
  EM_FLAG_INDEX_ONLY = 0x400       /* only fonts and colours are indexed before writing */
};

/* Writing directions (`TextDir`): 0 and 2 horizontal; 1, 3 and 4 vertical. */
typedef uint32_t EM_Direction;

typedef struct EM_Color {
  uint8_t R, G, B;
} EM_Color;

typedef struct EM_Point {
  uint32_t X, Y;
} EM_Point;

struct EM_Layout;
struct EM_BlockItem;
struct EM_Cell;
struct EM_Phrase;
struct EM_Char;

/* Colour-table entry; its number is its 1-based position in the list. */
typedef struct EM_ColorItem {
  uint8_t R, G, B;
  struct EM_ColorItem* Next;
} EM_ColorItem;

/* Font-table entry; its number is its 1-based position in the list. */
typedef struct EM_FontItem {
  char Name[64];   /* NUL-terminated, never empty */
  int32_t CharSet;
  uint8_t Size;
  uint32_t Style;
  struct EM_FontItem* Next;
} EM_FontItem;

typedef struct EM_Document {
  uint16_t PageNum;
  uint32_t Height;
  uint32_t Width;
  struct EM_Layout* FirstPage;
  struct {
    uint16_t _1, _2, _3, _4;
  } Reserve;
} EM_Document;

typedef struct EM_Layout {
  uint32_t Height;
  uint32_t Width;
  int16_t Dpi;
  int16_t PageCount;
  uint32_t MarginLeft;
  uint32_t MarginTop;
  uint32_t MarginRight;
  uint32_t MarginBottom;
  EM_Color BKColor;
  struct EM_BlockItem* FirstBlock;
  uint16_t Reserve;            /* colour number of BKColor */
  EM_FontItem* FontT;          /* font table; first page only */
  EM_ColorItem* ColorT;        /* colour table; first page only */
  uint32_t flag;
  struct EM_Layout* Next;
} EM_Layout;

/* Called with (picture path, new width, new height, 72, 72) when a page is
   rescaled; its result is not used. */
typedef void (*EM_RescaleImageProc)(char* path, uint32_t width, uint32_t height,
                                    uint32_t hres, uint32_t vres);

typedef struct EM_Text {
  uint32_t FontAdjust;   /* 0 left, 1 centre, 2 right, 3 distributed */
  uint32_t TextDir;
  struct EM_Phrase* FirstPhrase;
} EM_Text;

typedef struct EM_Image {
  uint32_t ImageType;
  uint8_t Scale;
  uint8_t DataType;      /* low nibble 1: Data is a NUL-terminated path */
  uint32_t DataSize;
  uint8_t OwnMem;        /* non-zero: Data came from EM_Malloc and goes with the block */
  void* Data;
  int16_t Layer;
  EM_RescaleImageProc EM_Rescale_Image;
} EM_Image;

typedef struct EM_Table {
  uint16_t RowCount;
  uint16_t ColCount;
  uint16_t BordWidth;
  EM_Color BordColor;
  struct EM_Cell* FirstCell;
  uint16_t Reserve;      /* colour number of BordColor */
} EM_Table;

typedef struct EM_Line {
  EM_Point Start;
  EM_Point End;
  uint16_t LineWidth;
  uint32_t LineStyle;
  EM_Color LineColor;
  uint16_t Reserve;
} EM_Line;

typedef struct EM_BlockItem {
  uint32_t Type;
  uint32_t LocalX;
  uint32_t LocalY;
  uint32_t Width;
  uint32_t Height;
  struct EM_BlockItem* Next;
  union {
    EM_Text Text;
    EM_Image Image;
    EM_Table Table;
    EM_Line Line;
  };
} EM_BlockItem;

typedef struct EM_Cell {
  uint16_t RowIndex;
  uint16_t ColIndex;
  int16_t RowSpan;
  int16_t ColSpan;
  uint16_t Width;
  uint16_t Height;
  uint16_t Left;
  uint16_t Top;
  uint32_t AlignX;
  uint32_t AlignY;
  uint32_t TextDir;
  uint16_t BordFlag;     /* 1 top, 2 bottom, 4 left, 8 right, 16 and 32 diagonals */
  EM_Color BkColor;
  struct EM_Phrase* FirstPhrase;
  struct EM_Cell* Next;
  uint16_t Reserve;      /* colour number of BkColor */
} EM_Cell;

typedef struct EM_Phrase {
  uint32_t LocalX;
  uint32_t LocalY;
  uint32_t Width;
  uint32_t Height;
  int32_t IndentT;
  int32_t IndentL;       /* -1: continues a line begun by an earlier phrase */
  int32_t IndentR;       /* -1: the line goes on in the next phrase */
  int32_t CharSet;
  char FontName[64];
  uint32_t FontSize;
  uint32_t FontStyle;    /* 1 bold, 2 italic, 4 underline, 0x1000 sub, 0x2000 super, 0x4000 highlight */
  EM_Color FontColor;
  struct EM_Char* FirstChar;
  struct EM_Phrase* Next;
  struct {
    uint16_t _1;         /* font number */
    uint16_t _2;         /* colour number of FontColor */
  } Reserve;
} EM_Phrase;

typedef struct EM_Char {
  uint32_t LocalX;
  uint32_t LocalY;
  uint32_t Width;
  uint32_t Height;
  int32_t CharSet;
  char FontName[64];
  uint32_t FontSize;
  uint32_t FontStyle;
  EM_Color FontColor;
  uint32_t Data;         /* the character code: native multi-byte, Unicode or packed UTF-8 */
  struct EM_Char* Next;
} EM_Char;

/* ---- Document model ---- */
EM_API EM_Document* EM_NewDoc(void);
EM_API EM_Layout* EM_NewPage(void);
EM_API EM_BlockItem* EM_NewBlock(uint32_t kind);
EM_API EM_Cell* EM_NewCell(void);
EM_API EM_Phrase* EM_NewPhrase(void);
EM_API EM_Char* EM_NewChar(void);

EM_API void EM_AddPageToDoc(EM_Document* doc, EM_Layout* page);
EM_API void EM_AddBlockToPage(EM_Layout* page, EM_BlockItem* block);
EM_API void EM_AddPhraseToText(EM_BlockItem* block, EM_Phrase* phrase);
/* Refuses a cell whose (RowIndex, ColIndex) is taken: set them before adding. */
EM_API int32_t EM_AddCellToTable(EM_BlockItem* block, EM_Cell* cell);
EM_API void EM_AddPhraseToCell(EM_Cell* cell, EM_Phrase* phrase);
EM_API void EM_AddCharToPhrase(EM_Phrase* phrase, EM_Char* ch);
EM_API EM_Cell* EM_FindCell(EM_BlockItem* block, int32_t row, int32_t col);

EM_API void EM_DeleteChar(EM_Char* ch);
EM_API void EM_DeletePhrase(EM_Phrase* phrase);
EM_API void EM_RemoveAllPhraseFromText(EM_BlockItem* block);
EM_API void EM_RemoveAllPhraseFromCell(EM_Cell* cell);
EM_API void EM_DeleteCell(EM_Cell* cell);
EM_API void EM_RemoveAllCellFromTable(EM_BlockItem* block);
EM_API void EM_DeleteBlock(EM_BlockItem* block);
EM_API void EM_RemoveAllBlockFromPage(EM_Layout* page);
EM_API void EM_DeletePage(EM_Layout* page);
EM_API void EM_RemoveAllPageFormDoc(EM_Document* doc);
EM_API void EM_DeleteDoc(EM_Document* doc);

EM_API void* EM_Malloc(uint32_t size);
EM_API void EM_Free(void* p);
EM_API int32_t EM_IsLittle_Endian_Check(void);

/* ---- Writing ---- */
/* Output formats: 1 text, 2 and 5 RTF, 3 HTML, 4 HTML with CSS positions, 6 CSV,
   7 SYLK, 8 Excel, 9 XML, 11/12 text as UTF-8/UTF-16, 13/14 CSV as UTF-8/UTF-16,
   15 HTML as UTF-8, 16 CSS as UTF-8, 17 RTF with frames, 18 RTFD package. */
EM_API int32_t EM_WriteDoc(EM_Document* doc, const char* path, int32_t format);
EM_API int32_t EM_WritePageHeader(EM_Document* doc, const char* path, int32_t format);
EM_API int32_t EM_WritePageBody(EM_Document* doc, const char* path, int32_t format);
EM_API int32_t EM_WritePageTail(EM_Document* doc, const char* path, int32_t format);

/* ---- Colour and font tables ---- */
EM_API int32_t EM_AddColor(EM_ColorItem** table, const EM_Color* rgb);
EM_API int32_t EM_IndexColor(EM_Layout* page, EM_ColorItem** table);
EM_API int32_t EM_AddFont(EM_FontItem** table, char* name, const int32_t* charSet,
                          const uint32_t* size, const uint32_t* style);
EM_API void EM_IndexFont(EM_Layout* page, EM_FontItem** table, int32_t keyBits);
EM_API void EM_Win32AddFont2Linux(EM_FontItem** table, EM_Phrase* first);
EM_API void EM_FreeFont(void);

/* ---- Code pages and text encoding ---- */
/* Encoding targets: 0 keep each phrase's own set, 255 UTF-8, 256 UTF-16. */
EM_API void EM_SwitchCodeHint(int32_t charSet, int32_t* encoding);
EM_API uint32_t EM_UCS_UTF8(uint32_t ucs);
EM_API int32_t EM_Encode1(EM_Phrase* phrase, int32_t target);
EM_API int32_t EM_Encode(EM_Layout* page, int32_t target);
EM_API uint32_t EM_HalfWidthChar2Full(uint32_t code, int32_t charSet);
EM_API int32_t EM_CharListToString(EM_Char* first, char* buffer, int32_t limit,
                                   int32_t* width, int32_t* height);
EM_API int32_t EM_CharListToStringW(EM_Char* first, uint16_t* buffer, int32_t limit,
                                    int32_t* width, int32_t* height);
EM_API int32_t EM_SplitBeforeIndexFont(EM_Layout* page, int32_t mode);
EM_API int32_t EM_SplitBeforeIndexFont1(EM_Phrase* first, uint32_t direction, int32_t mode);
EM_API int32_t EM_IndexCodepage(void);
EM_API int32_t EM_ToUCS(void);
EM_API int32_t EM_UCSTo(void);

/* ---- Text measurement ---- */
EM_API void EM_CalculateCharListSize(EM_Char* first, uint32_t direction, int32_t* startAcross,
                                     int32_t* endAcross, int32_t* startAlong, int32_t* endAlong);
EM_API uint32_t EM_CharSizeToFontSize(EM_Char* ch);

/* ---- Page normalisation ---- */
EM_API int32_t EM_AdjustPaperSize(EM_Layout* page, uint32_t width, uint32_t height, int32_t whole);
EM_API double EM_myZoom(double value, double factor);
EM_API void EM_SortBlocks(EM_Layout* page);
EM_API int32_t EM_MergeBlocks(EM_Layout* page);
EM_API int32_t EM_AdjustFontSize(EM_Layout* page, double ratio);
EM_API int32_t EM_AdjustPhraseFSize(EM_Phrase* phrase, uint32_t direction, double ratio);
EM_API void EM_AverageFontSize(EM_Phrase* first);
EM_API void EM_AdjustPhraseInLine(EM_Phrase* first, uint32_t direction, uint32_t heightLimit,
                                  uint32_t unused, uint32_t widthLimit);
EM_API int32_t EM_AdjustIndent(EM_Layout* page);
EM_API void EM_AddAlignX(EM_Layout* page);
EM_API uint32_t EM_AddAlignX1(EM_Phrase* first);

/* ---- Table normalisation ---- */
/* A border list holds `entries` ascending coordinates followed by `empty`
   markers; the result is the 1-based number of the matching border. */
EM_API int32_t EM_RecordBorderDelta(int16_t value, int16_t* borders, int32_t entries, int16_t empty,
                                    int32_t below, int32_t above);
EM_API int32_t EM_RecordBorder(int16_t value, int16_t* borders, int32_t entries, int16_t empty);
EM_API void EM_FixTableIndex(EM_BlockItem* table);
EM_API void EM_SortTableCell(EM_BlockItem* table);

/* ---- Phrase and page clean-up ---- */
EM_API void EM_CombinePhraseInLine(EM_Layout* page);
EM_API void EM_CombinePhraseInLine1(EM_Phrase** first, uint32_t direction);
EM_API void EM_FillSpace(EM_Layout* page);
EM_API void EM_FillSpace1(EM_Phrase* first, uint32_t direction);
EM_API int32_t EM_SplitePhrase(EM_Layout* page);
EM_API int32_t EM_SplitePhrase1(EM_Phrase* phrase);
EM_API void EM_AdjustChar(EM_Layout* page);
EM_API void EM_GetLargestPage(EM_Document* doc);
EM_API void EM_CombinPageFromDoc(EM_Document* doc);
EM_API int32_t EM_DropBadNode(EM_Layout* page);
EM_API int32_t EM_PermitExpandWidth(EM_Layout* page, EM_BlockItem* block);
EM_API void EM_ExpandBlockWidth(EM_Layout* page);

/* ---- Character layout from phrase boxes ---- */
/* `lines` holds 1024 entries. */
EM_API int32_t EM_InputCoordinate(EM_Phrase* phrase, uint32_t alignment, uint32_t direction,
                                  int32_t options);
EM_API int32_t EM_CalculateRowAndColNumber(EM_Phrase* phrase, int32_t* lines, int32_t* lineCount,
                                           uint32_t direction);
EM_API EM_Char* EM_GiveCoordinateByWord(EM_Char* first, uint32_t direction, int32_t lastIndex,
                                        int32_t length);
EM_API EM_Char* EM_GiveCoordinate2Chars(EM_Char* first, uint32_t direction, int32_t count);

/* ---- RTF ---- */
EM_API int32_t EM_RTF_WriteHeader(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_RTF_WriteBody(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_RTF_WriteTail(EM_Document* doc, const char* path, int32_t unused);
EM_API void EM_RTF_PreparePage(EM_Layout* firstPage);
EM_API void EM_RTF_CutWrappedPhrases(EM_Phrase* first, uint32_t direction, uint32_t top,
                                     uint32_t bottom, uint32_t left);
EM_API void EM_RTF_SetInvertText(EM_Layout* page);
EM_API void EM_RTF_HalfWidthChar2Full(EM_Layout* page);
/* rect: x, y, width, height. */
EM_API int32_t EM_RTF_IsTextOverImage(EM_Layout* page, const int32_t* rect);

/* ---- Block overlap resolution ---- */
/* An empty block has width or height 0, or nothing to show. */
EM_API int32_t EM_isEmtyBlock(EM_BlockItem* block);
/* Rectangles are x, y, width, height; touching edges do not overlap. */
EM_API int32_t EM_isRectOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2,
                                int32_t w2, int32_t h2);
EM_API uint16_t EM_LineGetCharCount(EM_Phrase* phrase);
EM_API int32_t EM_FixTextCoordByPhrase(EM_BlockItem* block);
EM_API int32_t EM_TextRemoveZeroLine(EM_BlockItem* block);
EM_API int32_t EM_SplitText(EM_Layout* page, EM_BlockItem* block);
EM_API int32_t EM_FixTextOverImage(EM_BlockItem* text, EM_BlockItem* image);
EM_API int32_t EM_FixTextOverText(EM_Layout* page, EM_BlockItem* text1, EM_BlockItem* text2);
/* The number of block pairs that still overlap. */
EM_API int32_t EM_CheckBlockOverlap(EM_Layout* page);

/* ---- RTFD package ---- */
/* Points to twips. */
EM_API extern const int16_t kPt2Tp;
EM_API int32_t EM_RTFD_WriteHeader(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_RTFD_WriteBody(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_RTFD_WriteTail(EM_Document* doc, const char* path, int32_t unused);

/* ---- HTML and HTML with CSS positions ---- */
/* Font sizes in points that begin the HTML font sizes 1 to 7. */
EM_API extern const uint16_t kFSizeTbl[7];
/* mode: 0 the characters' own code pages, 255 UTF-8. */
EM_API int32_t EM_HTML_WriteHeader(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_HTML_WriteBody(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_HTML_WriteTail(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_CSS_WriteHeader(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_CSS_WriteBody(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_CSS_WriteTail(EM_Document* doc, const char* path, int32_t unused);

/* ---- XML debug dump and its reader ---- */
enum {
  EM_XML_ERR_MEMORY = 50002,  /* the file is larger than the reader buffers, or memory ran out */
  EM_XML_ERR_FORMAT = 50003,  /* not a dump, or beyond the reader's limits of sizes and counts */
  EM_XML_ERR_OPEN = 50004     /* the file cannot be opened */
};
/* Writes "<outputPath>.<formatCode>.xml" when the output path contains
   "qxExport.Debug": 0; -1 without document, path or marker; -2 when the
   dump file cannot be created. */
EM_API int32_t EM_DocToTxt(EM_Document* doc, const char* outputPath, int32_t formatCode);
/* Fills a new document from a dump. Picture files held in the dump are
   written into the current folder. */
EM_API int32_t EM_DocFromTxt(EM_Document* doc, const char* path);
/* Format 9 writes nothing. */
EM_API int32_t EM_XML_WriteHeader(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_XML_WriteBody(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_XML_WriteTail(EM_Document* doc, const char* path, int32_t unused);

#ifdef __cplusplus
}
#endif

#endif
