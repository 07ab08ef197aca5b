/*
 * Builds and flattens the paragraph model, keeping neighbouring runs of one style joined and
 * paragraphs free of line ends when made from plain text.
 */
#include "apps/vistrel/core/textpage/VtRichText.h"

std::string VtTextParagraph::text() const {
  std::string s;
  for (const VtTextRun& r : runs) s += r.text;
  return s;
}

void VtTextParagraph::append(std::string_view text, const VtTextStyle& style) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().style == style) runs.back().text += text;
  else runs.push_back({std::string(text), style});
}

std::string VtRichText::plainText() const {
  std::string s;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) s += '\n';
    s += paragraphs[i].text();
  }
  return s;
}

VtRichText VtRichText::fromPlainText(std::string_view text) {
  VtRichText rich;
  std::size_t from = 0;
  for (;;) {
    // Text without a line end still gives one paragraph, even when empty; "a\n" gives "a" and an
    // empty one.
    const std::size_t end = text.find_first_of("\r\n", from);
    VtTextParagraph p;
    p.append(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from), {});
    rich.paragraphs.push_back(std::move(p));
    if (end == std::string_view::npos) break;
    from = end + 1;
    // "\r\n" counts as one line end, not two.
    if (text[end] == '\r' && from < text.size() && text[from] == '\n') ++from;
  }
  return rich;
}
