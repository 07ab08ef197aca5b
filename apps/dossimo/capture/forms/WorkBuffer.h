// A zero-filled working array from the kernel runtime's allocator, returned
// to it when the array goes away.
#pragma once

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstddef>

namespace forms {

template <typename T>
class WorkBuffer {
 public:
  explicit WorkBuffer(int count)
      : data_(count > 0 ? static_cast<T*>(OCR_malloc(count * int(sizeof(T)))) : nullptr), count_(count) {}
  ~WorkBuffer() { OCR_free(data_); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  explicit operator bool() const { return data_ != nullptr || count_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* data() { return data_; }

 private:
  T* data_;
  int count_;
};

}  // namespace forms
