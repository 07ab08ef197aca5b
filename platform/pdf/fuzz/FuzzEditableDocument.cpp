// Arbitrary bytes as a PDF: opened for editing, a page moved, a page turned,
// a circle added, one page taken out and the whole written. Whatever is
// written must open again with its pages; nothing may crash.
#include "platform/pdf/EditableDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pdf = suite::pdf;
  auto doc = pdf::EditableDocument::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (!doc) return 0;
  const int pages = doc->pageCount();
  check(pages > 0);
  doc->movePage(0, pages);
  doc->setRotation(pages - 1, 90);
  doc->addAnnotation(0, {pdf::AnnotationKind::circle, {10, 10, 40, 30}, {1, 0, 0}, 2, ""});
  for (const auto& a : doc->annotations(0)) doc->setAnnotationRect(0, a.id, {a.rect.x + 5, a.rect.y, a.rect.width, a.rect.height});
  const std::string page = doc->pageBytes(0);
  if (!page.empty()) {
    auto back = pdf::EditableDocument::fromBytes(page);
    check(back && back->pageCount() == 1);
  }
  const std::string whole = doc->bytes();
  if (!whole.empty()) {
    auto back = pdf::EditableDocument::fromBytes(whole);
    check(back && back->pageCount() == pages);
  }
  return 0;
}
