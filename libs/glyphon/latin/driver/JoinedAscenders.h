// Two letters that rise over the x-line, joined by the darkening of a worn
// coarse scan's enlargement: the t and the h of "the" touch at the t's bar,
// and their three stems read as an m ("me", "man", "mis" for "the",
// "than", "this"). No m rises over the x-line; the joined pair does by an
// ascender's height.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement with the worn set loaded: a
// character read as an m or an n that rises over the x-line by at least
// half the x-height and is wider than an h is cut at its thinnest columns
// into two parts the worn set reads as letters rising over the x-line (of
// their nearest few), where the word with the two is one the dictionary
// knows; where the word as read is known too, only where each part's
// letter is its nearest. The first part keeps the components; the second
// is a character of its own after it. Other pages and lines are left.
void cutJoinedAscenders(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
