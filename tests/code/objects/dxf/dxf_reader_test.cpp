/*
 * Runs read_dxf on small drawings written to a temporary file and compares the pieces it returns.
 * A table of cases checks kind, colour, point count, end points and order for each drawing;
 * further tests look at the points in between, at text cleaning and placement, and at how block
 * transforms combine. The last tests cover the caller's list: new pieces go after those already
 * there, and a failed or aborted read leaves it alone. The drawings come from the dxf_fixture
 * builders, so an expected value here has to change together with its builder.
 */
#include "code/objects/dxf/dxf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "code/objects/dxf/dxf_entities.h"
#include "core/progress_node.h"
#include "tests/code/objects/dxf/dxf_test_drawings.h"
#include "tests/support/test_support.h"

namespace dxf_reader_test {

namespace {

using namespace dxf_fixture;

constexpr DxfRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

// Writes the bytes to a fresh folder, reads them back and returns the pieces. It also expects the
// read itself to succeed, so a drawing that yields nothing must still be a successful read. The
// expectation is not fatal: after a failed read the caller goes on with whatever list came back.
DxfPieceList read_drawing(const std::string& dxf) {
  testsupport::TempDir dir;
  const std::string path = dir.file("drawing.dxf");
  testsupport::write_file_bytes(path, dxf);
  DxfPieceList pieces;
  EXPECT_TRUE(read_dxf(wstring_from_narrow(path.c_str()), pieces));
  return pieces;
}

// The tolerance takes up the rounding of sines and cosines in curve points; what names the case
// and the piece in a failure message.
void expect_point(const DxfPoint& got, const DxfPoint& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// One expected piece. Only the end points are held, so the shape between them needs a test of its
// own, as arcs, circle and ellipse have below. A closed outline shows by first and last being
// equal.
struct Expect {
  DxfCellKind kind;
  DxfRgb colour;
  size_t points;
  DxfPoint first;
  DxfPoint last;
};

// A drawing with its pieces in the order the reader must give them; an empty list means that the
// drawing must produce nothing.
struct Case {
  const char* name;
  std::string drawing;
  std::vector<Expect> pieces;
};

// Kinds, colours, point counts, end points and the order of the pieces.
TEST(DxfReader, EdgeCaseDrawingsGiveTheirPieces) {
  using K = DxfCellKind;
  const Case cases[] = {
      {"codes with blanks, keywords in lower case", blanks_and_lower_case(),
       {{K::polyline, kRed, 2, {1.5, 0, 0}, {2, 0, 0}}}},
      {"no TABLES: only a LINE's own colour", no_tables(), {{K::polyline, kBlue, 2, {0, 0, 0}, {1, 0, 0}}}},
      {"a layer switched off", layer_switched_off(), {{K::polyline, kRed, 2, {0, 0, 0}, {2, 2, 0}}}},
      {"the first of two layers of a name", duplicate_layer_names(), {{K::polyline, kRed, 2, {0, 0, 0}, {1, 1, 0}}}},
      {"entities without a layer", entity_without_layer(), {{K::polyline, kYellow, 2, {0, 0, 0}, {3, 0, 0}}}},
      {"an unknown section until a known name", unknown_section(), {{K::polyline, kRed, 2, {0, 0, 0}, {1, 1, 0}}}},
      {"EOF in the middle", eof_in_the_middle(), {{K::polyline, kRed, 2, {0, 0, 0}, {1, 1, 0}}}},
      {"an odd line count", odd_line_count(), {{K::polyline, kRed, 2, {0, 0, 0}, {1, 1, 0}}}},
      {"a circle", circle(), {{K::polyline, kRed, 51, {3, 1, 0}, {3, 1, 0}}}},
      {"arcs", arcs(),
       {{K::polyline, kRed, 51, {1, 0, 0}, {0, -1, 0}},
        {K::polyline, kGreen, 51, {std::cos(350 * std::numbers::pi / 180), std::sin(350 * std::numbers::pi / 180), 0},
         {std::cos(10 * std::numbers::pi / 180), std::sin(10 * std::numbers::pi / 180), 0}}}},
      {"an ellipse", ellipse(), {{K::polyline, kRed, 51, {0, 2, 0}, {0, 2, 0}}}},
      {"closed and open polylines, a vertex without y", polylines(),
       {{K::polyline, kRed, 5, {0, 0, 0}, {0, 0, 0}}, {K::polyline, kGreen, 3, {0, 5, 0}, {4, 6, 0}}}},
      {"a hatch of line edges", hatch_square(false), {{K::polygon, kGreen, 4, {0, 0, 0}, {0, 1, 0}}}},
      {"a hatch with a seed point", hatch_square(true), {{K::polygon, kGreen, 5, {0, 0, 0}, {0.5, 0.5, 0}}}},
      {"a hatch of a polyline path", hatch_polyline_path(), {}},
      {"a hatch of a circle edge", hatch_circle(), {{K::polygon, kGreen, 51, {7, 6, 0}, {7, 6, 0}}}},
      {"INSERT with base point, rotation and scale", inserts(),
       {{K::vertex, kGreen, 1, {11, 0, 0}, {11, 0, 0}},
        {K::polyline, kRed, 2, {10, 0, 0}, {11, 0, 0}},
        {K::vertex, kGreen, 1, {10, 2, 0}, {10, 2, 0}},
        {K::polyline, kRed, 2, {10, 0, 0}, {10, 2, 0}}}},
      {"LINE colours 3, 0, 255, 256 and 257 on a red layer", line_colour_on_red_layer(),
       {{K::polyline, kGreen, 2, {0, 0, 0}, {1, 0, 0}},
        {K::polyline, kRed, 2, {0, 0, 0}, {1, 0, 0}},
        {K::polyline, kBlack, 2, {0, 0, 0}, {1, 0, 0}},
        {K::polyline, kRed, 2, {0, 0, 0}, {1, 0, 0}}}},
      {"values that are not numbers are ignored", not_numbers(),
       {{K::polyline, kRed, 4, {0, 0, 0}, {0, 0, 0}}, {K::polyline, kRed, 51, {8, 0, 0}, {8, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DxfPieceList pieces = read_drawing(c.drawing);
    // The sizes must agree before the loop indexes both lists. A fatal assertion leaves the whole
    // test, so the cases after a wrong count are not run.
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::string what = std::string(c.name) + ", piece " + std::to_string(i);
      const DxfPiece& p = pieces[i];
      const Expect& e = c.pieces[i];
      EXPECT_EQ(p.kind, e.kind) << what;
      EXPECT_EQ(p.colour, e.colour) << what;
      // Fatal, because front and back below need at least one point.
      ASSERT_EQ(p.points.size(), e.points) << what;
      expect_point(p.points.front(), e.first, what + " first");
      expect_point(p.points.back(), e.last, what + " last");
    }
  }
}

// Checks each step of both arcs and not just their ends. The second arc goes from 350 to 10
// degrees, so its sweep must be reduced to 20 degrees through 0 and not run 340 degrees backwards.
TEST(DxfReader, ArcsRunCounterClockwiseOverTheReducedSweep) {
  const DxfPieceList pieces = read_drawing(arcs());
  ASSERT_EQ(pieces.size(), 2u);
  // 0 -> 270 degrees passes 90 and 180 (points 50/270*90 ...): every step
  // turns by 270/50 degrees to the left.
  for (const auto& [piece, sweep] : {std::pair{&pieces[0], 270.0}, std::pair{&pieces[1], 20.0}}) {
    // Fifty steps per arc whatever its sweep: 270 degrees gives 5.4 degrees a step, 20 degrees
    // gives 0.4.
    const double step = sweep / 50 * std::numbers::pi / 180;
    for (size_t k = 1; k < piece->points.size(); ++k) {
      const DxfPoint a = piece->points[k - 1], b = piece->points[k];
      // atan2 of the cross and dot products is the signed angle from a to b, positive to the left,
      // so an arc drawn clockwise would fail. It works on the plain coordinates because both arcs
      // are centred on the origin.
      const double turn = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
      EXPECT_NEAR(turn, step, 1e-9);
      EXPECT_NEAR(std::hypot(b.x, b.y), 1.0, 1e-12);
    }
  }
}

TEST(DxfReader, EllipseFollowsItsAxesAndRatio) {
  const DxfPieceList pieces = read_drawing(ellipse());
  ASSERT_EQ(pieces.size(), 1u);
  const std::vector<DxfPoint>& p = pieces[0].points;
  // Point 25 of 50 steps is half a turn from the start (0, 2), so it lies at the other end of the
  // long axis.
  expect_point(p[25], {0, -2, 0}, "t = pi");
  // The long axis is (0, 2) and the ratio 0.5, so the short half axis is 1 along x and each point
  // satisfies x² + (y / 2)² = 1.
  for (const DxfPoint& q : p) EXPECT_NEAR(q.x * q.x + (q.y / 2) * (q.y / 2), 1.0, 1e-12);
}

TEST(DxfReader, CircleHasFiftySegmentsAroundItsCentre) {
  const DxfPieceList pieces = read_drawing(circle());
  ASSERT_EQ(pieces.size(), 1u);
  for (const DxfPoint& q : pieces[0].points) EXPECT_NEAR(std::hypot(q.x - 1, q.y - 1), 2.0, 1e-12);
  // The circle starts at (3, 1), right of its centre (1, 1), so 25 of its 50 segments end at (-1,
  // 1).
  expect_point(pieces[0].points[25], {-1, 1, 0}, "half way");
}

// Text gives a piece with a label and no points. The first case names its layer in lower case and
// still gets the layer's red, and the first two give no height and are expected at 1. The third
// carries a code 50 of 45, yet its expected placement has no rotation: (1, 1) goes to (12.5,
// 22.5).
TEST(DxfReader, TextIsUpperCasedCleanedAndPlacedByHeight) {
  struct TextCase {
    std::string drawing;
    std::string text;
    double height;
    DxfPoint at;
  };
  const TextCase cases[] = {{text_upper_cased(), "ABC", 1.0, {1, 2, 0}},
                            {mtext(), "LINE1\r\nLINE2", 1.0, {0, 0, 0}},
                            {text_placement(), "HI", 2.5, {10, 20, 0}}};
  for (const TextCase& c : cases) {
    const DxfPieceList pieces = read_drawing(c.drawing);
    ASSERT_EQ(pieces.size(), 1u);
    const DxfPiece& p = pieces[0];
    EXPECT_EQ(p.kind, DxfCellKind::text);
    EXPECT_EQ(p.colour, kRed);
    ASSERT_NE(p.label, nullptr);
    EXPECT_EQ(p.label->text, c.text);
    EXPECT_TRUE(p.points.empty());
    // A glyph point (1, 1, 0) is scaled by the height, then moved to the
    // insertion point.
    expect_point(p.label->placement.apply({1, 1, 0}), {c.at.x + c.height, c.at.y + c.height, c.at.z}, c.text);
  }
}

// Pins which parts count as formatting. A group around the whole text disappears, even when
// nested, but braces after other text stay, as does an empty pair. A semicolon counts only as the
// end of a format code, so "A;B" is kept, and an unknown code such as \X is left as it stands.
TEST(DxfReader, MtextCleaningRemovesFormattingAndBreaksParagraphs) {
  struct CleanCase {
    std::u16string in, out;
  };
  const CleanCase cases[] = {{u"{\\FARIAL|B1;HELLO}", u"HELLO"},
                             {u"LINE1\\PLINE2", u"LINE1\r\nLINE2"},
                             {u"A;B\\PC", u"A;B\r\nC"},
                             {u"A;B\\X", u"A;B\\X"},
                             {u"{}", u"{}"},
                             {u"{\\C1;{\\H2;X}}", u"X"},
                             {u"A{\\H2;X}", u"A{X}"},
                             {u"TAIL\\", u"TAIL\\"}};
  for (const CleanCase& c : cases) EXPECT_EQ(clean_mtext(c.in), c.out);
}

TEST(DxfReader, InsertedTextComposesTheBlockTransformWithItsPlacement) {
  const std::string blocks = section(
      "BLOCKS", pairs({{"0", "BLOCK"}, {"2", "T"}, {"10", "1"}, {"20", "0"}, {"0", "TEXT"}, {"8", "RED"},
                       {"10", "1"}, {"20", "0"}, {"40", "2"}, {"1", "x"}, {"0", "ENDBLK"}}));
  // The text's own placement must act before the block's transform. The other way round, the same
  // glyph point would land on the block's base point, move to (5, 5, 0) and end at (11, 10, 0).
  const DxfPieceList pieces = read_drawing(
      usual_layers() + blocks + entities(pairs({{"0", "INSERT"}, {"2", "T"}, {"10", "5"}, {"20", "5"}, {"50", "90"}})));
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_NE(pieces[0].label, nullptr);
  EXPECT_EQ(pieces[0].label->text, "X");
  // Glyph (1, 0, 0) -> text (3, 0, 0) -> block offset (2, 0, 0) -> rotated (0, 2, 0) -> (5, 7, 0).
  expect_point(pieces[0].label->placement.apply({1, 0, 0}), {5, 7, 0}, "glyph");
}

// An entity completes when the next one of its kind starts or at the end,
// where the kinds are flushed POINT, HATCH, LINE, LWPOLYLINE, CIRCLE, ...
TEST(DxfReader, PiecesComeInCompletionOrder) {
  // The two lines end at x = 1 and x = 2 so that they can be told apart. Only the first is
  // complete before the end; the pending POINT, LINE and CIRCLE then come in the flush order and
  // not in file order.
  const DxfPieceList pieces = read_drawing(
      usual_layers() + entities(line("RED", 0, 0, 1, 0) +
                                pairs({{"0", "CIRCLE"}, {"8", "GREEN"}, {"40", "1"}}) + line("RED", 0, 0, 2, 0) +
                                pairs({{"0", "POINT"}, {"8", "GREEN"}, {"10", "4"}})));
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].points.back().x, 1);           // first LINE, completed by the second
  EXPECT_EQ(pieces[1].kind, DxfCellKind::vertex);    // POINT, first at the end
  EXPECT_EQ(pieces[2].points.back().x, 2);           // second LINE
  EXPECT_EQ(pieces[3].points.size(), 51u);           // CIRCLE
}

TEST(DxfReader, PiecesAreAppendedAfterTheCallersAndAFailedReadAddsNothing) {
  // Two default pieces stand for earlier work of the caller: a failed read must leave the count at
  // 2, and the next good read must put its single piece at index 2.
  DxfPieceList pieces(2);
  testsupport::TempDir dir;
  EXPECT_FALSE(read_dxf(wstring_from_narrow(dir.file("missing.dxf").c_str()), pieces));
  EXPECT_EQ(pieces.size(), 2u);
  const std::string path = dir.file("d.dxf");
  testsupport::write_file_bytes(path, layer_switched_off());
  EXPECT_TRUE(read_dxf(wstring_from_narrow(path.c_str()), pieces));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[2].colour, kRed);
}

TEST(DxfReader, AnAbortedReadAddsNothing) {
  DxfPieceList pieces(2);
  testsupport::TempDir dir;
  const std::string path = dir.file("d.dxf");
  testsupport::write_file_bytes(path, layer_switched_off());
  ProgressNode progress;
  // The abort is set before the read starts and the file is one that reads well without it, so the
  // false result and the unchanged list can only come from the abort.
  abort_progress(progress);
  EXPECT_FALSE(read_dxf(progress, wstring_from_narrow(path.c_str()), pieces));
  EXPECT_EQ(pieces.size(), 2u);
}

// The layer table belongs to one read: a second file without layers does
// not see the first file's.
TEST(DxfReader, LayersOfOneReadDoNotReachTheNext) {
  // The first read yields its RED line and drops the one on OFF. The second has the same layer
  // name but no table, and a LINE without its own colour then draws nothing.
  EXPECT_EQ(read_drawing(layer_switched_off()).size(), 1u);
  EXPECT_TRUE(read_drawing(entities(line("RED", 0, 0, 1, 1))).empty());
}

TEST(DxfReader, FilesThatAreNotDxfGiveNoPiece) {
  EXPECT_TRUE(read_drawing("").empty());
  EXPECT_TRUE(read_drawing("hello\nworld\n").empty());
  // The length 22 is given explicitly because the text ends in a zero byte, which a plain literal
  // conversion would cut off: 18 letters and blanks, CR, LF, 0x1A and 0.
  EXPECT_TRUE(read_drawing(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x01\x02").empty());
}

}  // namespace

}  // namespace dxf_reader_test
