// The drawing helpers on Qt: paths of DsNiceScaling as painter paths,
// scaled copies of pictures (fitted into or covering a box), and a text
// measurer for the shortening routine.
//
// Rectangles from the helpers have y upwards; these functions turn them
// into the image's rows (y downwards) themselves.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"
#include "libs/nicescaling/DsNiceScaling.h"
#include "libs/texttruncation/DsTextTruncation.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>

// The path in a drawing area `height` high (y flipped); 0 keeps y as it is.
QPainterPath dsPainterPath(const DsPath& path, double height = 0);

// A new image of exactly the box's size with the picture fitted into it,
// centred, never enlarged; `framed`: a white ground under the picture and a
// black frame around the picture only. A picture or box without area gives
// a clear image (or a null one when the box has no area).
QImage scaledImageToFitSize(const QImage& picture, DsSize box,
                            Qt::TransformationMode interpolation = Qt::SmoothTransformation, bool framed = false);
// A new image of the box's size covered by the picture scaled to the box's
// height, placed by `alignment`; `framed`: a black frame around the result.
QImage scaledImageToCoverSize(const QImage& picture, DsSize box,
                              Qt::TransformationMode interpolation = Qt::SmoothTransformation, bool framed = false,
                              int alignment = DsImageAlignCenter);

// The width of texts drawn in `font`.
DsTextMeasurer dsTextMeasurer(const QFont& font);

// A thumbnail as a Qt image sharing its pixels (alive while `image` is).
// A picture whose pixels do not match its size, or of an absurd size, gives
// the null image: thumbnails come from files.
QImage dsImageToQImage(const DsImagePtr& image);
