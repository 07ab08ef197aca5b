#include "apps/vistrel/core/pdf/VtPDFPageController.h"

#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdf = suite::pdf;

std::string vtUserFullName() {
  if (const passwd* pw = ::getpwuid(::getuid())) {
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return gecos;
    if (pw->pw_name && *pw->pw_name) return pw->pw_name;
  }
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string vtCurrentDateDescription() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[64];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S %z", &tm);
  return b;
}

VtPDFPageController::VtPDFPageController() {
  view_.setThePDFChanged = [this](bool changed) { setThePDFChanged(changed); };
  view_.setCroppedPDF = [this](const VtPDFRect& area, double previous) { setCroppedPDF(area, previous); };
  view_.runSetValueWindow = [this](const std::string& text) {
    if (runSetValueWindow) runSetValueWindow(text);
  };
  view_.userName = vtUserFullName;
  view_.dateDescription = vtCurrentDateDescription;
  log = [](const std::string& line) { suite::events::logLine(line); };
}

VtPDFPageController::~VtPDFPageController() { releaseAllObjects(); }

bool VtPDFPageController::loadPDFFile(const std::string& path) {
  view_.removeOCRSelection();
  releaseAllObjects();
  std::string full = path;
  if (!full.empty() && full[0] == '~') {
    const char* home = std::getenv("HOME");
    full = std::string(home ? home : "") + full.substr(1);
  }
  path_ = full;
  pdf::Error error;
  auto doc = pdf::EditableDocument::open(full, &error);
  if (!doc) {
    if (log) log("Vistrel: cannot open the PDF " + full + ": " + error.message);
    view_.setDocument(nullptr);
    return false;
  }
  document_ = std::move(doc);
  renderer_ = std::make_unique<pdf::PageRenderer>(*document_);
  view_.setDocument(document_);
  view_.removeVtActivedAnnotation();
  const VtPageGeometry g = view_.geometry();
  view_.setScaleFactor(1.0);
  if (!(g.shownWidth() < view_.areaWidth() - kFitMargin && g.shownHeight() < view_.areaHeight() - kFitMargin))
    view_.adjustToFitWindow();
  return true;
}

void VtPDFPageController::handleActionsFromToolBarOrMenu(int kind, int tag) {
  switch (kind) {
    case kVtPDFActionHistory:
      if (tag) view_.goForward();
      else view_.goBack();
      break;
    case kVtPDFActionNextPage:
      if (tag) view_.goToPreviousPage();
      else view_.goToNextPage();
      break;
    case kVtPDFActionRotate:
      view_.setRotateStates(tag);
      break;
    case kVtPDFActionGoToPage:
      view_.goToPage(tag);
      break;
    case kVtPDFActionTool:
      view_.setAddOnceFlag(tag);
      break;
    default:
      break;
  }
}

void VtPDFPageController::setValWindowOkOrButton(bool ok, const std::string& fieldText) {
  view_.setAnnotationValueFromSetWindow(ok, fieldText);
}

std::vector<std::string> VtPDFPageController::splitCurrentPDFFile(const std::string& basePath) {
  std::vector<std::string> written;
  if (!document_) return written;
  for (int i = 0; i < document_->pageCount(); ++i) {
    std::string dest = basePath + std::to_string(i + 1) + ".pdf";
    struct stat st{};
    if (::lstat(dest.c_str(), &st) == 0) dest = suite::files::uniqueName(dest);
    pdf::Error error;
    if (document_->writePage(i, dest, &error)) written.push_back(dest);
    else if (log) log("Split PDF failure! " + dest + ": " + error.message);
  }
  return written;
}

void VtPDFPageController::changePDFPageOrder(int newIndex, int oldIndex) {
  if (!document_ || document_->movePage(oldIndex, newIndex) < 0) return;
  view_.setDocument(document_);
  setThePDFChanged(true);
}

int VtPDFPageController::savePDFToTextFile(const std::string& path) {
  if (!document_ || !renderer_) return -1;
  std::string text;
  for (int i = 0; i < document_->pageCount(); ++i) {
    if (i) text += "\n";
    text += renderer_->text(i).value_or("");
  }
  return VtUtility().convertTextToOtherTypeDoc(path, text, 0);
}

void VtPDFPageController::setCroppedPDF(const VtPDFRect& area, double previousScale) {
  if (!document_ || !document_->setCropBox(currentPDFIndex_, area)) return;
  view_.setDocument(document_);
  view_.setScaleFactor(previousScale + VtPDFView::kZoomRelayoutStep);
  view_.setScaleFactor(previousScale);
  setThePDFChanged(true);
}

bool VtPDFPageController::pdfCrop(const std::string& path) {
  if (!document_ || !renderer_ || !view_.canDoOCR()) return false;
  const int page = view_.currentPageIndex();
  const VtPDFRect area = view_.OCRSelectionAnnotationRect();
  view_.removeOCRSelection();
  const double scale = kCropImageDPI / kPointsPerInch;
  auto bitmap = renderer_->render(page, scale);
  if (!bitmap) return false;
  // The selection in the drawing's pixels.
  VtPageGeometry g;
  g.box = document_->cropBox(page);
  g.rotation = document_->rotation(page);
  g.scale = scale;
  const VtPDFRect r = g.toView(area);
  const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, bitmap->width);
  const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, bitmap->height);
  const int x1 = std::clamp(static_cast<int>(std::lround(r.x + r.width)), 0, bitmap->width);
  const int y1 = std::clamp(static_cast<int>(std::lround(r.y + r.height)), 0, bitmap->height);
  if (x1 <= x0 || y1 <= y0) return false;
  suite::imageio::Bitmap cut;
  cut.width = x1 - x0;
  cut.height = y1 - y0;
  cut.pixels.reserve(static_cast<std::size_t>(cut.width) * static_cast<std::size_t>(cut.height));
  for (int y = y0; y < y1; ++y) {
    const auto row = bitmap->pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap->width;
    cut.pixels.insert(cut.pixels.end(), row + x0, row + x1);
  }
  return VtUtility().convertAndSaveImage(&cut, nullptr, path, kCropImageType, kCropImageDPI) == 1;
}

std::optional<suite::imageio::Bitmap> VtPDFPageController::convertPageToCGImageRef(int index) {
  if (!document_ || !renderer_) return std::nullopt;
  const int page = index == -1 ? view_.currentPageIndex() : index;
  auto drawn = renderer_->render(page, 1.0);
  if (!drawn) return std::nullopt;
  suite::imageio::Bitmap out;
  out.width = drawn->width;
  out.height = drawn->height;
  out.pixels = std::move(drawn->pixels);
  // Drawn on white: nothing is left transparent.
  for (std::uint32_t& p : out.pixels) p |= 0xff000000u;
  return out;
}

bool VtPDFPageController::writePDFDocument(const std::string& path) {
  if (!document_) return false;
  suite::pdf::Error error;
  if (document_->write(path, &error)) return true;
  if (log) log("Save PDF failure! " + error.message);
  return false;
}

bool VtPDFPageController::writePDFPage(const std::string& path) {
  if (!document_) return false;
  suite::pdf::Error error;
  if (document_->writePage(view_.currentPageIndex(), path, &error)) return true;
  if (log) log("Save PDF failure! " + error.message);
  return false;
}

bool VtPDFPageController::savePDFPageAsImage(const std::string& path, int type, float quality) {
  if (!document_ || !renderer_) return false;
  auto drawn = renderer_->render(view_.currentPageIndex(), kCropImageDPI / kPointsPerInch);
  if (!drawn) return false;
  suite::imageio::Bitmap page;
  page.width = drawn->width;
  page.height = drawn->height;
  page.pixels = std::move(drawn->pixels);
  // On white: nothing is left transparent.
  for (std::uint32_t& p : page.pixels) p |= 0xff000000u;
  VtUtility utility;
  if (quality >= 0) utility.setQualityValue(quality);
  return utility.convertAndSaveImage(&page, nullptr, path, type, static_cast<float>(kCropImageDPI)) == 1;
}

void VtPDFPageController::releaseAllObjects() {
  view_.setDocument(nullptr);
  renderer_.reset();
  document_.reset();
}

void vtInstallPDFPage(VtWindowController& window, VtPDFPageController& page) {
  VtPageSeams& s = window.pages();
  s.loadPDFFile = [&page](const std::string& path) { page.loadPDFFile(path); };
  s.setPDFIndex = [&page](int index) { page.setPDFIndex(index); };
  s.currentPDFIndex = [&page] { return page.currentPDFIndex(); };
  s.pdfPageCount = [&page] { return page.currentPDFDocCount(); };
  s.handleActionsFromToolBarOrMenu = [&page](int kind, int tag) { page.handleActionsFromToolBarOrMenu(kind, tag); };
  s.changePDFPageOrder = [&page](int dropped, int selected) { page.changePDFPageOrder(dropped, selected); };
  s.setZoomScales = [&page](double scale) { page.setZoomScales(scale); };
  s.splitCurrentPDFFile = [&page](const std::string& base) { page.splitCurrentPDFFile(base); };
  s.dropTextAnnotationAndSettingList = [&page] { page.vtPDFView().dropTextAnnotationAndSettingList(); };
  // The page field and the page strip follow every page change.
  page.vtPDFView().pageChanged = [&window](int index) { window.pdfPageChanged(index); };
  s.removeOCRSelection = [&page] { page.vtPDFView().removeOCRSelection(); };
  s.adjustToFitWindow = [&page] { page.vtPDFView().adjustToFitWindow(); };
  s.setThePDFChanged = [&page](bool changed) { page.setThePDFChanged(changed); };
  s.whetherThePDFChanged = [&page] { return page.whetherThePDFChanged(); };
  s.pdfCrop = [&page](const std::string& path) { return page.pdfCrop(path); };
  s.canDoOCR = [&page] { return page.vtPDFView().canDoOCR(); };
  s.setAnnotationType = [&page](int tool) { page.vtPDFView().setAnnotationType(tool); };
  s.writePDFDocument = [&page](const std::string& path) { return page.writePDFDocument(path); };
  s.writePDFPage = [&page](const std::string& path) { return page.writePDFPage(path); };
  s.savePDFToTextFile = [&page](const std::string& path) { return page.savePDFToTextFile(path); };
  s.savePDFPageAsImage = [&page](const std::string& path, int type, float quality) {
    return page.savePDFPageAsImage(path, type, quality);
  };
  page.vtPDFView().setZoomSliderValue = [&window](double value) { window.setZoomSliderValue(value); };
  window.vtNavBarController()->pdfPageThumbnail = [&page](int index) -> VtImagePtr {
    auto bitmap = page.convertPageToCGImageRef(index);
    if (!bitmap) return nullptr;
    auto image = std::make_shared<VtImage>();
    image->width = bitmap->width;
    image->height = bitmap->height;
    image->pixels = std::move(bitmap->pixels);
    return image;
  };
}

void vtRemovePDFPage(VtWindowController& window) {
  VtPageSeams& s = window.pages();
  s.loadPDFFile = nullptr;
  s.setPDFIndex = nullptr;
  s.currentPDFIndex = nullptr;
  s.pdfPageCount = nullptr;
  s.handleActionsFromToolBarOrMenu = nullptr;
  s.changePDFPageOrder = nullptr;
  s.setZoomScales = nullptr;
  s.splitCurrentPDFFile = nullptr;
  s.dropTextAnnotationAndSettingList = nullptr;
  s.removeOCRSelection = nullptr;
  s.adjustToFitWindow = nullptr;
  s.setThePDFChanged = nullptr;
  s.whetherThePDFChanged = nullptr;
  s.pdfCrop = nullptr;
  s.canDoOCR = nullptr;
  s.setAnnotationType = nullptr;
  s.writePDFDocument = nullptr;
  s.writePDFPage = nullptr;
  s.savePDFToTextFile = nullptr;
  s.savePDFPageAsImage = nullptr;
  window.vtNavBarController()->pdfPageThumbnail = nullptr;
}
