// Pages as the forms engine reads them, and templates added to the database.
#include "apps/dossimo/capture/DsFormDispatchController.h"

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/capture/DsFormDispatchInternal.h"
#include "apps/dossimo/capture/forms/DocumentCategory.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "apps/dossimo/capture/forms/Thinning.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Resample.h"
#include "platform/pdf/PDF.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace fsx = suite::files;
namespace imageio = suite::imageio;
namespace ui = suite::ui;

namespace {

constexpr double kPointsPerInch = 72;
constexpr int kInkBelow = 128;  // luminance under this is ink
constexpr int kThumbnailDpi = 72;
// A strong compression that still keeps a form's rules and text strokes
// apart at the size the thumbnail is shown, in a file of a kilobyte or two:
// at the lowest qualities the quantiser leaves each 8 x 8 block little more
// than its mean grey.
constexpr int kThumbnailQuality = 20;
constexpr const char* kBWStem = "BWTemplate";

// The template reduced to the size the wizard's box shows it at, fitted as the
// box fits a picture (so it is shown pixel for pixel), each pixel the average
// of the page area it covers so that thin rules and text strokes stay as grey
// lines instead of being dropped or doubled. Grey pages stay one sample a
// pixel, stored without any colour to blur; colour pages keep their colour
// at every pixel for the same reason.
struct Thumbnail {
  imageio::Bitmap picture;
  bool grey = true;
};

std::optional<Thumbnail> templateThumbnail(const std::string& path, int boxWidth, int boxHeight) {
  auto source = imageio::ImageSource::open(path);
  auto page = source ? source->uprightImage(0) : std::nullopt;
  if (!page || page->width < 1 || page->height < 1) return std::nullopt;
  const auto w = static_cast<std::int64_t>(page->width), h = static_cast<std::int64_t>(page->height);
  const std::int64_t byHeight = boxHeight * w / h;
  const int tw = static_cast<int>(std::max<std::int64_t>(1, byHeight <= boxWidth ? byHeight : boxWidth));
  const int th = static_cast<int>(std::max<std::int64_t>(1, byHeight <= boxWidth ? boxHeight : boxWidth * h / w));

  Thumbnail t;
  t.grey = std::all_of(page->pixels.begin(), page->pixels.end(), [](std::uint32_t px) {
    return ((px >> 16) & 0xff) == ((px >> 8) & 0xff) && ((px >> 8) & 0xff) == (px & 0xff);
  });
  const int channels = t.grey ? 1 : 3;
  std::vector<std::uint8_t> samples(page->pixels.size() * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < page->pixels.size(); ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] = static_cast<std::uint8_t>((page->pixels[i] >> (16 - 8 * c)) & 0xff);
  const auto reduced = imageio::resampleSamples(samples, page->width, page->height, channels, tw, th);
  if (reduced.empty()) return std::nullopt;
  t.picture = imageio::Bitmap{tw, th, std::vector<std::uint32_t>(std::size_t(tw) * th)};
  for (std::size_t i = 0; i < t.picture.pixels.size(); ++i) {
    std::uint32_t px = 0xFF000000u;
    for (int k = 0; k < 3; ++k) px |= std::uint32_t(reduced[i * channels + (t.grey ? 0 : k)]) << (16 - 8 * k);
    t.picture.pixels[i] = px;
  }
  return t;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The engine's name of a form: the file name cut at its first "." and then at its first "_".
std::string nameOfForm(const std::string& path) {
  std::string name = fsx::fileName(path);
  name = name.substr(0, name.find('.'));
  return name.substr(0, name.find('_'));
}

void alertOnMainThread(const char* key) {
  DsMainThread::performAndWait([key] { ui::runAlertPanel(" ", key, "OK_BUTTON"); });
}

}  // namespace

void dsRemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

DsFormDispatchController::Measured::~Measured() { ResetDcFormBuffer(&form); }

std::optional<DsBinaryImage> DsFormDispatchController::readBinaryImageData(const std::string& path) {
  auto source = imageio::ImageSource::open(path);
  if (!source) return std::nullopt;
  const auto properties = source->properties(0);
  auto image = source->image(0);
  if (!properties || !image || image->width < 1 || image->height < 1) return std::nullopt;
  const double dpi = properties->dpiWidth && *properties->dpiWidth > 0 ? *properties->dpiWidth : kPointsPerInch;
  const double widthInPoints = image->width * kPointsPerInch / dpi;
  DsBinaryImage out;
  out.width = image->width;
  out.height = image->height;
  out.resolution = static_cast<int>((image->width * kPointsPerInch + widthInPoints - 1) / widthInPoints);
  out.widthBytes = (image->width + 7) / 8;
  out.bits.assign(static_cast<std::size_t>(out.widthBytes) * static_cast<std::size_t>(image->height), 0);
  for (int y = 0; y < image->height; ++y) {
    const std::uint32_t* row = image->pixels.data() + static_cast<std::size_t>(y) * image->width;
    std::uint8_t* bits = out.bits.data() + static_cast<std::size_t>(y) * out.widthBytes;
    for (int x = 0; x < image->width; ++x) {
      const std::uint32_t px = row[x];
      // Transparent pixels lie over white paper.
      if (((px >> 24) & 0xff) < 0x80) continue;
      const int luminance = (30 * int((px >> 16) & 0xff) + 59 * int((px >> 8) & 0xff) + 11 * int(px & 0xff)) / 100;
      if (luminance < kInkBelow) bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return out;
}

std::string DsFormDispatchController::uniqueBWImagePath() const {
  constexpr int kMaxCopies = 100000;
  for (int n = -1; n < kMaxCopies; ++n) {
    const std::string stem = n < 0 ? std::string(kBWStem) : kBWStem + std::to_string(n);
    const std::string copy = fsx::joinPath(folders_.bwImageFolder, stem + ".tiff");
    bool taken = fsx::exists(copy) || fsx::exists(fsx::joinPath(folders_.iniFolder, stem + kLayoutExtension));
    for (int i = 0; !taken && i < formDBSize_; ++i) taken = stem == formDataBase_[i].NameOfForm;
    if (!taken) return copy;
  }
  return {};
}

int DsFormDispatchController::classify(const DC_FORM& page, int& index, int& confidence) const {
  index = -1;
  confidence = 0;
  const int count = usableCount();
  if (classifier_) return classifier_(page, formDataBase_.get(), count, index, confidence);
  int orientation = 1;
  return GetDocumentCategory(&page, formDataBase_.get(), count, &index, &confidence, &orientation);
}

namespace {

// The bound of one page's layout: Cancel or the page's time running out.
struct PageBound {
  const std::function<bool()>* cancelled;
  std::chrono::steady_clock::time_point deadline;
  static int interrupted(void* context) {
    const auto* b = static_cast<const PageBound*>(context);
    return (b->cancelled && *b->cancelled && (*b->cancelled)()) || std::chrono::steady_clock::now() > b->deadline;
  }
};

// Sets the bound on this thread for the life of one page's layout.
class BoundedLayout {
 public:
  explicit BoundedLayout(const std::function<bool()>* cancelled)
      : bound_{cancelled, std::chrono::steady_clock::now() + DsFormDispatchController::kPageTimeLimit} {
    SetThinningInterrupt(&PageBound::interrupted, &bound_);
  }
  ~BoundedLayout() { SetThinningInterrupt(nullptr, nullptr); }
  BoundedLayout(const BoundedLayout&) = delete;
  BoundedLayout& operator=(const BoundedLayout&) = delete;

 private:
  PageBound bound_;
};

}  // namespace

std::unique_ptr<DsFormDispatchController::Measured> DsFormDispatchController::measure(
    const std::string& path, bool forTemplate, const std::function<bool()>* cancelled) {
  auto m = std::make_unique<Measured>();
  fsx::makeFolders(folders_.bwImageFolder);
  const std::string copy = uniqueBWImagePath();
  if (copy.empty()) return m;
  const int converted = DsUtility().convertImageToGrayOrBWTIFF(path, copy, 1);
  if (converted < 0) return m;
  if (converted == 1) m->copyPath = copy;
  const auto page = readBinaryImageData(converted == 1 ? copy : path);
  // A page's copy serves its classification only.
  auto dropCopy = [&] {
    if (!forTemplate && !m->copyPath.empty()) dsRemoveFile(m->copyPath);
    if (!forTemplate) m->copyPath.clear();
  };
  if (!page) {
    dropCopy();
    return m;
  }
  std::optional<BoundedLayout> bounded;
  if (!forTemplate) {
    bounded.emplace(cancelled);
    // A page without a form's ruling is no form: refused before its full
    // layout, which a photograph's patches of ink would make long.
    if (!HasFormStructure(page->bits.data(), page->widthBytes, page->height, page->resolution, kMinLongLines)) {
      dropCopy();
      return m;
    }
  }
  ResetDcFormBuffer(&m->form);
  // The layout file takes this name: the copy's, which no other form holds.
  const std::string name = nameOfForm(copy);
  std::strncpy(m->form.NameOfForm, name.c_str(), sizeof m->form.NameOfForm - 1);
  m->layout =
      GetTableInformationOfForm(page->bits.data(), page->widthBytes, page->height, page->resolution, &m->form) == 1;
  if (m->layout) classify(m->form, m->index, m->confidence);
  dropCopy();
  return m;
}

// ---- Adding templates --------------------------------------------------------------

void DsFormDispatchController::addTemplate() {
  ui::PanelRequest request;
  request.kind = ui::PanelRequest::Kind::open;
  request.multipleSelection = true;
  for (const char* e : {"jpg", "jpeg", "tif", "tiff", "pict", "pcx", "bmp", "png", "pdf"}) {
    request.extensions.push_back(e);
    std::string upper(e);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    request.extensions.push_back(upper);
  }
  const ui::PanelResult result = ui::runPanel(request);
  if (result.ok) addTemplates(result.paths);
}

void DsFormDispatchController::addTemplates(const std::vector<std::string>& paths) {
  if (paths.empty() || templateAdding_) return;
  templateAdding_ = true;
  tellChanged();
  DsProgressSheet::runOrDoNow(
      hooks_.progressSheet ? hooks_.progressSheet() : nullptr, ui::localizedString("Progress.AddingTemplates"),
      [this, paths](const DsProgressSheet::Report& report) {
        addNewTemplate(paths, [&report](std::size_t done, std::size_t total) {
          DsProgress p;
          p.itemsDone = done;
          p.itemsTotal = total;
          return report(p);
        });
      },
      [this](bool) {
        templateAdding_ = false;
        tellChanged();
      });
}

std::vector<std::string> DsFormDispatchController::pagesOf(const std::string& path,
                                                           const std::function<bool(std::size_t, std::size_t)>& go) {
  const std::string ext = lower(fsx::splitExtension(fsx::fileName(path)).second);
  if (ext == "pdf") {
    auto doc = suite::pdf::Document::open(path);
    if (doc && doc->pageCount() == 1) return {path};
    alertOnMainThread("TemplateInvalid");
    return {};
  }
  auto source = fsx::isRegularFile(path) ? imageio::ImageSource::open(path) : nullptr;
  const int count = source ? source->count() : 0;
  if (count == 1) return {path};
  if (count < 1) {
    alertOnMainThread("TemplateInvalid");
    return {};
  }
  // Each page of a multi-page file becomes a template image of its own.
  const auto first = source->properties(0);
  const double dpi = first && first->dpiWidth && *first->dpiWidth > 0 ? *first->dpiWidth : kPointsPerInch;
  const std::string stem = fsx::splitExtension(fsx::fileName(path)).first;
  fsx::makeFolders(folders_.bwImageFolder);
  std::vector<std::string> pages;
  for (int i = 0; i < count; ++i) {
    if (!go(static_cast<std::size_t>(i), static_cast<std::size_t>(count))) {
      for (const std::string& p : pages) dsRemoveFile(p);
      return {};
    }
    auto image = source->image(i);
    if (!image) continue;
    const std::string base = stem + "-Page" + std::to_string(i);
    // Never over another template's page image.
    const std::string out = fsx::firstUnusedPath(
        [&](int c) { return fsx::joinPath(folders_.bwImageFolder, base + (c ? "-" + std::to_string(c) : "") + ".tiff"); });
    imageio::WriteOptions o;
    o.format = "TIFF";
    o.dpiWidth = o.dpiHeight = dpi;
    if (!out.empty() && imageio::writeImage(out, *image, o)) pages.push_back(out);
  }
  return pages;
}

void DsFormDispatchController::addNewTemplate(const std::vector<std::string>& paths,
                                              const std::function<bool(std::size_t, std::size_t)>& go) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!go(i, paths.size())) return;
    for (const std::string& file : pagesOf(paths[i], go)) {
      if (!go(i, paths.size())) return;
      std::unique_ptr<Measured> m = measure(file, true);
      DsMainThread::performAndWait([this, &file, &m] { writeAddedFormAndTemplateData(file, *m); });
    }
  }
}

void DsFormDispatchController::writeAddedFormAndTemplateData(const std::string& path, Measured& m) {
  const char* refusal = nullptr;
  if (!m.layout || formDBSize_ >= DC_FORM_CAPACITY)
    refusal = "TemplateInvalid";
  else if (m.index >= 0 && m.confidence > kDuplicateConfidence)
    refusal = "TemplateExist";
  else if (m.form.TableInfo.HorGpsCnt <= kMinLongLines && m.form.TableInfo.VerGpsCnt <= kMinLongLines)
    refusal = "TemplateInvalid";
  if (refusal) {
    if (!m.copyPath.empty()) dsRemoveFile(m.copyPath);
    if (std::string_view(refusal) != "TemplateExist" || currentTabIndex_ == 2)
      ui::runAlertPanel(" ", refusal, "OK_BUTTON");
    return;
  }
  formDataBase_[formDBSize_] = m.form;  // the lists now belong to the database
  m.form = DC_FORM{};
  ++formDBSize_;

  // The thumbnail, drawn at the size it is shown, as JPEG at screen resolution.
  std::string thumbnail = fsx::joinPath(folders_.thumbnailFolder,
                                        fsx::splitExtension(fsx::fileName(path)).first + "-thumb.jpg");
  const auto made = templateThumbnail(path, kThumbnailWidth, kThumbnailHeight);
  fsx::makeFolders(folders_.thumbnailFolder);
  imageio::WriteOptions o;
  o.format = "JPEG";
  o.dpiWidth = o.dpiHeight = kThumbnailDpi;
  o.quality = kThumbnailQuality;
  o.colour = made && made->grey ? imageio::WriteOptions::Colour::grey : imageio::WriteOptions::Colour::rgb;
  o.fullChroma = true;
  if (!made || !imageio::writeImage(thumbnail, made->picture, o)) thumbnail.clear();

  const DsTemplateInfo t{currentFormName(), path, thumbnail};
  templateArray_.push_back(t);
  currentFormTemplateArray_.push_back(t);
  selectedTemplate_ = static_cast<int>(currentFormTemplateArray_.size()) - 1;
  templateChanged_ = 1;
  if (addOrEditForm_ == 1) {
    addOrEditForm_ = 3;
    formArray_.push_back({tempFormName_, fsx::joinPath(folders_.defaultFormParent, tempFormName_)});
    selectedForm_ = static_cast<int>(formArray_.size()) - 1;
  }
  tellChanged();
}
