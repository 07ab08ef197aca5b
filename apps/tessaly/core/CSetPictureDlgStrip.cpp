// The layout window's picture strip: four thumbnails of the print list, the
// selection that follows its picture when the strip scrolls, pictures added
// with the chooser and the selected one removed.
#include "apps/tessaly/core/CSetPictureDlg.h"

#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/CellImage.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/core/qxNavServicesDialogs.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Log.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The strip start of the previous fill.
short nLastIndex = 0;

constexpr ResIDT kAlertCannotOpenPicture = 502;
// Seconds from 1904 (the Finder's dates) to 1970.
constexpr unsigned long kFinderEpochOffset = 2082844800UL;

}  // namespace

// The remembered start is file-wide rather than per window, so it keeps the last value until this
// call or the next fill changes it.
void CSetPictureDlg::ResetStripMemory() { nLastIndex = 0; }

// Fills the strip with the pictures that follow the first start entries: start 2 shows list
// positions 3 to 6. Returns how many slots were filled, or -1, with strip and memory untouched, if
// there is no list or it is shorter than start. A start equal to the count is accepted and empties
// the strip.
short CSetPictureDlg::GetListToArray(unsigned short start) {
  if (!gHandleArray || gHandleArray->GetCount() < start) return -1;
  // Images the thumbnails made for themselves go to the print list, so that
  // they outlive the strip moving on.
  gHandleArray->ResetTo(nLastIndex);
  // The thumbnails still show the previous fill here, so slot i belongs to list position
  // nLastIndex + i + 1. This has to run before the slots are refilled, and it stops at the first
  // slot without a picture or image.
  for (int i = 0; i < kStripSlots; ++i) {
    if (!gHandleArray->Next()) break;
    if (!thumbs_[i]->GetQxImage() || !slots_[i].filled) break;
    QX_ZEL_TAG* image = thumbs_[i]->GetQxImage();
    gHandleArray->SetPreviewImage(image, false);
    thumbs_[i]->SetQxImage(image);  // the print list's alone from now on
  }
  gHandleArray->ResetTo(start);
  stripStart_ = static_cast<short>(start);
  int filled = 0;
  for (; filled < kStripSlots && gHandleArray->Next(); ++filled) {
    StripSlot& slot = slots_[filled];
    slot.listIndex = static_cast<short>(gHandleArray->GetCurrentIndex());
    slot.file = gHandleArray->GetImageFSSpec();
    slot.filled = 1;
    slot.printCount = gHandleArray->GetPrintCount();
    slot.previewImage = gHandleArray->GetPreviewImage();
    thumbs_[filled]->SetFileSpec(&slot.file);
    thumbs_[filled]->SetQxImage(slot.previewImage);
  }
  for (int i = filled; i < kStripSlots; ++i) {
    slots_[i] = StripSlot{};
    thumbs_[i]->SetFileSpec(nullptr);
    thumbs_[i]->SetQxImage(nullptr);
  }
  // Must match what the thumbnails now hold, because the next call uses it to decide which list
  // entries receive their images.
  nLastIndex = static_cast<short>(start);
  return static_cast<short>(filled);
}

void CSetPictureDlg::StripScrolled(std::int32_t value) {
  if (selectedSlot_ >= 0) {
    // Read before the refill below, which overwrites listIndex with the newly shown positions.
    const short picture = slots_[static_cast<std::size_t>(selectedSlot_)].listIndex;
    short slot;
    // The selection stays on its picture while that is in view, otherwise it stops at the nearer
    // end. With value 2 the strip shows 3 to 6: picture 5 gets slot 2, picture 1 slot 0 and
    // picture 9 slot 3.
    if (picture <= value) slot = 0;
    else if (picture > value + kStripSlots) slot = kStripSlots - 1;
    else slot = static_cast<short>(picture - value - 1);
    if (slot < 0 || slot >= kStripSlots) Throw_(err_AssertFailed, "strip slot out of range");
    selectedSlot_ = slot;
    for (int i = 0; i < kStripSlots; ++i) thumbs_[i]->SetSelect(i == slot ? 1 : 0);
  }
  GetListToArray(static_cast<unsigned short>(std::max<std::int32_t>(0, value)));
  RedrawThumbnails();
}

void CSetPictureDlg::SelectThumbnail(void* pane) {
  // A negative slot means that the no-picture icon was selected, which had disabled the options
  // button.
  if (selectedSlot_ < 0) {
    optionsButton_->Enable();
    noPicture_->SetSelect(false);
    noPicture_->Refresh();
  }
  for (int i = 0; i < kStripSlots; ++i) {
    if (thumbs_[i] == pane) {
      selectedSlot_ = static_cast<short>(i);
    } else {
      thumbs_[i]->SetSelect(0);
      thumbs_[i]->Refresh();
    }
  }
}

void CSetPictureDlg::SelectNoPicture(void* pane) {
  for (CPictSelectPane* t : thumbs_) {
    if (t == pane) continue;
    t->SetSelect(0);
    t->Refresh();
  }
  selectedSlot_ = -1;
  optionsButton_->Disable();
}

void CSetPictureDlg::ResetStripBar() {
  // Silenced so that setting the value does not come back as a scroll message; the callers have
  // already refilled the strip from 0.
  stripBar_->StopBroadcasting();
  stripBar_->SetMinValue(0);
  // The value counts the pictures scrolled past, so six pictures give a maximum of 2, where the
  // last four are in view.
  stripBar_->SetMaxValue(static_cast<std::int32_t>((gHandleArray ? gHandleArray->GetCount() : 0) - kStripSlots));
  stripBar_->SetValue(0);
  stripBar_->StartBroadcasting();
}

void CSetPictureDlg::RedrawThumbnails() {
  for (CPictSelectPane* t : thumbs_) t->Refresh();
}

void CSetPictureDlg::AddPictureByChooser() {
  FSSpec chosen{};
  if (qxNavServicesDialogs::AskChooseOneImageFile(chosen)) AddPicture(chosen);
  RedrawThumbnails();
}

void CSetPictureDlg::AddPicture(const FSSpec& file) {
  const auto* program = dynamic_cast<const CTessalyApp*>(LApplication::GetApplication());
  const PictureChecker::Poster* post = program ? &program->WindowThreadPoster() : nullptr;
  if (!post || !*post) {
    AddCheckedPicture(file, CheckPictureWithThumbnail(file.path, SIZE_PREVIEW_PIC));
    return;
  }
  // A large picture takes seconds to open: the window goes on answering, and
  // the picture joins the list when it is ready.
  std::erase_if(readings_, [](const auto& r) { return r->Finished(); });
  // Results are matched by id, since an entry's place in the queue shifts as earlier ones leave.
  const std::uint64_t id = nextAddition_++;
  additions_.push_back({id, file, std::nullopt});
  ShowPrintAvailability();
  readings_.push_back(std::make_unique<PictureChecker>(
      std::vector<std::string>{file.path}, SIZE_PREVIEW_PIC, *post,
      [this, id](std::size_t, CheckedPicture&& checked) { AdditionArrived(id, std::move(checked)); }, [] {}));
}

void CSetPictureDlg::AdditionArrived(std::uint64_t id, CheckedPicture&& checked) {
  for (Addition& a : additions_)
    if (a.id == id) a.checked = std::move(checked);
  // Only the front of the queue may join the list. If A and B were added and B is ready first, B
  // waits in its entry; when A arrives, both join, A first. A picture that failed to open also
  // counts as arrived, so it does not hold up those behind it.
  while (!additions_.empty() && additions_.front().checked) {
    Addition ready = std::move(additions_.front());
    additions_.pop_front();
    AddCheckedPicture(ready.file, std::move(*ready.checked));
  }
  ShowPrintAvailability();
  RedrawThumbnails();
}

void CSetPictureDlg::AddCheckedPicture(const FSSpec& file, CheckedPicture checked) {
  // Without facts the picture could not be opened: the user is alerted and the list stays as it
  // was.
  if (!checked.facts) {
    suite::events::logLine("Tessaly: cannot add " + std::string(file.path) + ": " + checked.problem.reason);
    UModalAlerts::StopAlert(kAlertCannotOpenPicture);
    return;
  }
  FSSpec spec = file;
  PrintObject p{};
  p.fileSpec = spec;
  p.printFuncType = 'p';
  p.effect = kDefaultEffect;
  p.sizeMode = kSizeModeFit;
  p.percentage = kDefaultPercentage;
  p.alignment = kAlignCentre;
  p.printCount = 1;
  p.fileType = TessalyUtil::GetFileType(spec);
  const PictureFacts& facts = *checked.facts;
  // The record holds 16-bit sizes, so a width of 40000 is stored as 32767 instead of wrapping to a
  // negative number.
  p.pixelWidth = static_cast<std::int16_t>(std::min<std::int32_t>(facts.width, INT16_MAX));
  p.pixelHeight = static_cast<std::int16_t>(std::min<std::int32_t>(facts.height, INT16_MAX));
  p.xResolution = static_cast<std::int16_t>(std::min<std::int32_t>(facts.xResolution, INT16_MAX));
  p.yResolution = static_cast<std::int16_t>(std::min<std::int32_t>(facts.yResolution, INT16_MAX));
  TessalyUtil::FindQTFSupported(&p);
  if (p.xResolution <= 0) p.xResolution = kDefaultResolution;
  if (p.yResolution <= 0) p.yResolution = kDefaultResolution;

  Str255 name;
  TessalyUtil::GetFileName(spec, name);
  std::snprintf(p.fileName, sizeof p.fileName, "%s", PP_FromStr255(name).c_str());
  unsigned long seconds = 0;
  // The comparison keeps the unsigned subtraction from wrapping for dates before 1970; those leave
  // the date text empty.
  if (TessalyUtil::GetModifiedTimeInFinder(spec, &seconds) == 0 && seconds >= kFinderEpochOffset) {
    const std::time_t t = static_cast<std::time_t>(seconds - kFinderEpochOffset);
    std::tm date{};
    if (::localtime_r(&t, &date)) {
      char text[32];
      // Month and day are not padded, as in 2004-3-5; a four-digit year needs at most ten
      // characters.
      std::snprintf(text, sizeof text, "%d-%d-%d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
      std::snprintf(p.dateText, sizeof p.dateText, "%.10s", text);
    }
  }
  // The thumbnail (within 180 x 180, in RGB) is the copy decoded to prove
  // the picture.
  if (checked.thumbnail) p.previewImage = RecordOfBitmap(*checked.thumbnail, p.xResolution, p.yResolution);

  gHandleArray->AddPrintObject(&p);
  GetListToArray(0);
  ResetStripBar();
}

short CSetPictureDlg::RemovePicture() {
  // The last remaining picture cannot be removed, and nothing happens without a selection.
  if (!gHandleArray || gHandleArray->GetCount() <= 1 || selectedSlot_ < 0) return 0;
  gHandleArray->RemovePrintObject(slots_[static_cast<std::size_t>(selectedSlot_)].listIndex);
  // The list positions have shifted, so the images are dropped first; otherwise the refill would
  // store them with the wrong pictures.
  for (CPictSelectPane* t : thumbs_) t->SetQxImage(nullptr);
  GetListToArray(0);
  const long count = gHandleArray->GetCount();
  // True when the selected slot has just become empty: with three pictures and slot 2 removed, two
  // remain and the selection moves to slot 1.
  if (count == selectedSlot_ && count <= kStripSlots) {
    selectedSlot_ = static_cast<short>(selectedSlot_ - 1);
    for (int i = 0; i < kStripSlots; ++i) thumbs_[i]->SetSelect(i == selectedSlot_ ? 1 : 0);
  }
  ResetStripBar();
  return 0;
}
