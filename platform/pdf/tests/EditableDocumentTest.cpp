/*
 * Edits small PDF files in a sandbox folder and judges the results mostly from outside the editor:
 * by reading them back, by poppler's view of them, by drawn pixels and by the qpdf tool's check.
 * The fixture builds a document from page descriptions, and PageRenderer supplies the text and
 * drawings that are compared. Some tests rely on the order of their steps, since page indexes
 * shift after a removal and a kept drawing must exist before a move can be replayed on it. The
 * later tests cover refused files, odd pages and failed writes. The qpdf program is expected at
 * /usr/bin/qpdf.
 */
#include "platform/pdf/EditableDocument.h"
#include "platform/pdf/tests/PagePdf.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <cctype>
#include <cmath>

namespace pdf = suite::pdf;
using pdf::test::pagePdf;
using pdf::test::TestPage;
using suite::test::readAll;
using suite::test::runProgram;

namespace {

// The text read from a page may carry white space around the words. The casts matter because
// std::isspace is undefined for negative char values.
std::string trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
  return s;
}

// Shared helpers; the files they write go to the sandbox.
class EditableDocumentTest : public suite::test::SandboxTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // Callers therefore assert the pointer themselves before using it.
  std::unique_ptr<pdf::EditableDocument> open(const std::vector<TestPage>& pages) {
    pdf::Error error;
    auto doc = pdf::EditableDocument::open(sandbox.write("in.pdf", pagePdf(pages)), &error);
    EXPECT_TRUE(doc) << error.message;
    return doc;
  }
  std::vector<std::string> texts(pdf::EditableDocument& doc) {
    pdf::PageRenderer renderer(doc);
    std::vector<std::string> out;
    // A page whose text cannot be read becomes "?", so the list keeps its length and the
    // comparison shows which page failed.
    for (int i = 0; i < doc.pageCount(); ++i) out.push_back(trimmed(renderer.text(i).value_or("?")));
    return out;
  }
  // What qpdf's own check says of a written file (0: sound).
  int qpdfCheck(const std::string& path) { return runProgram("/usr/bin/qpdf", {"--check", path}).exitCode; }
};

// The target index counts the pages as they stand before the move, and the answer is where the
// page ends up, or -1 when refused. Moving 0 to 2 puts A in front of C, which gives B, A, C, D and
// the answer 1.
TEST_F(EditableDocumentTest, APageMovesInFrontOfThePageAtItsNewIndex) {
  struct Case {
    int from, to, answer;
    std::vector<std::string> order;
  } cases[] = {
      {0, 2, 1, {"A", "B", "C", "D"}},  // order filled below
      {2, 0, 0, {}},
      {1, 1, 1, {}},
      {1, 2, 1, {}},
      {0, 4, 3, {}},
      {-1, 0, -1, {}},
      {0, 5, -1, {}},
      {4, 0, -1, {}},
  };
  // Targets 1 and 2 both leave page 1 where it is, being the gaps on either side of it. Target 4,
  // the page count, means the end.
  cases[0].order = {"B", "A", "C", "D"};
  cases[1].order = {"C", "A", "B", "D"};
  cases[2].order = {"A", "B", "C", "D"};
  cases[3].order = {"A", "B", "C", "D"};
  cases[4].order = {"B", "C", "D", "A"};
  // The last three cases have an index out of range, and the order must stay untouched.
  for (int i = 5; i < 8; ++i) cases[i].order = {"A", "B", "C", "D"};
  for (const Case& c : cases) {
    // A new document for each case, so that moves do not add up.
    auto doc = open({{"A"}, {"B"}, {"C"}, {"D"}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->movePage(c.from, c.to), c.answer) << c.from << "->" << c.to;
    EXPECT_EQ(texts(*doc), c.order) << c.from << "->" << c.to;
  }
}

TEST_F(EditableDocumentTest, TurnsCropsAndPagesAreWrittenAndReadBack) {
  auto doc = open({{"Alpha"}, {"Beta", 400, 250}, {"Gamma"}});
  ASSERT_TRUE(doc);
  // A negative quarter turn is accepted; 45 below is not a quarter turn, and page 3 does not exist
  // among three pages.
  EXPECT_TRUE(doc->setRotation(0, -90));
  EXPECT_TRUE(doc->setRotation(1, 180));
  EXPECT_FALSE(doc->setRotation(2, 45));
  EXPECT_FALSE(doc->setRotation(3, 90));
  // Taken after page 0 was turned, so the later comparison sees the effect of the crop on page 2
  // alone.
  const std::uint64_t before0 = doc->pageRevision(0);
  EXPECT_TRUE(doc->setCropBox(2, {10, 80, 150, 60.5}));
  EXPECT_EQ(doc->pageRevision(0), before0) << "a change on one page leaves the others' drawings valid";
  EXPECT_FALSE(doc->setCropBox(2, {500, 500, 10, 10})) << "outside the page";
  EXPECT_FALSE(doc->setCropBox(9, {0, 0, 10, 10}));
  // Cropping beyond the page keeps what lies on it.
  EXPECT_TRUE(doc->setCropBox(0, {-10, -10, 100, 1000}));
  // The box asked for spans -10 to 90 across and -10 to 990 up; cut to the page, 0 to 90 and 0 to
  // 200 remain.
  EXPECT_EQ(doc->cropBox(0), (pdf::Rect{0, 0, 90, 200}));
  // Beta and Gamma become pages 0 and 1 from here on, which the indexes after reading back rely
  // on.
  EXPECT_TRUE(doc->removePage(0));
  EXPECT_FALSE(doc->removePage(5));

  const std::string out = sandbox.path("out.pdf");
  pdf::Error error;
  ASSERT_TRUE(doc->write(out, &error)) << error.message;
  EXPECT_EQ(qpdfCheck(out), 0);
  auto back = pdf::EditableDocument::open(out);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->pageCount(), 2);
  EXPECT_EQ(back->rotation(0), 180);
  EXPECT_EQ(back->mediaBox(0), (pdf::Rect{0, 0, 400, 250}));
  EXPECT_EQ(back->cropBox(1), (pdf::Rect{10, 80, 150, 60.5}));
  EXPECT_EQ(texts(*back), (std::vector<std::string>{"Beta", "Gamma"}));
  // A drawing covers only the crop box, turned as the page is.
  pdf::PageRenderer renderer(*back);
  // A half turn keeps the sides in place, so 400 by 250 points at half scale give 200 by 125
  // pixels.
  auto turned = renderer.render(0, 0.5);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->width, 200);
  EXPECT_EQ(turned->height, 125);
  // The crop box of 150 by 60.5 points doubled is 300 by 121; the media box would give another
  // size.
  auto cropped = renderer.render(1, 2.0);
  ASSERT_TRUE(cropped);
  EXPECT_EQ(cropped->width, 300);
  EXPECT_EQ(cropped->height, 121);

  // One page taken out, on its own.
  ASSERT_TRUE(back->writePage(1, sandbox.path("one.pdf"), &error)) << error.message;
  EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--show-npages", sandbox.path("one.pdf")}).out, "1\n");
  EXPECT_EQ(qpdfCheck(sandbox.path("one.pdf")), 0);
}

TEST_F(EditableDocumentTest, TheViewersAnnotationsAreRealAnnotationsOtherReadersShow) {
  auto doc = open({{"Alpha", 400, 300}, {"Beta"}});
  ASSERT_TRUE(doc);
  const pdf::Rect circleRect{100, 80, 150, 90};
  const auto circle = doc->addAnnotation(0, {pdf::AnnotationKind::circle, circleRect, {1, 0, 0}, 2, ""});
  const auto square = doc->addAnnotation(0, {pdf::AnnotationKind::square, {10, 10, 30, 30}, {0, 0, 0}, 2, ""});
  const auto free = doc->addAnnotation(0, {pdf::AnnotationKind::freeText, {20, 200, 200, 80}, {1, 1, 0}, 0,
                                           "Double-click here to edit text."});
  const auto note = doc->addAnnotation(0, {pdf::AnnotationKind::text, {300, 250, 23, 23}, {1, 1, 0}, 0, "Ann Example\n"});
  // Zero is the answer of a refused addition, so a valid id is never 0.
  ASSERT_NE(circle, 0);
  ASSERT_NE(square, 0);
  ASSERT_NE(free, 0);
  ASSERT_NE(note, 0);
  // Refused in turn for a page that does not exist, a rectangle without width, and a kind that
  // cannot be added this way.
  EXPECT_EQ(doc->addAnnotation(7, {pdf::AnnotationKind::circle, circleRect, {1, 0, 0}, 2, ""}), 0);
  EXPECT_EQ(doc->addAnnotation(0, {pdf::AnnotationKind::circle, {0, 0, 0, 5}, {1, 0, 0}, 2, ""}), 0);
  EXPECT_EQ(doc->addAnnotation(0, {pdf::AnnotationKind::link, circleRect, {1, 0, 0}, 2, ""}), 0);
  // The note has its pop-up; both lie on page 0.
  auto list = doc->annotations(0);
  // Four were added, and the note brought a pop-up as the fifth, listed last.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[4].kind, pdf::AnnotationKind::popup);
  EXPECT_EQ(doc->pageOfAnnotation(note), 0);
  // Moved, resized, given text; the square goes.
  EXPECT_TRUE(doc->setAnnotationRect(0, circle, {130, 60, 150, 90}));
  // Parentheses and the backslash have a meaning of their own in PDF strings and é is not ASCII,
  // so this text shows that the contents are encoded properly.
  EXPECT_TRUE(doc->setContents(0, free, "Hello (world) \\ é"));
  EXPECT_TRUE(doc->removeAnnotation(0, square));
  // The id is gone after the first removal, so a second one must report failure.
  EXPECT_FALSE(doc->removeAnnotation(0, square));
  EXPECT_FALSE(doc->setAnnotationRect(1, circle, {0, 0, 5, 5})) << "not on that page";
  EXPECT_FALSE(doc->setContents(0, 12345, "x"));

  const std::string out = sandbox.path("annotated.pdf");
  pdf::Error error;
  ASSERT_TRUE(doc->writePage(0, out, &error)) << error.message;
  EXPECT_EQ(qpdfCheck(out), 0);
  auto poppler = Poppler::Document::load(QString::fromStdString(out));
  ASSERT_TRUE(poppler);
  auto page = poppler->page(0);
  ASSERT_TRUE(page);
  int circles = 0, texts = 0, frees = 0, squares = 0;
  for (auto& a : page->annotations()) {
    // Poppler gives boundaries as shares of the page, y downward.
    const QRectF b = a->boundary();
    if (a->subType() == Poppler::Annotation::AGeom) {
      // The subtype checked just before is what makes this downcast valid.
      auto* g = static_cast<Poppler::GeomAnnotation*>(a.get());
      if (g->geomType() == Poppler::GeomAnnotation::InscribedSquare) ++squares;
      if (g->geomType() != Poppler::GeomAnnotation::InscribedCircle) continue;
      ++circles;
      EXPECT_EQ(a->style().color(), QColor(255, 0, 0));
      EXPECT_NEAR(b.left() * 400, 130, 1);
      // Poppler's bottom edge is a share measured from the top, so one minus it, times the page
      // height of 300, gives the lower edge in page points, 60.
      EXPECT_NEAR((1 - b.bottom()) * 300, 60, 1);
      EXPECT_NEAR(b.width() * 400, 150, 1);
      EXPECT_NEAR(b.height() * 300, 90, 1);
    }
    if (a->subType() == Poppler::Annotation::AText) {
      auto* t = static_cast<Poppler::TextAnnotation*>(a.get());
      // Free text and notes share one poppler subtype; the in-place kind is the free text, the
      // other the note.
      if (t->textType() == Poppler::TextAnnotation::InPlace) {
        ++frees;
        EXPECT_EQ(a->contents(), QString::fromUtf8("Hello (world) \\ é"));
      } else {
        ++texts;
        EXPECT_EQ(a->contents(), "Ann Example\n");
        EXPECT_NEAR(b.width() * 400, 23, 0.5);
      }
    }
  }
  EXPECT_EQ(circles, 1);
  // The removed square must be absent from the written file, not just from the editor's list.
  EXPECT_EQ(squares, 0);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(frees, 1);

  // The drawing shows red along the ellipse's side (its leftmost point), white inside it.
  pdf::PageRenderer renderer(*doc);
  auto bitmap = renderer.render(0, 1.0);
  ASSERT_TRUE(bitmap);
  // Page points count upward and rows downward, and a row has 400 pixels. Point 131, 105 is
  // therefore row 195, column 131.
  auto at = [&](double x, double y) {
    return bitmap->pixels[static_cast<std::size_t>(std::lround(300 - y)) * 400 + static_cast<std::size_t>(std::lround(x))];
  };
  // The circle was moved to 130, 60 with 150 by 90, so its leftmost point is at 130, 105. One
  // point further in lies on the 2-point stroke.
  const std::uint32_t left = at(131, 105);
  // Bounds instead of exact values leave room for antialiasing at the edge.
  EXPECT_GT((left >> 16) & 255, 200u);
  EXPECT_LT((left >> 8) & 255, 80u);
  // Point 205, 120 is inside the ellipse, which is stroked but not filled.
  EXPECT_EQ(at(205, 120) & 0xffffff, 0xffffffu);
  // Without annotations the side is white.
  auto bare = renderer.render(0, 1.0, false);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->pixels[static_cast<std::size_t>(300 - 105) * 400 + 131] & 0xffffff, 0xffffffu);
}

// A move that keeps the size is drawn on the page poppler already holds; the
// drawing equals one made from the page anew, for every turn.
TEST_F(EditableDocumentTest, AMovedAnnotationIsDrawnAsFromThePageAnew) {
  for (const char* turn : {"0", "90", "180", "270"}) {
    auto doc = open({{"Alpha", 300, 200, turn}});
    ASSERT_TRUE(doc);
    const auto id = doc->addAnnotation(0, {pdf::AnnotationKind::circle, {40, 30, 90, 60}, {1, 0, 0}, 2, ""});
    pdf::PageRenderer kept(*doc);
    // This first drawing makes the renderer keep a copy; without it the later one would read the
    // page anew and replay nothing.
    ASSERT_TRUE(kept.render(0, 1.0));
    const auto structure = doc->pageStructureRevision(0);
    // The rectangle goes to 70, 50, then 100, 70, then 130, 90, with its size unchanged and still
    // inside the page of 300 by 200.
    for (int step = 1; step <= 3; ++step)
      ASSERT_TRUE(doc->setAnnotationRect(0, id, {40.0 + 30 * step, 30.0 + 20 * step, 90, 60}));
    EXPECT_EQ(doc->pageStructureRevision(0), structure) << turn;
    // Three moves of one annotation are reported as one entry.
    ASSERT_EQ(doc->movesSince(0, 0).size(), 1u);
    auto replayed = kept.render(0, 1.0);
    // A second renderer has no kept pages, so it has to read the page with the move already in it.
    pdf::PageRenderer fresh(*doc);
    auto anew = fresh.render(0, 1.0);
    ASSERT_TRUE(replayed && anew);
    ASSERT_EQ(replayed->width, anew->width);
    int differing = 0;
    // A pixel counts once if its red, green or blue differs by more than 60; alpha is not
    // compared. Small differences from antialiasing are thus let through.
    for (std::size_t i = 0; i < anew->pixels.size(); ++i) {
      const std::uint32_t a = replayed->pixels[i], b = anew->pixels[i];
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 60) {
          ++differing;
          break;
        }
    }
    EXPECT_LT(differing, 20) << "turned " << turn;
    // A resize is a change of the page's structure.
    ASSERT_TRUE(doc->setAnnotationRect(0, id, {10, 10, 50, 50}));
    // The higher structure revision is what makes a renderer give up replaying and read the page
    // again.
    EXPECT_GT(doc->pageStructureRevision(0), structure) << turn;
  }
}

// A page zoomed far is drawn only where it is seen: the part equals the same
// place of the whole drawing, and parts of drawings too large to make whole
// are drawn.
TEST_F(EditableDocumentTest, PartsOfAPageAreDrawnAsTheWholeDrawingShowsThem) {
  // The page is turned so that a mix-up of width and height would show: 300 by 200 points at scale
  // 2 are drawn 400 wide and 600 high.
  auto doc = open({{"Alpha", 300, 200, "90"}});
  ASSERT_TRUE(doc);
  doc->addAnnotation(0, {pdf::AnnotationKind::circle, {40, 30, 90, 60}, {1, 0, 0}, 2, ""});
  pdf::PageRenderer renderer(*doc);
  auto whole = renderer.render(0, 2.0);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->width, 400);
  ASSERT_EQ(whole->height, 600);
  // Position and size are in pixels of the scaled drawing, not in page points.
  auto part = renderer.renderPart(0, 2.0, 50, 70, 120, 90);
  ASSERT_TRUE(part);
  ASSERT_EQ(part->width, 120);
  ASSERT_EQ(part->height, 90);
  int differing = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x)
      if ((part->pixels[static_cast<std::size_t>(y * 120 + x)] & 0xffffff) !=
          (whole->pixels[static_cast<std::size_t>((y + 70) * 400 + x + 50)] & 0xffffff))
        ++differing;
  // Fewer than 108 of the 10800 pixels, one in a hundred, may differ.
  EXPECT_LT(differing, 120 * 90 / 100);
  // Held inside the drawing; nothing of it: no drawing.
  auto edge = renderer.renderPart(0, 2.0, 350, 550, 100, 100);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->width, 50);
  EXPECT_EQ(edge->height, 50);
  // Starts right of the drawing's 400 columns, so no column is left.
  EXPECT_FALSE(renderer.renderPart(0, 2.0, 500, 0, 10, 10));
  // Far beyond what can be drawn whole.
  EXPECT_FALSE(renderer.render(0, 100.0));
  // The whole would be 20000 by 30000 pixels, which render() refuses above; the limit applies to
  // the part's own 800 by 600.
  auto far = renderer.renderPart(0, 100.0, 10000, 10000, 800, 600);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->width, 800);
}

TEST_F(EditableDocumentTest, LinesAndMarkupFollowTheirBoundsAndNothingRunsTheirActions) {
  // The annotations are given as raw PDF objects, since they include kinds and actions that
  // addAnnotation() is not used for here. The tests below address them by their position in this
  // list.
  auto doc = open({{"Alpha",
                    300,
                    200,
                    "0",
                    "",
                    {"<< /Type /Annot /Subtype /Line /Rect [10 10 60 40] /L [10 10 60 40] >>",
                     "<< /Type /Annot /Subtype /Highlight /Rect [10 100 80 120] /QuadPoints [10 120 80 120 10 100 80 100] >>",
                     "<< /Type /Annot /Subtype /Link /Rect [100 100 150 120] /A << /S /URI /URI (https://example.org/) >> >>",
                     "<< /Type /Annot /Subtype /Link /Rect [100 10 150 30] /A << /S /JavaScript /JS (app.alert(1)) >> >>",
                     "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (old) /Rect [200 10 280 30] >>"}}});
  ASSERT_TRUE(doc);
  auto list = doc->annotations(0);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].kind, pdf::AnnotationKind::line);
  EXPECT_EQ(list[1].kind, pdf::AnnotationKind::markup);
  EXPECT_EQ(list[2].uri, "https://example.org/");
  EXPECT_EQ(list[3].uri, "") << "only addresses are read from actions";
  EXPECT_EQ(list[4].kind, pdf::AnnotationKind::textField);
  EXPECT_EQ(list[4].fieldValue, "old");
  // The edits below pair a fitting kind with a wrong one: line ends on a highlight and a field
  // value on a link must be refused.
  EXPECT_TRUE(doc->setLineEnds(0, list[0].id, 12, 12, 58, 38));
  EXPECT_FALSE(doc->setLineEnds(0, list[1].id, 0, 0, 1, 1)) << "not a line";
  EXPECT_TRUE(doc->setQuadPoints(0, list[1].id, {10, 130, 90, 130, 10, 100, 90, 100}));
  // A quadrilateral takes eight numbers, so three cannot form one.
  EXPECT_FALSE(doc->setQuadPoints(0, list[1].id, {1, 2, 3}));
  // This link held a JavaScript action and showed no address; after the change it must read back
  // as a plain address, with the space preserved.
  EXPECT_TRUE(doc->setLinkURI(0, list[3].id, "https://example.com/a b"));
  EXPECT_TRUE(doc->setFieldValue(0, list[4].id, "new"));
  EXPECT_FALSE(doc->setFieldValue(0, list[2].id, "x"));
  // Read from the written bytes, so the edits are proven to be in the document and not only in
  // memory.
  auto back = pdf::EditableDocument::fromBytes(doc->bytes());
  ASSERT_TRUE(back);
  list = back->annotations(0);
  EXPECT_EQ(list[3].uri, "https://example.com/a b");
  EXPECT_EQ(list[4].fieldValue, "new");
}

// The error code is checked along with the refusal, so that callers can tell a damaged file from a
// missing, unreadable or locked one.
TEST_F(EditableDocumentTest, BadDocumentsAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::string bytes;
    pdf::ErrorCode code;
  } cases[] = {
      {"empty", "", pdf::ErrorCode::damaged},
      {"text", "hello, not a document", pdf::ErrorCode::damaged},
      {"cut", pagePdf({{"Alpha"}}).substr(0, 60), pdf::ErrorCode::damaged},
      {"no pages", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [] "
                   "/Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n",
       pdf::ErrorCode::damaged},
  };
  for (const Case& c : cases) {
    pdf::Error error;
    EXPECT_FALSE(pdf::EditableDocument::open(sandbox.write(c.name, c.bytes), &error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name;
  }
  pdf::Error error;
  EXPECT_FALSE(pdf::EditableDocument::open(sandbox.path("missing.pdf"), &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::notFound);
  // A folder exists at that path, so the answer is unreadable and not notFound.
  EXPECT_FALSE(pdf::EditableDocument::open(sandbox.root(), &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::unreadable);
  // Encrypted with a password we do not have.
  const std::string plain = sandbox.write("plain.pdf", pagePdf({{"Alpha"}}));
  const std::string locked = sandbox.path("locked.pdf");
  // The qpdf tool must succeed here, else the next check would fail for want of a file rather than
  // for the password.
  ASSERT_EQ(runProgram("/usr/bin/qpdf", {"--encrypt", "secret", "owner", "256", "--", plain, locked}).exitCode, 0);
  EXPECT_FALSE(pdf::EditableDocument::open(locked, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::locked);
}

TEST_F(EditableDocumentTest, OddPagesAndBrokenAnnotationsOpenAndDrawSafely) {
  // The fifth element of a page is its media box and the fourth its turn, both given as raw text
  // so that values outside the usual can be tried.
  auto doc = open({
      {"Zero", 300, 200, "0", "[0 0 0 0]"},
      {"Huge", 300, 200, "0", "[0 0 1000000000 1000000000]"},
      {"Odd", 300, 200, "45"},
      {"Left", 300, 200, "-90"},
      {"Broken",
       300,
       200,
       "0",
       "",
       {"<< /Type /Annot /Subtype /Square /Rect [10 10 x] >>",
        "<< /Type /Annot /Subtype /Circle /Rect [10 10 50 50] /AP << /N 99 >> >>",
        "<< /Type /Annot /Subtype /Stamp /Rect [0 0 10 10] /AP << /N << /Bad true >> >> >>"}},
  });
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->mediaBox(0), (pdf::Rect{0, 0, 612, 792})) << "a page without area is drawn as readers draw it";
  // A turn that is not a multiple of 90 reads as 0, and -90 reads as the equal turn 270.
  EXPECT_EQ(doc->rotation(2), 0);
  EXPECT_EQ(doc->rotation(3), 270);
  pdf::PageRenderer renderer(*doc);
  EXPECT_FALSE(renderer.render(1, 1.0)) << "beyond the largest drawing";
  // The same page of a billion points a side is drawn at this scale, where it comes to 1000
  // pixels; its size alone does not rule it out.
  EXPECT_TRUE(renderer.render(1, 1e-6));
  for (int i : {0, 2, 3, 4}) EXPECT_TRUE(renderer.render(i, 0.5)) << i;
  EXPECT_FALSE(renderer.render(9, 1.0));
  auto list = doc->annotations(4);
  // An annotation with an unreadable rectangle is still listed, with an empty one, so the
  // positions of the others hold.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].rect.empty());
  // A broken one can be given a sound place; a new circle still comes out sound.
  EXPECT_TRUE(doc->setAnnotationRect(4, list[1].id, {20, 20, 40, 40}));
  EXPECT_NE(doc->addAnnotation(4, {pdf::AnnotationKind::circle, {60, 60, 40, 40}, {1, 0, 0}, 2, ""}), 0);
  const std::string out = sandbox.path("out.pdf");
  pdf::Error error;
  ASSERT_TRUE(doc->write(out, &error)) << error.message;
  // Broken annotations taken over from the source must not make the written file fail the check.
  EXPECT_EQ(qpdfCheck(out), 0);
}

// The fuzz target's seeds through its steps: whatever is written passes the
// qpdf tool's own check.
TEST_F(EditableDocumentTest, WhatIsWrittenFromOddFilesPassesQpdfsCheck) {
  // The steps below mirror those of the fuzz target and should be changed together with it.
  const std::string corpus = suite::test::fixture("platform/pdf/fuzz/corpus");
  int written = 0;
  for (const char* name : {"three-pages", "turned-and-odd", "annotations", "contents-not-a-stream", "damaged"}) {
    auto doc = pdf::EditableDocument::fromBytes(readAll(corpus + "/" + name));
    // A seed may be refused on opening, and a write may be refused further down; neither is a
    // failure here. The count at the end keeps such skips from hiding a loss.
    if (!doc) continue;
    const int pages = doc->pageCount();
    doc->movePage(0, pages);
    // Page 0 was moved to the end, so this turns the page just moved.
    doc->setRotation(pages - 1, 90);
    doc->addAnnotation(0, {pdf::AnnotationKind::circle, {10, 10, 40, 30}, {1, 0, 0}, 2, ""});
    for (const std::string& out : {sandbox.path(std::string(name) + "-page.pdf"), sandbox.path(std::string(name) + ".pdf")}) {
      // The nine-character ending of the name decides whether page 0 alone or the whole document
      // is written.
      const bool ok = out.size() > 9 && out.compare(out.size() - 9, 9, "-page.pdf") == 0 ? doc->writePage(0, out)
                                                                                        : doc->write(out);
      if (!ok) continue;
      ++written;
      EXPECT_EQ(qpdfCheck(out), 0) << out;
    }
  }
  // Five seeds with two files each could give ten; eight are expected. Adding or changing a seed
  // means adjusting this number.
  EXPECT_EQ(written, 8);
}

TEST_F(EditableDocumentTest, AFailedWriteLeavesTheTargetAsItWas) {
  auto doc = open({{"Alpha"}});
  ASSERT_TRUE(doc);
  pdf::Error error;
  EXPECT_FALSE(doc->write(sandbox.path("no/such/folder/out.pdf"), &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::writeFailed);
  const std::string kept = sandbox.write("kept.pdf", "old");
  // The document has one page, so index 3 must fail with its own code, and the file already at the
  // target must keep its old contents.
  EXPECT_FALSE(doc->writePage(3, kept, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::badIndex);
  EXPECT_EQ(readAll(kept), "old");
}

}  // namespace
