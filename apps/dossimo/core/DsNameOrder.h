// Names in the order a person reads them: by the user's language, ignoring
// case but not accents. The content area's sort and a folder's first listing
// share it, so a new folder shows its documents as Sort by Name would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// a before b (-1), same (0), after (1). Names that are not valid UTF-8
// compare with replacement characters. Any thread.
int dsCompareNames(std::string_view a, std::string_view b);

// The paths ordered by their last component, as dsCompareNames orders them;
// equal names keep their order.
void dsSortPathsByName(std::vector<std::string>& paths);
