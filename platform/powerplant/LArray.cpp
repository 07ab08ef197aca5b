/*
 * Stores the items end to end in one byte vector and turns positions into byte offsets, (index -
 * 1) * itemSize_. Items are copied with memcpy and compared with memcmp, so they must be plain
 * data without constructors or owned memory.
 */
#include "platform/powerplant/LArray.h"

#include "platform/powerplant/LException.h"

#include <algorithm>
#include <cstring>

LArray::LArray(std::uint32_t itemSize) : itemSize_(itemSize) {
  // GetCount divides by the item size, so 0 must never get in.
  if (itemSize == 0) Throw_(err_AssertFailed, "LArray item size 0");
}

LArray::ArrayIndexT LArray::AddItem(const void* item) { return InsertItemsAt(1, GetCount() + 1, item); }

LArray::ArrayIndexT LArray::InsertItemsAt(std::uint32_t count, ArrayIndexT atIndex, const void* item) {
  if (atIndex == index_Bad || count == 0) return index_Bad;
  // Any position past the end becomes the one after the last item: with 3 items, 9 becomes 4.
  if (atIndex > GetCount()) atIndex = GetCount() + 1;
  // The item is copied before the vector grows, so it may point into this same list.
  std::vector<std::uint8_t> one(itemSize_, 0);
  if (item) std::memcpy(one.data(), item, itemSize_);
  const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(atIndex - 1) * itemSize_;
  std::vector<std::uint8_t> block;
  block.reserve(static_cast<std::size_t>(count) * itemSize_);
  for (std::uint32_t i = 0; i < count; ++i) block.insert(block.end(), one.begin(), one.end());
  bytes_.insert(at, block.begin(), block.end());
  return atIndex;
}

void LArray::RemoveItemsAt(std::uint32_t count, ArrayIndexT atIndex) {
  if (!ValidIndex(atIndex) || count == 0) return;
  // Limits the count to what is left: with 5 items, removing 10 from position 4 removes 2.
  const std::uint32_t n = std::min(count, GetCount() - atIndex + 1);
  const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(atIndex - 1) * itemSize_;
  bytes_.erase(from, from + static_cast<std::ptrdiff_t>(n) * itemSize_);
}

bool LArray::FetchItemAt(ArrayIndexT index, void* out) const {
  if (!ValidIndex(index) || !out) return false;
  std::memcpy(out, GetItemPtr(index), itemSize_);
  return true;
}

bool LArray::SetItemAt(ArrayIndexT index, const void* item) {
  if (!ValidIndex(index) || !item) return false;
  std::memcpy(GetItemPtr(index), item, itemSize_);
  return true;
}

void* LArray::GetItemPtr(ArrayIndexT index) {
  return ValidIndex(index) ? bytes_.data() + static_cast<std::size_t>(index - 1) * itemSize_ : nullptr;
}

const void* LArray::GetItemPtr(ArrayIndexT index) const {
  return ValidIndex(index) ? bytes_.data() + static_cast<std::size_t>(index - 1) * itemSize_ : nullptr;
}

// Compares raw bytes, so padding inside a struct counts too; clear it before filling the item if
// it is to be found.
LArray::ArrayIndexT LArray::FetchIndexOf(const void* item) const {
  if (!item) return index_Bad;
  for (ArrayIndexT i = 1; i <= GetCount(); ++i)
    if (std::memcmp(GetItemPtr(i), item, itemSize_) == 0) return i;
  return index_Bad;
}
