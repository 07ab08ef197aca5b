// Whether the viewer keeps annotations for a file, as its database says. The
// owner of the viewer database installs how a judge is made; each question
// gets a fresh judge, which opens that database for the question and closes it
// when it goes. Until a maker is installed every answer is NO.
//
// Main thread only: a judge switches the record layer's current database.
#pragma once

#include <functional>
#include <memory>
#include <string>

class DsAnnotationJudge {
 public:
  virtual ~DsAnnotationJudge() = default;
  // Annotations on one page (0-based) of the file.
  virtual bool isImageFileHasAnnotations(const std::string& path, int atPageIndex) = 0;
  // Annotations on any page of the file.
  virtual bool isTIFFImageFileHasAnnotations(const std::string& path) = 0;

  using Maker = std::function<std::unique_ptr<DsAnnotationJudge>()>;
  // Installs the maker (an empty one removes it); answers the previous one.
  static Maker setJudgeMaker(Maker maker);
  // A new judge, or nothing when no maker is installed.
  static std::unique_ptr<DsAnnotationJudge> makeJudge();

  // One question each, asked of a fresh judge; NO without one.
  static bool imageFileHasAnnotations(const std::string& path, int atPageIndex);
  static bool tiffImageFileHasAnnotations(const std::string& path);
};
