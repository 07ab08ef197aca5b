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
  // Set when the file ran out of data: libjpeg then makes up blocks for the
  // rest of the picture, and a damaged header can announce billions of them.
  bool dataEnded;
  void (*defaultEmit)(j_common_ptr, int);
};

// Prints the message through the manager and jumps back with 1.
[[noreturn]] void my_error_exit(j_common_ptr cinfo);

// Sets up the standard error manager with my_error_exit, and notes in the
// record when the data ends early.
jpeg_error_mgr* useErrorRecord(ErrorRecord* record);

// The JFIF resolution of a decompressor after jpeg_read_header: densities in
// dots per centimetre are converted to dots per inch; a density below 2 is 72.
void jfifResolution(const jpeg_decompress_struct* cinfo, int32_t* x, int32_t* y);

// True once the data has ended and the rows of the band that held its last
// bytes have all been delivered: nothing after that comes from the file.
bool nothingMoreToRead(const jpeg_decompress_struct& cinfo, const ErrorRecord& record);

}  // namespace zel::jpeg
