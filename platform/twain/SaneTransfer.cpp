#include "platform/twain/SaneTransfer.h"

#include "platform/events/Log.h"
#include "platform/twain/SaneOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

namespace suite::twain::sane {

Calls& calls() {
  static Calls table{sane_start, sane_get_parameters, sane_read, sane_cancel};
  return table;
}

namespace {

bool (*gStopRequested)() = nullptr;

// Largest page handed out: 100000 rows and columns, 1 GB of data.
constexpr int64_t kMaxSide = 100000;
constexpr int64_t kMaxBytes = int64_t{1} << 30;
// A strip holds at least this many rows, and narrow rows up to about
// kStripBytes: each strip costs a read of the device and a write of the
// caller, so a lineart page comes in a few strips, not a few hundred.
constexpr uint32_t kMinStripRows = 64;
constexpr uint32_t kStripBytes = 64 * 1024;

uint32_t preferredRows(size_t rowBytes) {
  return std::max<uint32_t>(kMinStripRows, static_cast<uint32_t>(kStripBytes / std::max<size_t>(rowBytes, 1)));
}

TW_UINT16 conditionOf(SANE_Status s) {
  switch (s) {
    case SANE_STATUS_JAMMED:
      return TWCC_PAPERJAM;
    case SANE_STATUS_NO_MEM:
      return TWCC_LOWMEMORY;
    case SANE_STATUS_COVER_OPEN:
      return TWCC_INTERLOCK;
    case SANE_STATUS_DEVICE_BUSY:
      return TWCC_DEVICEBUSY;
    case SANE_STATUS_IO_ERROR:
      return TWCC_OPERATIONERROR;
    default:
      return TWCC_BUMMER;
  }
}

}  // namespace

void setStopRequested(bool (*query)()) { gStopRequested = query; }

TW_UINT16 Transfer::fail(SANE_Status s) {
  condition_ = conditionOf(s);
  events::logLine("scanner " + device_ + ": " + sane_strstatus(s));
  stop();
  return TWRC_FAILURE;
}

void Transfer::stop() {
  // Ends the batch: a device with a feeder stops feeding at sane_cancel, so
  // it is sent only here, never between the pages of one run.
  if (scanning_) calls().cancel(h_);
  scanning_ = false;
  frameOpen_ = false;
  whole_.clear();
}

SANE_Status Transfer::finishFrame() {
  // The page's rows are in; the frame ends with EOF, and only then may the
  // device be started on the next page. Bytes past the announced rows are
  // dropped.
  uint8_t scratch[4096];
  SANE_Status s = SANE_STATUS_GOOD;
  for (int64_t surplus = 0, idle = 0; s == SANE_STATUS_GOOD;) {
    SANE_Int len = 0;
    s = calls().read(h_, scratch, sizeof scratch, &len);
    if (s != SANE_STATUS_GOOD) break;
    surplus += std::max<SANE_Int>(len, 0);
    if (surplus > kMaxBytes || (len == 0 && ++idle > 100000)) s = SANE_STATUS_IO_ERROR;
  }
  frameOpen_ = false;
  return s;
}

SANE_Status Transfer::readExact(uint8_t* out, size_t n) {
  size_t got = 0;
  int idle = 0;
  while (got < n) {
    SANE_Int len = 0;
    const SANE_Int want = static_cast<SANE_Int>(std::min<size_t>(n - got, 1 << 20));
    const SANE_Status s = calls().read(h_, out + got, want, &len);
    if (s != SANE_STATUS_GOOD) return s;
    if (len < 0 || len > want) return SANE_STATUS_IO_ERROR;
    // A device that keeps answering nothing has stopped delivering.
    if (len == 0 && ++idle > 100000) return SANE_STATUS_IO_ERROR;
    got += static_cast<size_t>(len);
  }
  return SANE_STATUS_GOOD;
}

Transfer::Start Transfer::startPage() {
  if (frameOpen_) stop();  // a page left half-read ends the batch
  rowsDone_ = 0;
  whole_.clear();
  // Options may not be read while the device scans: the resolution is read
  // once, when the batch starts.
  if (!scanning_) dpi_ = resolution(h_);
  const SANE_Status s = calls().start(h_);
  if (s == SANE_STATUS_NO_DOCS || s == SANE_STATUS_CANCELLED) {
    batchOver_ = true;  // the feeder is empty: nothing is started again
    return Start::NoPage;
  }
  if (s != SANE_STATUS_GOOD) {
    fail(s);
    return Start::Failed;
  }
  scanning_ = true;
  frameOpen_ = true;
  if (calls().getParameters(h_, &params_) != SANE_STATUS_GOOD ||
      (params_.format != SANE_FRAME_GRAY && params_.format != SANE_FRAME_RGB) || params_.bytes_per_line <= 0 ||
      params_.pixels_per_line <= 0 || params_.pixels_per_line > kMaxSide ||
      (params_.depth != 1 && params_.depth != 8 && params_.depth != 16)) {
    fail(SANE_STATUS_INVAL);
    return Start::Failed;
  }
  lines_ = params_.lines;
  if (lines_ < 0) {
    // Unknown length: read the page whole so the information is exact.
    std::vector<uint8_t> row(static_cast<size_t>(params_.bytes_per_line));
    for (;;) {
      const SANE_Status r = readExact(row.data(), row.size());
      if (r == SANE_STATUS_EOF) {
        frameOpen_ = false;
        break;
      }
      if (r != SANE_STATUS_GOOD) {
        fail(r);
        return Start::Failed;
      }
      if (static_cast<int64_t>(whole_.size() + row.size()) > kMaxBytes) {
        fail(SANE_STATUS_NO_MEM);
        return Start::Failed;
      }
      whole_.insert(whole_.end(), row.begin(), row.end());
    }
    lines_ = static_cast<int32_t>(whole_.size() / row.size());
  }
  if (lines_ <= 0 || lines_ > kMaxSide) {
    fail(SANE_STATUS_INVAL);
    return Start::Failed;
  }
  return Start::Page;
}

TW_UINT16 Transfer::enable() {
  condition_ = TWCC_SUCCESS;
  stop();
  cancelled_ = batchOver_ = false;
  feeder_ = feederSelected(h_);
  postReady_ = postClose_ = false;
  switch (startPage()) {
    case Start::Page:
      postReady_ = true;
      return TWRC_SUCCESS;
    case Start::NoPage:
      postClose_ = true;
      return TWRC_SUCCESS;
    default:
      return TWRC_FAILURE;
  }
}

TW_UINT16 Transfer::disable() {
  stop();
  postReady_ = postClose_ = false;
  return TWRC_SUCCESS;
}

TW_UINT16 Transfer::processEvent(TW_EVENT& event) {
  event.TWMessage = MSG_NULL;
  if (postReady_) {
    postReady_ = false;
    event.TWMessage = MSG_XFERREADY;
    return TWRC_DSEVENT;
  }
  if (postClose_) {
    postClose_ = false;
    event.TWMessage = MSG_CLOSEDSREQ;
    return TWRC_DSEVENT;
  }
  return TWRC_NOTDSEVENT;
}

TW_UINT16 Transfer::setup(TW_SETUPMEMXFER& setup) const {
  const auto row = static_cast<TW_UINT32>(std::max(params_.bytes_per_line, 1));
  setup.MinBufSize = row;
  setup.MaxBufSize = setup.Preferred = row * preferredRows(row);
  return TWRC_SUCCESS;
}

TW_UINT16 Transfer::info(TW_IMAGEINFO& info) {
  if (!scanning_) {
    condition_ = TWCC_SEQERROR;
    return TWRC_FAILURE;
  }
  info = {};
  const auto fix = static_cast<int32_t>(dpi_ * 65536.0 + 0.5);
  info.XResolution = info.YResolution = TW_FIX32{static_cast<TW_INT16>(fix >> 16), static_cast<TW_UINT16>(fix & 0xFFFF)};
  info.ImageWidth = params_.pixels_per_line;
  info.ImageLength = lines_;
  const bool colour = params_.format == SANE_FRAME_RGB;
  info.SamplesPerPixel = colour ? 3 : 1;
  for (int i = 0; i < info.SamplesPerPixel; ++i) info.BitsPerSample[i] = static_cast<TW_INT16>(params_.depth);
  info.BitsPerPixel = static_cast<TW_INT16>(params_.depth * info.SamplesPerPixel);
  info.PixelType = colour ? TWPT_RGB : params_.depth == 1 ? TWPT_BW : TWPT_GRAY;
  return TWRC_SUCCESS;
}

TW_UINT16 Transfer::strip(TW_IMAGEMEMXFER& strip) {
  const auto row = static_cast<size_t>(params_.bytes_per_line);
  if (!scanning_ || rowsDone_ >= lines_) {
    condition_ = TWCC_SEQERROR;
    return TWRC_FAILURE;
  }
  if (!strip.Memory.TheMem || strip.Memory.Length < row) {
    condition_ = TWCC_LOWMEMORY;
    return TWRC_FAILURE;
  }
  // The strip takes the source's preferred rows even from a larger buffer:
  // only that much of the buffer is ever touched (the host's 2 MB buffer
  // held a small page a second time), and the copy out of it stays in the
  // cache.
  const auto rows = static_cast<int32_t>(std::min<size_t>(
      {strip.Memory.Length / row, size_t{preferredRows(row)}, static_cast<size_t>(lines_ - rowsDone_)}));
  auto* out = static_cast<uint8_t*>(strip.Memory.TheMem);
  const size_t bytes = rows * row;
  if (!whole_.empty()) {
    std::memcpy(out, whole_.data() + static_cast<size_t>(rowsDone_) * row, bytes);
  } else if (const SANE_Status s = readExact(out, bytes); s != SANE_STATUS_GOOD) {
    if (s == SANE_STATUS_CANCELLED) {
      stop();
      cancelled_ = true;  // the device stopped the scan: no further page
      return TWRC_CANCEL;
    }
    return fail(s == SANE_STATUS_EOF ? SANE_STATUS_IO_ERROR : s);  // a page shorter than announced
  }
  // SANE's one-bit pages have 1 for black; these strips have 0 for black.
  if (params_.depth == 1)
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(~out[i]);
  strip.Compression = 0;
  strip.BytesPerRow = static_cast<TW_UINT32>(row);
  strip.Columns = static_cast<TW_UINT32>(params_.pixels_per_line);
  strip.Rows = static_cast<TW_UINT32>(rows);
  strip.XOffset = 0;
  strip.YOffset = static_cast<TW_UINT32>(rowsDone_);
  strip.BytesWritten = static_cast<TW_UINT32>(bytes);
  rowsDone_ += rows;
  if (rowsDone_ < lines_) return TWRC_SUCCESS;
  // The page is whole; a device that then reports anything but the frame's
  // end feeds no further page.
  if (frameOpen_ && finishFrame() != SANE_STATUS_EOF) batchOver_ = true;
  return TWRC_XFERDONE;
}

TW_UINT16 Transfer::endXfer(TW_PENDINGXFERS& pending) {
  pending.Count = 0;
  // A page left before its end closes the run: the next one is not started
  // only to be reset at once (cancelling a device's page the moment it starts
  // is what some back-ends handle worst).
  if (scanning_ && rowsDone_ < lines_) batchOver_ = true;
  const bool stopAsked = gStopRequested && gStopRequested();
  if (feeder_ && !cancelled_ && !batchOver_ && !stopAsked && scanning_) {
    switch (startPage()) {
      case Start::Page:
        pending.Count = 1;
        return TWRC_SUCCESS;
      case Start::Failed:
        // The next page could not be started (a jam, an open cover): the
        // pages before it are whole, and the caller learns the condition.
        postClose_ = true;
        return TWRC_FAILURE;
      case Start::NoPage:
        break;
    }
  }
  stop();
  postClose_ = true;  // nothing more: ask to be closed
  return TWRC_SUCCESS;
}

TW_UINT16 Transfer::reset(TW_PENDINGXFERS& pending) {
  pending.Count = 0;
  stop();
  return TWRC_SUCCESS;
}

TW_UINT16 Transfer::status(TW_STATUS& status) {
  status = {condition_, 0};
  condition_ = TWCC_SUCCESS;
  return TWRC_SUCCESS;
}

}  // namespace suite::twain::sane
