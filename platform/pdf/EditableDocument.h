// A PDF document held in memory and edited: pages moved, inserted, removed,
// turned and cropped; annotations added, moved, resized, given contents and
// removed, each drawn by an appearance stream of its own so that any reader
// shows it. The current state is written whole (beside the target, then
// renamed), page by page, or drawn through `PageRenderer`.
//
// Coordinates are the page's default user space (points, y upward, the
// page's rotation not applied), as the page's boxes and annotations state
// them. Every operation checks its page index and annotation handle: a call
// on anything that is not there changes nothing and answers false.
#pragma once

#include "platform/pdf/PDF.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace suite::pdf {

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return !(width > 0) || !(height > 0); }
  bool contains(double px, double py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
  // Written out: the file that includes the editing library's headers builds as C++17 under clang.
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};

struct Color {
  double r = 0, g = 0, b = 0;
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color& o) const { return !(*this == o); }
};

// The kinds of annotation the viewer tells apart.
enum class AnnotationKind { circle, square, freeText, text, popup, link, textField, line, markup, other };

// What an annotation says of itself. `id` names it for as long as the
// document is open (it survives page moves and rotations).
struct AnnotationInfo {
  std::int64_t id = 0;
  AnnotationKind kind = AnnotationKind::other;
  std::string subtype;  // the PDF subtype without its slash ("Circle")
  Rect rect;            // normalised; empty when the file's rectangle is broken
  std::string contents; // UTF-8
  std::optional<Color> color;
  double borderWidth = -1;  // -1: no border stated
  std::string uri;          // a link's address (only /URI actions; others are never read)
  std::string fieldValue;   // a text field's value
  bool hasPopupParent = false;  // a pop-up: its note is the annotation it belongs to
};

// A new annotation: the viewer's four kinds.
struct NewAnnotation {
  AnnotationKind kind = AnnotationKind::circle;  // circle, square, freeText or text
  Rect rect;
  Color color;
  double borderWidth = 2;
  std::string contents;
};

class EditableDocument {
 public:
  // Opens a regular file. Encrypted documents (locked), damaged ones and
  // documents without pages are refused with their error.
  static std::unique_ptr<EditableDocument> open(const std::string& path, Error* error = nullptr);
  // The same from bytes in memory (a page written by pageBytes, a fuzzer's input).
  static std::unique_ptr<EditableDocument> fromBytes(const std::string& bytes, Error* error = nullptr);
  ~EditableDocument();
  EditableDocument(const EditableDocument&) = delete;
  EditableDocument& operator=(const EditableDocument&) = delete;

  int pageCount() const;
  bool validPage(int index) const { return index >= 0 && index < pageCount(); }
  // The boxes, made sound: a media box without area is a US Letter page (as
  // readers show it), a crop box is held inside the media box.
  Rect mediaBox(int index) const;
  Rect cropBox(int index) const;
  // 0, 90, 180 or 270; a /Rotate that is no multiple of 90 counts as 0, as
  // readers draw it.
  int rotation(int index) const;
  // Counts every change of the page (its content, boxes, turn or annotations),
  // so a drawing of it is known to be stale; an unknown page answers 0.
  std::uint64_t pageRevision(int index) const;
  // Names the page wherever it moves (0 for a bad index).
  std::int64_t pageKey(int index) const;
  // Counts every change of the document.
  std::uint64_t revision() const { return revision_; }
  // The last change of the page other than an annotation moved whole (its
  // size kept): up to it a drawing must start from the page anew; moves
  // after it can be replayed on a drawing's own copy of the page.
  std::uint64_t pageStructureRevision(int index) const;
  struct AnnotationMove {
    std::string uniqueName;  // the annotation's /NM
    Rect rect;
    std::uint64_t revision;
  };
  // The latest place of each annotation of the page moved after `revision`.
  std::vector<AnnotationMove> movesSince(int index, std::uint64_t revision) const;

  // ---- pages ----
  // The page at `from` put in front of the page that stood at `to` (to may be
  // pageCount(): the end). Answers where it now is, -1 when an index is bad.
  int movePage(int from, int to);
  bool removePage(int index);
  // A copy of page `fromIndex` of `other` inserted at `at` (0..pageCount()).
  bool insertPage(const EditableDocument& other, int fromIndex, int at);
  bool setRotation(int index, int degrees);
  // The crop box set to the area (held inside the media box); false when no
  // area is left.
  bool setCropBox(int index, const Rect& area);

  // ---- annotations ----
  std::vector<AnnotationInfo> annotations(int page) const;
  std::optional<AnnotationInfo> annotation(int page, std::int64_t id) const;
  // The page an annotation lies on, -1 when none holds it.
  int pageOfAnnotation(std::int64_t id) const;
  // Adds one of the viewer's kinds with its appearance; a note (text) gets
  // its closed pop-up. Answers the new id, 0 when it could not be added.
  std::int64_t addAnnotation(int page, const NewAnnotation& spec);
  bool setAnnotationRect(int page, std::int64_t id, const Rect& rect);
  bool setContents(int page, std::int64_t id, const std::string& contents);
  // A link's address as a URI action (the old action is dropped).
  bool setLinkURI(int page, std::int64_t id, const std::string& uri);
  bool setFieldValue(int page, std::int64_t id, const std::string& value);
  // A line's ends, in user space.
  bool setLineEnds(int page, std::int64_t id, double x1, double y1, double x2, double y2);
  // A text-markup annotation's quadrilateral points (x1 y1 … x4 y4).
  bool setQuadPoints(int page, std::int64_t id, const std::vector<double>& points);
  // Removes it, with its pop-up when it has one.
  bool removeAnnotation(int page, std::int64_t id);

  // ---- writing ----
  // The whole document (or one page with its annotations) to `dest`, written
  // beside it and renamed over it only when complete and sound.
  bool write(const std::string& dest, Error* error = nullptr) const;
  bool writePage(int index, const std::string& dest, Error* error = nullptr) const;
  // The same as bytes in memory (empty on failure).
  std::string bytes(Error* error = nullptr) const;
  std::string pageBytes(int index, Error* error = nullptr) const;

 private:
  struct Impl;
  explicit EditableDocument(std::unique_ptr<Impl> impl);
  void touch(int page, bool structural = true);
  std::unique_ptr<Impl> impl_;
  std::uint64_t revision_ = 1;
};

// Draws the current state of an EditableDocument's pages through poppler.
// Each page is kept as a one-page document until it changes, so a change on
// one page never makes the others be read again.
class PageRenderer {
 public:
  explicit PageRenderer(const EditableDocument& document);
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  // The page drawn on white at `scale` pixels per point, turned as shown;
  // annotations drawn when asked. Fails for a bad index or a size beyond
  // kMaxRenderPixels.
  std::optional<Bitmap> render(int index, double scale, bool withAnnotations = true, Error* error = nullptr);
  // Only the part (x, y, width, height in pixels of the whole drawing, from
  // its top left) of the same drawing: a page zoomed far is drawn where it
  // is seen. The part is held inside the drawing.
  std::optional<Bitmap> renderPart(int index, double scale, int x, int y, int width, int height,
                                   bool withAnnotations = true, Error* error = nullptr);
  // The page's text, UTF-8, in reading order.
  std::optional<std::string> text(int index, Error* error = nullptr);
  // Forgets what is kept (a document opened anew).
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace suite::pdf
