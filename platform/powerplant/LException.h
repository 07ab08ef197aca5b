// The class library's exception: a four-character code ('nilP' for an
// object, pane or block that cannot be had, 'asrt' for an impossible value)
// or a Mac OS status.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <exception>
#include <string>

class LException : public std::exception {
 public:
  explicit LException(ExceptionCode code, std::string what = {});
  ExceptionCode GetErrorCode() const { return code_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  ExceptionCode code_;
  std::string text_;
};

// The code as text: "nilP", or the number for a status.
std::string PP_CodeText(ExceptionCode code);

[[noreturn]] void Throw_(ExceptionCode code, const std::string& what = {});

template <class T>
T* ThrowIfNil_(T* p) {
  if (!p) Throw_(err_NilPointer);
  return p;
}

inline void ThrowIfNot_(bool condition) {
  if (!condition) Throw_(err_AssertFailed);
}

inline void ThrowIfOSErr_(OSErr err) {
  if (err != noErr) Throw_(err);
}
