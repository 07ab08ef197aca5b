// The accuracy set of the forms feature: twelve template layouts, pages of
// them as a scanner would bring them (turned, scaled, shifted, salted, broken
// ruling, filled in, some upside down, 200 or 300 dpi), pages without a form
// and pages of four layouts no template has. The seed picks the variations.
#pragma once

#include "tools/formpages/FormPages.h"

#include <vector>

namespace formpages {

constexpr int kTemplateLayouts = 12;
constexpr int kUnknownLayouts = 4;  // layouts kTemplateLayouts .. + 3, never templates

// A layout's clean template page at 300 dpi.
FormSpec layoutSpec(int layout);

struct ProofPage {
  FormSpec spec;
  int layout;  // the template it belongs to; -1 for a page of no known form
  const char* kind;  // "known", "formless" or "unknown"
};

// perLayout pages of each template layout, formless pages without any form,
// perUnknown pages of each unknown layout.
std::vector<ProofPage> proofPages(unsigned seed, int perLayout, int formless, int perUnknown);

}  // namespace formpages
