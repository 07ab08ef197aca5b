// Whether the viewer keeps annotations for a file or one of its pages, asked
// of the viewer database VtDataBase.db through the viewer's own database
// operations. The file is opened for a question only when it exists (never
// made here) and closed at the next question or when the judge goes; the
// library database's connection is the current one again after each.
#pragma once

#include "apps/dossimo/core/DsAnnotationJudge.h"

#include <chrono>
#include <memory>
#include <string>

class VtDBManager;

class DsAnnoJudgementController : public DsAnnotationJudge {
 public:
  // How long a question waits while another program writes the file.
  static constexpr std::chrono::milliseconds kBusyWait{10000};

  // `vtDataBaseFile` defaults to the viewer database of DsEnvironment.
  explicit DsAnnoJudgementController(std::string vtDataBaseFile = {});
  ~DsAnnoJudgementController() override;

  bool isImageFileHasAnnotations(const std::string& path, int atPageIndex) override;
  bool isTIFFImageFileHasAnnotations(const std::string& path) override;

  // Installs the maker of these judges as the program's (at launch).
  static void install();

 private:
  // The viewer database opened afresh for a question; null when there is none.
  VtDBManager* open();
  std::string file_;
  std::unique_ptr<VtDBManager> vtImageDataBase_;
};
