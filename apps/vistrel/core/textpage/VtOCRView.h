// What the text page's controller asks of its text view on screen: the rich
// text in and out, HTML as the toolkit reads and writes it, printing into a
// PDF file, and the view's own undo history (apart from the window's and
// the image canvas's). Headless tests give a view of their own.
#pragma once

#include "apps/vistrel/core/textpage/VtRichText.h"

#include <string>

class VtOCRView {
 public:
  virtual ~VtOCRView() = default;
  // Replaces the text; the undo history starts empty.
  virtual void setRichText(const VtRichText& text) = 0;
  virtual VtRichText richText() const = 0;
  // HTML as the toolkit reads it (scripts are never run); relative
  // references are taken from `baseFolder`. The undo history starts empty.
  virtual void setHtml(const std::string& html, const std::string& baseFolder) = 0;
  virtual std::string html() const = 0;
  // Lays the text out on pages of kPageWidth × kPageHeight points, the text's
  // width fitted to the page, and writes them into a PDF file.
  static constexpr double kPageWidth = 595;
  static constexpr double kPageHeight = 770;
  virtual bool printToPDF(const std::string& path) = 0;
  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;
  virtual void removeAllUndoActions() = 0;
};
