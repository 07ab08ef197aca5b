/*
 * Looks up image files and message texts through the suite and returns them as Qt types, rereading
 * the image each call.
 */
#include "apps/dossimo/browser/views/DsViewResources.h"

#include "platform/bundle/Bundle.h"
#include "platform/ui/Localizable.h"

QImage dsNamedImage(std::string_view name) {
  const std::string path = suite::bundle::resourcePath("Dossimo", "images/" + std::string(name));
  return QImage(QString::fromStdString(path));
}

QString dsLocalized(std::string_view key) { return QString::fromStdString(suite::ui::localizedString(key)); }
