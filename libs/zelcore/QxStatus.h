/* Status codes of the imaging library. Every entry point answers a 16-bit
 * status, 0 for success; the thousands digit names the family. Each family
 * keeps its codes here. */
#ifndef LIBS_ZELCORE_QXSTATUS_H
#define LIBS_ZELCORE_QXSTATUS_H

enum {
  QX_OK = 0,

  /* 1xxx: block memory */
  QX_MEM_ERR_STARTED = 1001,      /* started twice */
  QX_MEM_ERR_NO_MEMORY = 1002,    /* state, table or slot buffer cannot be had */
  QX_MEM_ERR_NOT_STARTED = 1003,
  QX_MEM_ERR_FILE_IO = 1004,      /* temp file cannot be named, read or written */
  QX_MEM_ERR_FILE_GROW = 1006,    /* temp file cannot grow, or the block limit is reached */
  QX_MEM_ERR_FILE_CREATE = 1007,  /* a new temp file cannot be created */
  QX_MEM_ERR_NULL_DATA = 1010,
  QX_MEM_ERR_BAD_RANGE = 1011,    /* block outside the allocated range, or range beyond its end */
  QX_MEM_ERR_BAD_BLOCK = 1012,    /* block outside the range, or free */
  QX_MEM_ERR_SLOT_MISMATCH = 1013,
  QX_MEM_ERR_BAD_SLOT = 1014,     /* slot outside the table, or temp file cannot be deleted */
  QX_MEM_ERR_NOT_RESIDENT = 1015, /* not in RAM and not to be brought in */

  /* 2xxx: image records and pixel access */
  QX_ZEL_ERR_NO_MEMORY = 2001,
  QX_ZEL_ERR_NO_IMAGE = 2002,     /* null record or one without blocks; modes differ */
  QX_ZEL_ERR_BAD_MODE = 2003,
  QX_ZEL_ERR_NULL_ARG = 2005,     /* required buffer or palette is null */
  QX_ZEL_ERR_TOO_WIDE = 2007,     /* width above 32767, or a row wider than a block */
  QX_ZEL_ERR_OUTSIDE = 2008,      /* outside the image, or an empty area (also a size below 1) */
  QX_ZEL_ERR_NO_PALETTE = 2009,
  QX_ZEL_ERR_EMPTY = 2013,        /* clipped rectangle empty; no standard palette for the mode */
  QX_ZEL_ERR_MODE_DIFFERS = 2017, /* also: wrap-around access is not on */
  QX_ZEL_ERR_EMPTY_COPY = 2018,
  QX_ZEL_ERR_BAD_MASK = 2019,

  /* 3xxx: display state, colour tables, screen display */
  QX_SCR_ERR_NO_MEMORY = 3004,
  QX_SCR_ERR_EXISTS = 3006,
  QX_SCR_ERR_MISSING = 3007,

  /* 4xxx: file formats (the readers also use the palette helpers) */
  QX_FMT_ERR_NO_PALETTE = 4002,   /* bit depth not in a mode table; empty palette */
  QX_FMT_ERR_PALETTE_SIZE = 4005, /* palette of neither 2, 16 nor 256 entries */
  QX_FMT_ERR_NO_MEMORY = 4004,    /* work buffer cannot be had */
  QX_FMT_ERR_BAD_RECORD = 4021,   /* missing record, sizes differ or wrong modes (gray to bilevel) */

  /* 6xxx: colour-mode conversion */
  QX_TCM_ERR_SAME_MODE = 6001,    /* source and destination of one mode; also a null row buffer */
  QX_TCM_ERR_FAILED = 6003,       /* pair refused, bad records or sizes, no memory, no palette map */

  /* 7xxx: geometric transforms */
  QX_LPM_ERR_NO_IMAGE = 7000,     /* missing or empty record, or no result pointer */
  QX_LPM_ERR_NO_MEMORY = 7001,    /* work rows cannot be had */
  QX_LPM_ERR_NO_POINTS = 7002,

  /* 9xxx: operations stopped by the caller */
  QX_ERR_ABORTED = 9001           /* the progress procedure asked to stop */
};

/* 4xxx: image files, their readers and writers and the file calls */
enum {
  QX_FILE_ERR_NULL_SPEC = 4001,    /* null file specification or image pointer */
  QX_FILE_ERR_BAD_DEPTH = 4002,    /* bit depth not in the format's mode table */
  QX_FILE_ERR_NOT_OPEN = 4003,     /* no open file handed to a header reader */
  QX_FILE_ERR_BUFFER = 4004,       /* row buffers cannot be had */
  QX_FILE_ERR_BAD_IMAGE = 4006,    /* writer: null image or a mode outside the writer's range */
  QX_FILE_ERR_CANNOT_OPEN = 4007,  /* the file cannot be opened for reading */
  QX_FILE_ERR_SIGNATURE = 4008,    /* the file does not start with the format's signature */
  QX_FILE_ERR_READ = 4009,         /* positioning or reading failed; data lies past the end of the file */
  QX_FILE_ERR_DAMAGED = 4010,      /* header fields that describe no image */
  QX_FILE_ERR_CREATE = 4011,       /* the file cannot be created */
  QX_FILE_ERR_OPEN_WRITE = 4012,   /* the new file cannot be opened for writing */
  QX_FILE_ERR_UNSUPPORTED = 4013,  /* format, mode or variant not handled by the operation */
  QX_FILE_ERR_WRITE = 4014,        /* a write failed (disk full, I/O error) */
  QX_FILE_ERR_BAD_MODE = 4016,     /* writer: a mode the format cannot hold */
  QX_FILE_ERR_NULL_ARG = 4021,     /* file calls: a required pointer is null */
  QX_FILE_ERR_DELETE = 4022        /* an existing file cannot be deleted */
};

#endif
