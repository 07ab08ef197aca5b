/*
 * Replaces an app's two helper waits with milliseconds read from one environment variable; the app
 * keeps its waits when the hook is not enabled or the value has no comma.
 */
#include "apps/importer/app/ImporterTestHooks.h"

#include "apps/importer/import/CAppearanceApp.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <cstdlib>
#include <string>

void applyImporterTestWaits(importer::CAppearanceApp& app) {
  constexpr const char* kVariable = "IMPORTDSOLDDATA_HELPER_WAITS";
  if (!suite::testhooks::enabledBy(kVariable)) return;
  const std::string text = std::getenv(kVariable);
  const auto comma = text.find(',');
  if (comma == std::string::npos) return;
  importer::HelperWaits waits;
  // "200,1500" gives 200 ms for serve and 1500 ms for end; atol reads text without a leading
  // number as 0.
  waits.serve = std::chrono::milliseconds(std::atol(text.substr(0, comma).c_str()));
  waits.end = std::chrono::milliseconds(std::atol(text.substr(comma + 1).c_str()));
  app.SetHelperWaits(waits);
}
