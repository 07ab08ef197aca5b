// Where the suite's programs meet: one private folder per user,
// $XDG_RUNTIME_DIR/<suite folder>/ (or, without XDG_RUNTIME_DIR, a folder in
// /tmp named with the user id). It holds, per program signature, the socket
// the program serves and the lock it holds while it runs.
//
// The folder is mode 0700 and must belong to us: a folder owned by anybody
// else, or a symbolic link in its place, is never used.
#pragma once

#include "platform/files/MacTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace suite::events {

// The folder name under XDG_RUNTIME_DIR (and the prefix of the /tmp fallback).
inline constexpr std::string_view kSuiteRuntimeName = "docsuite";

// The runtime folder, created when missing. Empty when it cannot be made safe
// (`err` then says why: permErr for a folder of another user, ioErr, ...).
std::string runtimeFolder(OSErr* err = nullptr);

// File names of a signature inside the runtime folder. Letters and digits
// stand as they are; any other byte is written %XX, so every signature gives
// a plain file name ("OCRU" -> "OCRU.sock", "Ds9x" -> "Ds9x.lock").
std::string signatureFileStem(OSType signature);
std::string socketPath(OSType signature);  // <runtime>/<stem>.sock ("" without a folder)
std::string lockPath(OSType signature);    // <runtime>/<stem>.lock

// The lock a program holds on its signature while it runs: an abstract
// socket name per user, runtime folder and signature, which removing files
// cannot take away, and a flock (exclusive) on <runtime>/<signature>.lock,
// whose file tells others which program runs. Both go with the process:
// they are freed when the holder exits or is killed.
//
// Within one process the lock is shared: a second acquire of a signature
// that this process already holds returns the same lock.
class SignatureLock {
 public:
  ~SignatureLock();
  SignatureLock(const SignatureLock&) = delete;
  SignatureLock& operator=(const SignatureLock&) = delete;

  // The lock, or nothing when another process holds it (`err` = fBsyErr) or
  // the runtime folder is unusable. `processName` is written into the lock
  // file with the pid and the program's path, so that others can tell which
  // program runs.
  static std::shared_ptr<SignatureLock> acquire(OSType signature, std::string_view processName, OSErr* err = nullptr);
  // The lock this process holds on `signature`, if any.
  static std::shared_ptr<SignatureLock> held(OSType signature);

  OSType signature() const { return signature_; }

 private:
  SignatureLock(OSType signature, int fd, int instanceFd) : signature_(signature), fd_(fd), instanceFd_(instanceFd) {}
  OSType signature_;
  int fd_;
  int instanceFd_;
};

// True while some process (this one included) holds the signature's lock,
// also when its lock file was removed.
bool isLockHeld(OSType signature);

}  // namespace suite::events
