// A list of items of one fixed size, kept by value. Positions count from 1;
// 0 and anything past the last item name no item.
#pragma once

#include <cstdint>
#include <vector>

class LArray {
 public:
  using ArrayIndexT = std::uint32_t;
  static constexpr ArrayIndexT index_Bad = 0;

  // An item size of 0 raises 'asrt'.
  explicit LArray(std::uint32_t itemSize);
  virtual ~LArray() = default;

  std::uint32_t GetItemSize() const { return itemSize_; }
  ArrayIndexT GetCount() const { return static_cast<ArrayIndexT>(bytes_.size() / itemSize_); }
  bool ValidIndex(ArrayIndexT index) const { return index >= 1 && index <= GetCount(); }

  // Appends a copy of the item (zero bytes for null); the new position.
  ArrayIndexT AddItem(const void* item);
  // Inserts `count` copies before `atIndex` (past the end: appended); the
  // first new position, index_Bad for position 0.
  ArrayIndexT InsertItemsAt(std::uint32_t count, ArrayIndexT atIndex, const void* item);
  // Removes up to `count` items from `atIndex`; nothing for an invalid position.
  void RemoveItemsAt(std::uint32_t count, ArrayIndexT atIndex);
  void RemoveAllItems() { bytes_.clear(); }

  // Copies the item out; false (and no copy) for an invalid position.
  bool FetchItemAt(ArrayIndexT index, void* out) const;
  // Replaces the item; false for an invalid position.
  bool SetItemAt(ArrayIndexT index, const void* item);
  // The item in place (valid until the list changes), null for an invalid position.
  void* GetItemPtr(ArrayIndexT index);
  const void* GetItemPtr(ArrayIndexT index) const;
  // The first position whose bytes equal the item's, index_Bad when none.
  ArrayIndexT FetchIndexOf(const void* item) const;

 private:
  std::uint32_t itemSize_;
  std::vector<std::uint8_t> bytes_;
};
