// The printed-sheet proof shared by the PDF and the queue tests: four
// solid-colour pictures, two copies each, on A4 2 x 2 with crop marks,
// captions and a title, and the checks of the rendered first page.
#pragma once

#include "apps/tessaly/core/print/PrintingManager.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"

#include <QApplication>

#include <string>

namespace tessaly::test {

// A test that prints through Qt: an application, the class registry and the
// Qt printing manager installed.
class QtPrintTest : public TessalyTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  QtPrintingManager manager;
};

// Prints the four pictures (written under `pictureDir`) twice on A4 2 x 2
// with the title "Holiday", the print dialog answered by `answer`.
bool printFourPicturesTwice(const std::string& pictureDir, const PrintAnswer& answer);

// Checks the job's PDF: two pages; on the first, rendered at 300 dpi into
// `scratch`, each block within 0.5 mm of the layout for a printer whose
// imageable area lies at `paper` (points from the imageable area), eight
// crop marks a cell, each caption on its base line, the title centred.
void expectFourPictureSheet(const std::string& pdf, const PMRect& paper, const std::string& scratch);

}  // namespace tessaly::test
