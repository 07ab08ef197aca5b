/*
 * Keeps a print job's pictures as separately allocated records behind an array of pointers, and
 * walks them with a current position. Next moves the position and copies the record it reaches
 * into current_, which the header's getters read, while the setters write to the record in the
 * list. A change made through a setter therefore shows in those getters once Current or Next has
 * copied the record again. ResetTo moves the position alone, so a full walk is ResetTo(0), then
 * Next until it answers false.
 */
#include "apps/tessaly/core/CPrintObjectArray.h"

#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/LException.h"

#include <cstring>

namespace {

// The list keeps one pointer per picture; each block is its own allocation.
using Block = PrintObject*;

void dispose(Block block) { std::unique_ptr<PrintObject> owned(block); }

}  // namespace

CPrintObjectArray::CPrintObjectArray() : items_(std::make_unique<LArray>(static_cast<std::uint32_t>(sizeof(Block)))) {
  ThrowIfNil_(items_.get());
}

CPrintObjectArray::~CPrintObjectArray() {
  // Runs from the last item to the first, so a removal does not shift the items still to be
  // visited.
  for (long i = GetCount(); i >= 1; --i) {
    PrintObject* item = ItemAt(i);
    if (item && item->previewImage && releaseImage_) qxZelRelease(item->previewImage);
    items_->RemoveItemsAt(1, static_cast<LArray::ArrayIndexT>(i));
    dispose(item);
  }
}

PrintObject* CPrintObjectArray::ItemAt(long position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  Block block = nullptr;
  items_->FetchItemAt(static_cast<LArray::ArrayIndexT>(position), &block);
  return block;
}

long CPrintObjectArray::AddPrintObject(const PrintObject* object) {
  // The unique_ptr holds the record until the array has its pointer, so a throw on the way frees
  // it.
  auto block = std::make_unique<PrintObject>();
  if (!block) Throw_(err_AssertFailed);
  std::memset(block.get(), 0, sizeof(PrintObject));
  if (object) std::memcpy(block.get(), object, sizeof(PrintObject));
  Block raw = block.get();
  const LArray::ArrayIndexT at = items_->AddItem(&raw);
  if (at == LArray::index_Bad) Throw_(err_AssertFailed);
  block.release();  // the list owns it now
  index_ = static_cast<long>(at);
  return index_;
}

long CPrintObjectArray::SetPrintObject(const PrintObject* object) {
  if (PrintObject* item = ItemAt(index_); item && object) std::memcpy(item, object, sizeof(PrintObject));
  return index_;
}

long CPrintObjectArray::SetPreviewImage(QX_ZEL_TAG* image, bool release) {
  if (PrintObject* item = ItemAt(index_)) {
    // Setting the same image again must not release it, or the entry would be left pointing at a
    // freed image.
    if (item->previewImage && release && item->previewImage != image) qxZelRelease(item->previewImage);
    item->previewImage = image;
  }
  return index_;
}

void CPrintObjectArray::SetPrintCount(short count) {
  if (PrintObject* item = ItemAt(index_)) item->printCount = count;
}

void CPrintObjectArray::SetRotation(short rotation) {
  if (PrintObject* item = ItemAt(index_)) item->rotation = rotation;
}

bool CPrintObjectArray::Next() {
  PrintObject* item = ItemAt(index_ + 1);
  if (!item) return false;
  ++index_;
  current_ = *item;
  return true;
}

bool CPrintObjectArray::Current() {
  PrintObject* item = ItemAt(index_);
  if (!item) return false;
  current_ = *item;
  return true;
}

bool CPrintObjectArray::ResetTo(long position) {
  // Compared unsigned: a negative position is far past the end.
  if (static_cast<unsigned long>(position) > static_cast<unsigned long>(GetCount())) return false;
  // Accepts 0 to GetCount(). To load picture 3, reset to 2 and call Next, or reset to 3 and call
  // Current.
  index_ = position;
  return true;
}

long CPrintObjectArray::GetTotalPrintCount() const {
  long total = 0;
  for (long i = 1; i <= GetCount(); ++i) total += ItemAt(i)->printCount;
  return total;
}

void CPrintObjectArray::RemovePrintObject(short position) {
  if (GetCount() == 1) return;
  PrintObject* item = ItemAt(position);
  if (!item) return;
  items_->RemoveItemsAt(1, static_cast<LArray::ArrayIndexT>(position));
  dispose(item);
}

void CPrintObjectArray::SetArray(std::unique_ptr<LArray> array) {
  if (!array) return;
  items_ = std::move(array);
}
