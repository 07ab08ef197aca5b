/* Everything the imaging library exports. */
#ifndef LIBS_ZELCORE_ZELCORE_H
#define LIBS_ZELCORE_ZELCORE_H

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxBmp.h"
#include "libs/zelcore/QxExif.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxGeo.h"
#include "libs/zelcore/QxGif.h"
#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/QxPng.h"
#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxQem.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/QxPcx.h"
#include "libs/zelcore/QxPict.h"
#include "libs/zelcore/QxPreview.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxScreen.h"
#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxTiff.h"
#include "libs/zelcore/QxTypes.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/QxFilter.h"
#include "libs/zelcore/QxEffect.h"
#include "libs/zelcore/QxPaint.h"
#include "libs/zelcore/QxZel.h"

#endif
