// Alert panels raised by the library core, which has no user interface of
// its own. The application installs a handler that shows the panel (title
// " ", the localised message and button texts of the given keys) and answers
// the index of the button chosen; tests install one that records the alert.
// Without a handler the alert is written to the error stream and answers 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DsAlertRequest {
  std::string title = " ";
  std::string messageKey;               // e.g. "DiskFreeSpace.NotEnough"
  std::vector<std::string> buttonKeys;  // e.g. {"OK_BUTTON"}
};

class DsAlert {
 public:
  using Handler = std::function<int(const DsAlertRequest&)>;

  // Installs the handler (an empty one restores the default); returns the
  // previous one so that a caller can put it back.
  static Handler setHandler(Handler handler);
  // Shows the alert and answers the chosen button's index.
  static int run(const DsAlertRequest& request);
  // The common case: a message and one "OK_BUTTON".
  static void runOK(const std::string& messageKey);
};
