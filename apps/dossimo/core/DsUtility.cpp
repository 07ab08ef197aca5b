/*
 * Searches string lists by exact match and records a chosen saving quality.
 */
#include "apps/dossimo/core/DsUtility.h"

#include <algorithm>

bool containsString(const std::vector<std::string>& array, std::string_view string) {
  return std::find(array.begin(), array.end(), string) != array.end();
}

void DsUtility::setQualityValue(float value) {
  qualityValue = value;
  // Raised even when value equals the default 0.8.
  isNeedQualityValue = true;
}
