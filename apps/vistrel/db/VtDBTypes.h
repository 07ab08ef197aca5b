// Plain values the viewer database writes and reads: colours, fonts, frames
// and line points, free of any toolkit so that every program that opens the
// database (viewer, main application, importer) can link it.
#pragma once

#include <string>

struct VtColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1.0;
  bool operator==(const VtColor&) const = default;
};

// A font by name and point size.
struct VtFont {
  std::string name;
  double size = 0;
  bool operator==(const VtFont&) const = default;
};

struct VtRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const VtRect&) const = default;
};

struct VtSize {
  double width = 0;
  double height = 0;
  bool operator==(const VtSize&) const = default;
};

struct VtPoint {
  float x = 0;
  float y = 0;
  bool operator==(const VtPoint&) const = default;
};

// Annotation kinds as stored in AnnotationTable.AnnoType.
enum VtAnnoType : int {
  kVtAnnoFreehandLine = 1,
  kVtAnnoStraightLine = 2,
  kVtAnnoHighlighter = 3,
  kVtAnnoStamp = 4,
  kVtAnnoText = 5,
  kVtAnnoStickyNote = 6,
};
