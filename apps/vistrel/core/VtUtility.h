// The viewer's small helpers that the shell needs: which files it can show
// and of what kind.
#pragma once

#include <string>

class VtUtility {
 public:
  // Text documents and PDF files by their extension (any case); any other
  // file only when its first picture decodes.
  bool fileIsValide(const std::string& path) const;
  // 1 PDF, 2 image (every extension not listed elsewhere), 3 text document.
  static int fileKind(const std::string& path);
  // The recognition language of the system; English (2) until the shared
  // language table gives the user's first preferred language.
  int currentSystemLanguageID() const;
};
