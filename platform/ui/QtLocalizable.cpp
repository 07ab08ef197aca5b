#include "platform/ui/QtLocalizable.h"

#include "platform/ui/Localizable.h"

namespace suite::ui {

QString qtLocalized(std::string_view key) { return QString::fromStdString(localizedString(key)); }

QString qtLocalized(std::string_view key, std::string_view program) {
  return QString::fromStdString(localizedString(key, program));
}

}  // namespace suite::ui
