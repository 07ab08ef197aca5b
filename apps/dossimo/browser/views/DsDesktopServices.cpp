/*
 * Supplies file kinds, file icons and the About window from the desktop by registering three
 * functions with the core's static hooks. The two file functions test for a directory first and
 * ask for a content type otherwise. Each reports "no answer" with an empty result instead of an
 * error. Installing and removing must stay paired over the same three hooks.
 */
#include "apps/dossimo/browser/views/DsDesktopServices.h"

#include "apps/dossimo/core/DsAboutController.h"
#include "apps/dossimo/core/DsFileServices.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A missing path and a type without a description both give nullopt; a directory is answered
// without asking for its type.
std::optional<std::string> desktopKind(const std::string& path) {
  if (suite::files::isDirectory(path)) return std::string("Folder");
  if (!suite::files::exists(path)) return std::nullopt;
  std::string text = suite::launch::contentTypeDescription(suite::launch::contentTypeOfFile(path));
  if (text.empty()) return std::nullopt;
  return text;
}

DsImagePtr themeIcon(const std::string& path, DsSize size) {
  const double side = std::max(size.width, size.height);
  if (!std::isfinite(side) || side < 1) return nullptr;
  // The longer side counts, capped at 1024: a request of 48 x 32 asks for 48, one of 2000 x 500
  // for 1024.
  const int px = static_cast<int>(std::min(side, 1024.0));
  std::vector<std::string> names;
  if (suite::files::isDirectory(path)) names = {"folder"};
  else names = suite::launch::contentTypeIconNames(suite::launch::contentTypeOfFile(path));
  for (const std::string& name : names) {
    const QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
    if (icon.isNull()) continue;
    // ARGB32 makes each pixel one QRgb, which the row copy below relies on.
    const QImage img = icon.pixmap(px, px).toImage().convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) continue;
    auto out = std::make_shared<DsImage>();
    // The size is read from the picture, since a theme may deliver a smaller one than was asked
    // for.
    out->width = img.width();
    out->height = img.height();
    out->pixels.reserve(static_cast<std::size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y) {
      // Copied row by row through the scan line, so the result owns its pixels and does not depend
      // on the QImage.
      const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      out->pixels.insert(out->pixels.end(), row, row + img.width());
    }
    return out;
  }
  return nullptr;
}

void showAbout(const DsAboutController& about) {
  auto* dialog = new QDialog(QApplication::activeWindow());
  dialog->setObjectName("aboutWindow");
  // The window is not modal and outlives this call; closing it deletes it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  for (const std::string* text : {&about.appNameField, &about.versionField, &about.copyRightField}) {
    auto* label = new QLabel(QString::fromStdString(*text), dialog);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
  }
  // Sized before centring, because the move uses the dialog's own rectangle.
  dialog->adjustSize();
  if (QScreen* s = QGuiApplication::primaryScreen()) dialog->move(s->availableGeometry().center() - dialog->rect().center());
  dialog->show();
  dialog->raise();
}

}  // namespace

void installDesktopServices() {
  DsFileServices::setKindProvider(desktopKind);
  DsFileServices::setIconProvider(themeIcon);
  DsAboutController::setPresenter(showAbout);
}

void removeDesktopServices() {
  DsFileServices::setKindProvider({});
  DsFileServices::setIconProvider({});
  DsAboutController::setPresenter({});
}
