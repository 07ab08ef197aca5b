// Shapes with exactly one bay open to the right and none to the left,
// split by the bay's opening and the right edge's slope changes.
#include "libs/glyphon/latin/earlier/OneRightBay.h"

namespace fre::earlier {

int OneRight::oneBay() { return 0; }

} // namespace fre::earlier
