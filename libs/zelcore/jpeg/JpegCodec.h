// libjpeg glue shared by the JPEG reader and writer: the error record whose
// exit routine prints libjpeg's message and jumps back to the call's setjmp
// point. The functions that call setjmp keep no C++ objects with destructors
// in their frames; the records they make are kept in the call's context, so
// that a jump back can release them.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace zel::jpeg {

struct ErrorRecord {
  jpeg_error_mgr manager;  // first, so that the libjpeg pointer is the record's
  std::jmp_buf jump;
};

// Prints the message through the manager and jumps back with 1.
[[noreturn]] void my_error_exit(j_common_ptr cinfo);

// Sets up the standard error manager with my_error_exit.
jpeg_error_mgr* useErrorRecord(ErrorRecord* record);

// The JFIF resolution of a decompressor after jpeg_read_header: densities in
// dots per centimetre are converted to dots per inch; a density below 2 is 72.
void jfifResolution(const jpeg_decompress_struct* cinfo, int32_t* x, int32_t* y);

}  // namespace zel::jpeg
