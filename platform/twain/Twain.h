/* The data source manager's constants and records, protocol 1.9, as this
 * suite uses them. Written from the protocol's definitions: identities are
 * laid out with natural (4-byte) alignment, 160 bytes, strings are counted
 * (a length byte, then the characters). */
#ifndef PLATFORM_TWAIN_TWAIN_H
#define PLATFORM_TWAIN_TWAIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes are fixed so that records have the same layout in C and C++ callers. TW_MEMREF and
   TW_HANDLE are plain pointers, so a record holding one also takes the platform's pointer size and
   alignment. */
typedef uint8_t TW_UINT8;
typedef uint16_t TW_UINT16;
typedef uint32_t TW_UINT32;
typedef int16_t TW_INT16;
typedef int32_t TW_INT32;
typedef uint16_t TW_BOOL;
typedef void* TW_MEMREF;
typedef void* TW_HANDLE;
/* A counted string: byte 0 is the length (at most 32), then the characters. */
typedef unsigned char TW_STR32[34];
/* One length byte and 255 characters fill the field exactly. TW_STR32 differs: 1 + 32 leaves one
   spare byte of its 34. */
typedef unsigned char TW_STR255[256];

/* The value is Whole + Frac / 65536, so -1.5 is Whole -2 with Frac 0x8000. Inside containers the
   four bytes travel as one TW_UINT32 and must be copied, not converted numerically. */
typedef struct TW_FIX32 {
  TW_INT16 Whole;
  TW_UINT16 Frac;
} TW_FIX32;

typedef struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  TW_STR32 Info;
} TW_VERSION;

/* Version ends at byte 46 and the protocol numbers at 50; two bytes of padding put SupportedGroups
   at 52 and Manufacturer at 56. The fields end at 158, rounded up to 160. Reordering them or
   resizing a string breaks this layout. */
typedef struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
} TW_IDENTITY, *pTW_IDENTITY;

typedef struct TW_USERINTERFACE {
  TW_BOOL ShowUI;
  TW_BOOL ModalUI;
  TW_HANDLE hParent;
} TW_USERINTERFACE;

/* Count is unsigned, so the protocol's -1 for an unknown number of pages reads as 65535. Test it
   against 0, not for being positive as a signed number. */
typedef struct TW_PENDINGXFERS {
  TW_UINT16 Count;
  TW_UINT32 Reserved;
} TW_PENDINGXFERS;

/* RefCon has 32 bits and cannot carry a 64-bit pointer; pass an index or key instead. */
typedef struct TW_CALLBACK {
  TW_MEMREF CallBackProc;
  TW_UINT32 RefCon;
  TW_INT16 Message;
} TW_CALLBACK;

/* ConType tells which of the container records below hContainer leads to, so read it before
   casting. */
typedef struct TW_CAPABILITY {
  TW_UINT16 Cap;
  TW_UINT16 ConType;
  TW_HANDLE hContainer;
} TW_CAPABILITY;

/* Item starts at byte 4, after two bytes of padding. Narrower values are widened to its 32 bits. */
typedef struct TW_ONEVALUE {
  TW_UINT16 ItemType;
  TW_UINT32 Item;
} TW_ONEVALUE;

/* The five values are raw 32-bit patterns read according to ItemType. With TWTY_FIX32, copy each
   into a TW_FIX32 before doing arithmetic or comparing. */
typedef struct TW_RANGE {
  TW_UINT16 ItemType;
  TW_UINT32 MinValue;
  TW_UINT32 MaxValue;
  TW_UINT32 StepSize;
  TW_UINT32 DefaultValue;
  TW_UINT32 CurrentValue;
} TW_RANGE;

/* Followed by NumItems items of the item type's size. */
typedef struct TW_ENUMERATION {
  /* ItemList starts at byte 16, though sizeof is 20 because of trailing padding. Compute sizes
     from the offset: three TW_UINT16 items need 16 + 6 = 22 bytes. */
  TW_UINT16 ItemType;
  TW_UINT32 NumItems;
  /* Both indexes count from 0 into ItemList; they are positions, not item values. */
  TW_UINT32 CurrentIndex;
  TW_UINT32 DefaultIndex;
  TW_UINT8 ItemList[1];
} TW_ENUMERATION;

/* Here ItemList starts at byte 8 and sizeof is 12, so the offset is again the base for sizes. */
typedef struct TW_ARRAY {
  TW_UINT16 ItemType;
  TW_UINT32 NumItems;
  TW_UINT8 ItemList[1];
} TW_ARRAY;

/* These are edges, not a position and size: the width is Right - Left, in the units currently set
   by ICAP_UNITS. */
typedef struct TW_FRAME {
  TW_FIX32 Left;
  TW_FIX32 Top;
  TW_FIX32 Right;
  TW_FIX32 Bottom;
} TW_FRAME;

typedef struct TW_IMAGELAYOUT {
  TW_FRAME Frame;
  TW_UINT32 DocumentNumber;
  TW_UINT32 PageNumber;
  TW_UINT32 FrameNumber;
} TW_IMAGELAYOUT;

typedef struct TW_EVENT {
  TW_MEMREF pEvent;
  TW_UINT16 TWMessage;
} TW_EVENT;

typedef struct TW_IMAGEINFO {
  TW_FIX32 XResolution;
  TW_FIX32 YResolution;
  TW_INT32 ImageWidth;
  TW_INT32 ImageLength;
  TW_INT16 SamplesPerPixel;
  TW_INT16 BitsPerSample[8];
  TW_INT16 BitsPerPixel;
  TW_BOOL Planar;
  TW_INT16 PixelType;
  TW_UINT16 Compression;
} TW_IMAGEINFO;

/* The source fills this in before a memory transfer, and the application then allocates a buffer
   between the two bounds, ideally of Preferred bytes. */
typedef struct TW_SETUPMEMXFER {
  TW_UINT32 MinBufSize;
  TW_UINT32 MaxBufSize;
  TW_UINT32 Preferred;
} TW_SETUPMEMXFER;

typedef struct TW_MEMORY {
  TW_UINT32 Flags;
  TW_UINT32 Length;
  TW_MEMREF TheMem;
} TW_MEMORY;

/* Memory.Length is the room offered, BytesWritten the part used. A page's last strip may be
   shorter, so copy by BytesWritten. */
typedef struct TW_IMAGEMEMXFER {
  TW_UINT16 Compression;
  TW_UINT32 BytesPerRow;
  TW_UINT32 Columns;
  TW_UINT32 Rows;
  TW_UINT32 XOffset;
  TW_UINT32 YOffset;
  TW_UINT32 BytesWritten;
  TW_MEMORY Memory;
} TW_IMAGEMEMXFER;

typedef struct TW_STATUS {
  TW_UINT16 ConditionCode;
  TW_UINT16 Reserved;
} TW_STATUS;

/* Memory flags, pixel types, condition codes */
#define TWCP_NONE 0
/* These flags are combined: 0x0001 | 0x0008 = 0x0009 says that the application owns the memory and
   that TheMem is a direct pointer. */
#define TWMF_APPOWNS 0x0001
#define TWMF_POINTER 0x0008
#define TWPT_BW 0
#define TWPT_GRAY 1
#define TWPT_RGB 2
#define TWCC_SUCCESS 0
#define TWCC_BUMMER 1
#define TWCC_LOWMEMORY 2
#define TWCC_OPERATIONERROR 5
#define TWCC_SEQERROR 11
#define TWCC_PAPERJAM 20
#define TWCC_CHECKDEVICEONLINE 23
#define TWCC_INTERLOCK 24 /* a cover or door of the device is open */
/* Conditions of this layer's own, past the custom base. */
#define TWCC_CUSTOMBASE 0x8000
/* The value is 0x8001, which fits the unsigned ConditionCode but would turn negative in a
   TW_INT16. */
#define TWCC_DEVICEBUSY (TWCC_CUSTOMBASE + 1) /* another program holds the device */

/* Data groups */
#define DG_CONTROL 0x0001L
/* Groups are single bits, so SupportedGroups can hold both as 0x0003. */
#define DG_IMAGE 0x0002L

/* Data argument types */
#define DAT_NULL 0x0000
#define DAT_CAPABILITY 0x0001
#define DAT_EVENT 0x0002
#define DAT_IDENTITY 0x0003
#define DAT_PARENT 0x0004
#define DAT_PENDINGXFERS 0x0005
#define DAT_SETUPMEMXFER 0x0006
#define DAT_STATUS 0x0008
#define DAT_USERINTERFACE 0x0009
#define DAT_CALLBACK 0x0010
#define DAT_IMAGEINFO 0x0101
#define DAT_IMAGELAYOUT 0x0102
#define DAT_IMAGEMEMXFER 0x0103

/* Messages */
#define MSG_NULL 0x0000
#define MSG_GET 0x0001
#define MSG_GETCURRENT 0x0002
#define MSG_GETDEFAULT 0x0003
#define MSG_GETFIRST 0x0004
#define MSG_GETNEXT 0x0005
#define MSG_SET 0x0006
#define MSG_RESET 0x0007
#define MSG_XFERREADY 0x0101
#define MSG_CLOSEDSREQ 0x0102
#define MSG_CLOSEDSOK 0x0103
#define MSG_DEVICEEVENT 0x0104
#define MSG_OPENDSM 0x0301
#define MSG_CLOSEDSM 0x0302
#define MSG_OPENDS 0x0401
#define MSG_CLOSEDS 0x0402
#define MSG_USERSELECT 0x0403
#define MSG_DISABLEDS 0x0501
#define MSG_ENABLEDS 0x0502
#define MSG_PROCESSEVENT 0x0601
#define MSG_ENDXFER 0x0701
#define MSG_STOPFEEDER 0x0702
#define MSG_REGISTER_CALLBACK 0x0902

/* Return codes */
#define TWRC_SUCCESS 0
#define TWRC_FAILURE 1
#define TWRC_CHECKSTATUS 2
#define TWRC_CANCEL 3
#define TWRC_DSEVENT 4
#define TWRC_NOTDSEVENT 5
/* Not an error: the strip answered with this code is the page's last and still carries data. */
#define TWRC_XFERDONE 6
#define TWRC_ENDOFLIST 7

/* Containers and item types */
#define TWON_ARRAY 3
#define TWON_ENUMERATION 4
#define TWON_ONEVALUE 5
#define TWON_RANGE 6
#define TWON_DONTCARE16 0xFFFF
#define TWTY_INT8 0x0000
#define TWTY_INT16 0x0001
#define TWTY_INT32 0x0002
#define TWTY_UINT8 0x0003
#define TWTY_UINT16 0x0004
#define TWTY_UINT32 0x0005
#define TWTY_BOOL 0x0006
#define TWTY_FIX32 0x0007
#define TWTY_FRAME 0x0008
#define TWTY_STR32 0x0009
#define TWTY_STR64 0x000a
#define TWTY_STR128 0x000b
#define TWTY_STR255 0x000c
#define TWRC_INFONOTSUPPORTED 8

/* Capabilities */
#define CAP_XFERCOUNT 0x0001
#define CAP_FEEDERENABLED 0x1002
#define CAP_FEEDERLOADED 0x1003
#define CAP_EXTENDEDCAPS 0x1006
#define CAP_AUTOFEED 0x1007
#define CAP_UICONTROLLABLE 0x100e
#define CAP_DUPLEX 0x1012
#define CAP_DUPLEXENABLED 0x1013
#define ICAP_PIXELTYPE 0x0101
#define ICAP_UNITS 0x0102
#define ICAP_XFERMECH 0x0103
#define ICAP_BRIGHTNESS 0x1101
#define ICAP_CONTRAST 0x1103
#define ICAP_ORIENTATION 0x1110
#define ICAP_PHYSICALWIDTH 0x1111
#define ICAP_PHYSICALHEIGHT 0x1112
#define ICAP_XRESOLUTION 0x1118
#define ICAP_YRESOLUTION 0x1119
#define ICAP_PIXELFLAVOR 0x111F
#define ICAP_THRESHOLD 0x1123
#define ICAP_BITDEPTH 0x112b
#define ICAP_MINIMUMHEIGHT 0x1130
#define ICAP_MINIMUMWIDTH 0x1131

/* Languages and countries of an identity's version */
#define TWLG_ENGLISH 2
#define TWCY_USA 1

/* The record behind `data` follows from `dat` and `msg` alone. As it passes through void*, the
   compiler cannot catch a wrong record type, and the receiver would read or write past it. */
typedef TW_UINT16 (*DSMENTRYPROC)(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat,
                                  TW_UINT16 msg, TW_MEMREF data);

/* The manager's single entry point. */
TW_UINT16 DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data);

#ifdef __cplusplus
}
#endif

#endif
