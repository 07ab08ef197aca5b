/*
 * Opens TIFFs through libtiff with handlers set for the one handle, not for the process. Both ways
 * of opening share the same options, which send errors to the caller's string. For a descriptor,
 * libtiff reads, seeks and asks the size through callbacks that share one DescriptorReader, whose
 * offset stands in for the descriptor's position.
 */
#include "platform/imageio/TiffOpen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace suite::imageio::detail {

namespace {

constexpr int kMessageLength = 512;

// Keeps the first message, cut to the buffer, and drops later ones. Returning 1 tells libtiff the
// message is dealt with, so its global handler does not print it as well.
int keepMessage(TIFF*, void* data, const char* module, const char* format, va_list args) {
  char text[kMessageLength];
  std::vsnprintf(text, sizeof text, format, args);
  auto* message = static_cast<std::string*>(data);
  if (message->empty()) *message = std::string(module ? module : "") + (module ? ": " : "") + text;
  return 1;
}

int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
using Options = std::unique_ptr<TIFFOpenOptions, OptionsFree>;

Options keepingMessages(std::string& message) {
  Options options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepMessage, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreMessage, nullptr);
  return options;
}

// pread may give fewer bytes than asked, so it is repeated until the request is filled. At the end
// of the file or on an error the count so far is returned, which libtiff sees as a short read.
tmsize_t readAt(thandle_t h, void* buffer, tmsize_t size) {
  auto* r = static_cast<DescriptorReader*>(h);
  auto* out = static_cast<char*>(buffer);
  tmsize_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(r->fd, out + done, static_cast<std::size_t>(size - done), static_cast<off_t>(r->offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
    r->offset += static_cast<toff_t>(n);
  }
  return done;
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }

// Only the stored offset changes. A position past the end is accepted here, and a read there
// returns 0 bytes.
toff_t seekTo(thandle_t h, toff_t offset, int whence) {
  auto* r = static_cast<DescriptorReader*>(h);
  struct stat st{};
  switch (whence) {
    case SEEK_SET: r->offset = offset; break;
    case SEEK_CUR: r->offset += offset; break;
    case SEEK_END:
      if (::fstat(r->fd, &st) != 0) return static_cast<toff_t>(-1);
      r->offset = static_cast<toff_t>(st.st_size) + offset;
      break;
    default: return static_cast<toff_t>(-1);
  }
  return r->offset;
}

// The reader belongs to its TiffOnDescriptor (libtiff calls this only when
// closing a file it opened, never after a failed open).
int closeReader(thandle_t) { return 0; }

toff_t sizeOf(thandle_t h) {
  struct stat st{};
  return ::fstat(static_cast<DescriptorReader*>(h)->fd, &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}

int noMap(thandle_t, void**, toff_t*) { return 0; }
void noUnmap(thandle_t, void*, toff_t) {}

}  // namespace

TiffHandle openTiff(const std::string& path, const char* mode, std::string& message) {
  const Options options = keepingMessages(message);
  return TiffHandle(TIFFOpenExt(path.c_str(), mode, options.get()));
}

TiffOnDescriptor openTiffDescriptor(int fd, std::string& message) {
  const Options options = keepingMessages(message);
  TiffOnDescriptor out;
  out.reader = std::make_unique<DescriptorReader>(DescriptorReader{fd});
  // In the mode, "m" turns memory mapping off. The reader is on the heap, so the address libtiff
  // keeps stays valid when `out` is moved.
  out.tiff.reset(TIFFClientOpenExt("", "rm", out.reader.get(), readAt, refuseWrite, seekTo, closeReader, sizeOf, noMap,
                                   noUnmap, options.get()));
  return out;
}

}  // namespace suite::imageio::detail
