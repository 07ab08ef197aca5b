// The suite's event bus in one include: descriptors, events, sending,
// serving a signature, the plain main loop and the runtime folder.
#pragma once

#include "platform/events/AppleEvent.h"
#include "platform/events/Descriptor.h"
#include "platform/events/EventServer.h"
#include "platform/events/Log.h"
#include "platform/events/RunLoop.h"
#include "platform/events/Runtime.h"
#include "platform/events/Send.h"
