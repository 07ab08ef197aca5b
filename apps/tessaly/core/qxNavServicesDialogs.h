// The program's own open-file choosers for pictures, sound and movies: the
// list filtered by the format chosen in the chooser's pop-up (by extension
// for pictures, by file type for sound and movies), invisible (dot) files
// never, folders always; a preview box on the right that shows the one
// selected picture within 100 pixels, from a one-file cache. The entry points
// run the chooser through the panel service, which tests and the program's
// hooks answer from a script.
#pragma once

#include "libs/zelcore/QxTypes.h"
#include "platform/files/MacTypes.h"
#include "platform/powerplant/LArray.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/ui/Panels.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qxNavServicesDialogs {

// Pop-up values of the picture chooser: 1 to 11 the formats of the
// extension table, 12 lists no files, 13 every format.
inline constexpr short kImageFormatNone = 12;
inline constexpr short kImageFormatAll = 13;
// Sound: 1 WAVE, 3 MP3, 5 all; movie: 1 QuickTime, 2 MPEG, 3 AVI, 5 all.
inline constexpr short kMediaFormatAll = 5;
// Longest side of the picture preview.
inline constexpr std::int32_t kPreviewSide = 100;

// The picture format of a file name by its ending (case-insensitive); 0 for
// none of the table's, and for a name that is not ASCII.
short ImageFormatOf(std::string_view name);
// Whether the chooser lists this item under the chosen format.
bool ImageFileFilterProc(const std::string& path, short chosenFormat);
bool AudioFileFilterProc(const std::string& path, short chosenFormat);
bool VideoFileFilterProc(const std::string& path, short chosenFormat);
// A file's type code: its recorded type, else by its extension ("????").
OSType MediaFileType(const std::string& path);

// What one picture chooser keeps from one callback to the next.
struct ImageChooserContext {
  short chosenFormat = kImageFormatAll;
  bool previewFlag = false;
  qd::Rect previewRect{};     // the box on the right of the custom area
  std::string cachedFile;     // the file the cached thumbnail is of
  QX_ZEL_TAG* cachedThumb = nullptr;
  int thumbnailsMade = 0;     // how often a file was read for a preview
  ImageChooserContext() = default;
  ImageChooserContext(const ImageChooserContext&) = delete;
  ImageChooserContext& operator=(const ImageChooserContext&) = delete;
  ~ImageChooserContext();
};

// What the preview box shows: always the framed box (while the preview is
// on); the picture only for exactly one selected file that gives one.
struct ImagePreviewResult {
  bool framed = false;
  QX_ZEL_TAG* picture = nullptr;  // the context's cached thumbnail
  qd::Rect drawn{};               // where it is drawn
};

// The custom area's size and the preview box within it.
void Customize(ImageChooserContext& context, qd::Rect& area);
ImagePreviewResult ImagePreview(ImageChooserContext& context, const std::vector<std::string>& selection);

// What a chooser on screen is asked for; the presenter answers with the
// chosen paths (the panel service's result).
enum class ChooserKind { image, audio, video };
struct ChooserRequest {
  ChooserKind kind = ChooserKind::image;
  bool multipleSelection = false;
};
using ChooserPresenter = std::function<suite::ui::PanelResult(const ChooserRequest&)>;
// The program's own chooser window; without one (and without a script) the
// panel service's open panel is used. Answers the one it replaces.
ChooserPresenter SetChooserPresenter(ChooserPresenter presenter);

// The entry points. Single choosers copy the chosen file into `out` and
// leave it as it was on Cancel; multiple ones append one FSSpec per file.
bool AskChooseOneImageFile(FSSpec& out);
bool AskChooseImageFile(LArray& out);
bool AskChooseOneVideoFile(FSSpec& out);
bool AskChooseVideoFile(LArray& out);
bool AskChooseOneAudioFile(FSSpec& out);

}  // namespace qxNavServicesDialogs
