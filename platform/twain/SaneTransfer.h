// Pages of a SANE device handed out the way memory transfers expect: the
// page started on enable and announced as ready, its information, strips of
// whole rows, the next page started when one ends.
#pragma once

#include "platform/twain/Twain.h"

#include <sane/sane.h>

#include <cstdint>
#include <string>
#include <vector>

namespace suite::twain::sane {

// The SANE calls a transfer makes; tests wrap them to fail part-way.
struct Calls {
  SANE_Status (*start)(SANE_Handle);
  SANE_Status (*getParameters)(SANE_Handle, SANE_Parameters*);
  SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*);
  void (*cancel)(SANE_Handle);
};
Calls& calls();

// Asked before the next page of a feeder batch is started: true when the host
// wants the batch to end after the page in hand. A device is then never
// started on a page only to be cancelled at once: cancelling a device whose
// reader has just started is what SANE back-ends that end their reader
// asynchronously handle worst (the reader can be stopped inside the memory
// allocator and the cancel then waits for it for ever).
void setStopRequested(bool (*query)());

class Transfer {
 public:
  Transfer(SANE_Handle handle, std::string device) : h_(handle), device_(std::move(device)) {}
  ~Transfer() { stop(); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  TW_UINT16 enable();
  TW_UINT16 disable();
  TW_UINT16 processEvent(TW_EVENT& event);
  TW_UINT16 setup(TW_SETUPMEMXFER& setup) const;
  TW_UINT16 info(TW_IMAGEINFO& info);
  TW_UINT16 strip(TW_IMAGEMEMXFER& strip);
  TW_UINT16 endXfer(TW_PENDINGXFERS& pending);
  TW_UINT16 reset(TW_PENDINGXFERS& pending);
  TW_UINT16 status(TW_STATUS& status);

 private:
  enum class Start { Page, NoPage, Failed };
  Start startPage();
  void stop();
  TW_UINT16 fail(SANE_Status s);
  // Reads exactly n bytes of the page; false on a short page or an error.
  SANE_Status readExact(uint8_t* out, size_t n);
  // Reads on to the frame's end; EOF when it ended as it should.
  SANE_Status finishFrame();

  SANE_Handle h_;
  std::string device_;
  bool scanning_ = false;   // a batch is started and not cancelled
  bool frameOpen_ = false;  // the current page has not reached EOF
  bool batchOver_ = false;  // the device ended a page badly: no next page
  bool postReady_ = false;
  bool postClose_ = false;
  SANE_Parameters params_{};
  int32_t lines_ = 0;
  double dpi_ = 0;
  bool feeder_ = false;
  bool cancelled_ = false;
  int32_t rowsDone_ = 0;
  std::vector<uint8_t> whole_;  // a page of unknown length, read ahead
  TW_UINT16 condition_ = TWCC_SUCCESS;
};

}  // namespace suite::twain::sane
