// Names drawn on one line are shortened with "..." when they do not fit a
// width. One routine serves every cell that shortens text (thumbnail
// titles, list and tile cells, quick-link rows); the width of a text comes
// from a measurer the caller gives, so the routine needs no toolkit.
//
// The routine counts and cuts in user-perceived characters (grapheme
// clusters): a letter with its combining accents, an emoji sequence or a
// surrogate pair is always kept or removed whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The width of a UTF-8 text as it would be drawn (any unit, the same as the
// width it is compared with).
using DsTextMeasurer = std::function<double(std::string_view text)>;

// The toolkit's line-break modes that shorten text.
enum DsTruncateMode : int {
  DsTruncateHead = 3,    // cut at the start
  DsTruncateTail = 4,    // cut at the end
  DsTruncateMiddle = 5,  // cut in the middle (what every caller uses)
};

// The shortening: the text itself when it fits `width`, else the text with a
// run of characters replaced by "..." that grows one character per step
// until the result fits (middle mode: alternately to the right and to the
// left of the middle; end mode: from the end; start mode: from the start),
// or "..." alone when no candidate keeps enough characters (two in front of
// the gap, except in the start mode). Any mode other than 3 and 4 cuts in
// the middle.
std::string DsTruncateText(const std::string& text, const DsTextMeasurer& measure, double width, int mode);

// The names the cells use, all the same routine.
std::string DsTStringByTruncatingStringWithAttributesForWidth(const std::string& text, const DsTextMeasurer& measure,
                                                              double width, int mode);
std::string cellStringByTruncatingStringWithAttributesForWidth(const std::string& text, const DsTextMeasurer& measure,
                                                               double width, int mode);
std::string stringByTruncatingStringWithAttributesForWidth(const std::string& text, const DsTextMeasurer& measure,
                                                           double width, int mode);
// The quick-link rows: the text starts at `rectX` and must end within the
// visible width of the list.
std::string stringByTruncatingString(const std::string& text, double rectX, double visibleWidth,
                                     const DsTextMeasurer& measure, int truncateMode);
