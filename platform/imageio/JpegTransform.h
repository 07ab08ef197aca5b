// Turning or mirroring a JPEG without decoding and encoding it again: the
// compressed blocks are rearranged (libjpeg-turbo's lossless transform), so
// the picture loses nothing and keeps its markers (Exif, profiles).
#pragma once

#include "platform/imageio/ImageIO.h"

#include <optional>
#include <string>

namespace suite::imageio {

// The eight ways a picture can be turned by quarters or mirrored.
enum class Dihedral { none, flipH, flipV, transpose, transverse, rotate90, rotate180, rotate270 };

// Which of them makes `to` from `from`, pixel for pixel on a sample of
// points; nothing when none does.
std::optional<Dihedral> dihedralBetween(const Bitmap& from, const Bitmap& to);

// Writes the JPEG at `source`, transformed, to `target`. False (nothing
// written) when the file is not a JPEG the transform takes whole: a picture
// whose sides are not whole blocks would lose its edge.
bool transformJpegLosslessly(const std::string& source, const std::string& target, Dihedral op);

}  // namespace suite::imageio
