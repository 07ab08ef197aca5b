// Writing a file whole: a temporary file beside the destination, renamed
// over it only when complete, so that readers find the old file or the whole
// new one and a failure leaves the destination as it was.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>

namespace suite::files {

struct PendingFileOptions {
  // What is made under the temporary name.
  enum class Make {
    file,     // an empty file, open (descriptor(), file())
    folder,   // an empty folder, for a package written file by file
    nothing,  // only a free name: the writer makes its file or folder there itself
  };

  mode_t mode = 0644;     // the new file's permissions (the folder's: 0755 is usual)
  bool lessUmask = true;  // less the process's umask, as open(2) would
  std::string suffix;     // after the random part, for writers that go by the extension
  // A destination that is already there keeps its permissions (as they are,
  // read at the commit) instead of taking `mode`.
  bool keepDestinationMode = false;
  Make make = Make::file;
};

// A temporary file ".<name>.XXXXXX<suffix>" in the destination's folder (or
// a folder, or only a free name there), renamed over the destination by
// commit(). A folder that is already at the destination is moved aside for
// the rename and removed after it (put back if the rename fails). Anything
// not committed is removed.
class PendingFile {
 public:
  explicit PendingFile(std::string destination, PendingFileOptions options = {});
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // False when the temporary file (or folder, or name) could not be made
  // (error() says why).
  bool isOpen() const { return !temporary_.empty(); }
  const std::string& destination() const { return destination_; }
  const std::string& temporaryPath() const { return temporary_; }

  // The temporary file's descriptor (-1 once closed or handed over).
  int descriptor() const { return fd_; }
  // A stream over the descriptor ("wb"), made on first use; null when it
  // cannot be.
  std::FILE* file();
  // The descriptor (and the stream over it, if file() made one) becomes the
  // caller's, for writers that close what they write to: commit() neither
  // syncs nor closes it.
  int releaseDescriptor();
  // Closes the temporary file and keeps only its name, for writers that make
  // the file at a path themselves.
  void closeDescriptor();

  enum class Sync { yes, no };
  // Asked before the rename with the complete temporary file: false keeps
  // the destination as it was, with `why` saying what is wrong.
  using Verifier = std::function<bool(const std::string& temporary, std::string* why)>;

  // Flushes what was written (the stream's error flag is asked too: a write
  // that failed on the way leaves it set even when the last flush has
  // nothing left to write), syncs it to the disk unless told not to (only a
  // descriptor still held), closes it, asks `verify`, gives it the
  // destination's permissions when asked to keep them, and renames the
  // temporary file (or folder) over the destination. False on the first failure, with
  // error() and errorNumber() saying what it was; the temporary file is then
  // removed by the destructor.
  bool commit(const Verifier& verify = {}, Sync sync = Sync::yes);
  bool commit(Sync sync) { return commit({}, sync); }

  const std::string& error() const { return error_; }
  // The errno of the failure, 0 when it had none (a refused verification).
  int errorNumber() const { return errno_; }

 private:
  void fail(const std::string& what, int number);
  void removeTemporary();
  bool place();

  std::string destination_;
  PendingFileOptions options_;
  std::string temporary_;
  int fd_ = -1;
  std::FILE* file_ = nullptr;
  std::string error_;
  int errno_ = 0;
};

}  // namespace suite::files
