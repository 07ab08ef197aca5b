// Sizes of the fixed working lists of normalisation.
#pragma once

#include <cstddef>

namespace qxexport {

// Distinct left and right indents counted when a block's alignment is
// worked out.
constexpr std::size_t kAlignListSize = 128;

// Column and row borders of one table.
constexpr int kBorderListSize = 1024;

// Lines of one phrase when characters are laid out in its box.
constexpr int kLineTableSize = 1024;

}  // namespace qxexport
