// A SANE device's options as the manager's capabilities: pixel types from
// "mode" and "depth", resolutions, the enhancement ranges a device has,
// feeder and duplex from "source", and the image layout from the scan area.
#pragma once

#include "platform/twain/Twain.h"

#include <sane/sane.h>

namespace suite::twain::sane {

// MSG_GET: a container the caller frees with free(); a capability the device
// lacks fails.
TW_UINT16 answer(SANE_Handle h, TW_CAPABILITY& cap);
// MSG_SET with a one-value container.
TW_UINT16 set(SANE_Handle h, const TW_CAPABILITY& cap);
// DAT_IMAGELAYOUT: the frame in inches from and to tl-x/tl-y/br-x/br-y.
TW_UINT16 layout(SANE_Handle h, TW_UINT16 msg, TW_IMAGELAYOUT& l);

// Whether the device's current source is a feeder; its resolution in dpi.
bool feederSelected(SANE_Handle h);
double resolution(SANE_Handle h);

}  // namespace suite::twain::sane
