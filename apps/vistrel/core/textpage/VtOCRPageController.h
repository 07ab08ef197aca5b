// The text page: a recognition result, or a text document the user opened,
// shown as editable rich text. It loads a file into its view (RTF and RTFD
// by the reader of our own, HTML by the toolkit, Word documents through the
// word processor, anything else as plain text), saves the edited text back
// under the type its extension names, and saves it as another type.
//
// A save that fails, or one asked for with an extension outside the text
// document table, is told to the user; the file on disk stays as it was.
#pragma once

#include "apps/vistrel/core/textpage/VtOCRView.h"

#include <optional>
#include <string>

// The types a text document is written as, by its extension ("htm" is HTML).
enum class VtTextDocumentType { rtf, rtfd, html, doc, wordXML, txt, webArchive };

class VtOCRPageController {
 public:
  // Files larger than this are not read into the page.
  static constexpr long long kMaxTextFileBytes = 256LL * 1024 * 1024;
  // The RTF text inside a package (RTFD).
  static constexpr const char* kPackageTextName = "TXT.rtf";
  // The formats of saveAsOtherFormat.
  enum Format : int { pdf = 0, rtf = 1, html = 2, doc = 3, xml = 4, txt = 5, rtfd = 6, webarchive = 7 };

  explicit VtOCRPageController(VtOCRView* view = nullptr) : vtOCRView_(view) {}
  void setVtOCRView(VtOCRView* view) { vtOCRView_ = view; }
  VtOCRView* vtOCRView() const { return vtOCRView_; }

  const std::string& vtCurrentFilePath() const { return vtCurrentFilePath_; }
  // The extension of the file shown.
  std::string currentFileType() const;

  // Shows the file. False when it cannot be read: the view then holds one
  // empty paragraph and lastError() says why; the path is still the current one.
  bool loadTextFile(const std::string& path);
  // Writes the text to the path (none: the current file), symbolic links
  // resolved, as the type its extension names; an existing file is replaced
  // safely. 1 when written, -1 when not (the user is told).
  int saveTextFile(const std::optional<std::string>& path = std::nullopt);
  // The path without extension gets the format's extension (others: none).
  // PDF is written without a question; another existing file only after the
  // user chose to replace it (0 when they did not).
  int saveAsOtherFormat(const std::string& path, int formatType);

  static std::optional<VtTextDocumentType> documentTypeForPath(const std::string& path);
  static std::string extensionOfFormat(int formatType);
  const std::string& lastError() const { return lastError_; }

 private:
  bool readInto(const std::string& path);
  // Writes the shown text as `type` into `file`, which becomes `target`
  // once whole (a web archive names its page by that final place).
  bool writeDocument(const std::string& file, const std::string& target, VtTextDocumentType type);
  bool writeThroughWordProcessor(const std::string& target, const std::string& kind);
  void tellSaveFailed(const std::string& path, const char* messageKey);

  VtOCRView* vtOCRView_ = nullptr;
  std::string vtCurrentFilePath_;
  std::string lastError_;
};
