/*
 * Builds DXF text from code and value pairs for the reader tests. pairs writes the lines, section,
 * layer_table and entities wrap them in frames, and each drawing function joins such parts into
 * one file that shows a single edge case. Since the parts are plain strings that end in a newline,
 * a drawing can leave out a frame or break one on purpose. The expected pieces stand in the reader
 * test, so changing a number here changes what that test must expect.
 */
#pragma once
// Small DXF drawings for the reader tests and the fuzz seeds: pairs of
// lines, a LAYER table and the section frames.
#include <string>
#include <utility>
#include <vector>

namespace dxf_fixture {

// "code\nvalue\n" for every pair.
inline std::string pairs(const std::vector<std::pair<std::string, std::string>>& list) {
  std::string out;
  // Each value ends its own line, so results can be joined with + and the next code starts on a
  // fresh line.
  for (const auto& [code, value] : list) out += code + "\n" + value + "\n";
  return out;
}

// The body must already consist of whole pairs; the frame adds just the SECTION header, its name
// and ENDSEC. The end-of-file pair is left out, so a drawing adds eof() itself if it wants one.
inline std::string section(const std::string& name, const std::string& body) {
  return pairs({{"0", "SECTION"}, {"2", name}}) + body + pairs({{"0", "ENDSEC"}});
}

// A TABLES section with a LAYER table of (name, colour number) entries.
inline std::string layer_table(const std::vector<std::pair<std::string, std::string>>& layers) {
  std::string body = pairs({{"0", "TABLE"}, {"2", "LAYER"}, {"70", std::to_string(layers.size())}});
  // Code 62 holds the layer's colour number, and a negative one marks the layer as switched off:
  // "-7" is colour 7, off. The count in code 70 above is taken from the list, so both agree.
  for (const auto& [name, colour] : layers) body += pairs({{"0", "LAYER"}, {"2", name}, {"70", "0"}, {"62", colour}});
  body += pairs({{"0", "ENDTAB"}});
  return section("TABLES", body);
}

inline std::string entities(const std::string& body) { return section("ENTITIES", body); }

inline std::string eof() { return pairs({{"0", "EOF"}}); }

// The usual layers: RED (1), GREEN (3), OFF (-7).
inline std::string usual_layers() { return layer_table({{"RED", "1"}, {"GREEN", "3"}, {"OFF", "-7"}}); }

// A LINE without a colour of its own, so it is drawn only through its layer. to_string writes six
// decimals, which is ample for the small whole coordinates used here.
inline std::string line(const std::string& layer, double x0, double y0, double x1, double y1) {
  return pairs({{"0", "LINE"}, {"8", layer}, {"10", std::to_string(x0)}, {"20", std::to_string(y0)},
                {"30", "0"}, {"11", std::to_string(x1)}, {"21", std::to_string(y1)}, {"31", "0"}});
}

}  // namespace dxf_fixture

namespace dxf_fixture {

using P = std::vector<std::pair<std::string, std::string>>;

// ---- one drawing per edge case ----

// Blanks around codes and values, keywords in lower case.
inline std::string blanks_and_lower_case() {
  // The LINE has its own colour 1, since there is no layer table to give it one. Blanks stand
  // before codes, before values and, in "entities ", after a value.
  return pairs({{"  0", "section"}, {"  2", "entities "}, {"0", "line"}, {" 62", "  1"}, {"10", "  1.5"},
                {"20", "0"}, {"11", "2"}, {"21", "0"}, {"0", "endsec"}, {"0", "eof"}});
}

// Layer "red" must match the table's RED as well, and the missing height code leaves the text at
// height 1.
inline std::string text_upper_cased() {
  return usual_layers() + entities(pairs({{"0", "TEXT"}, {"8", "red"}, {"1", "abc"}, {"10", "1"}, {"20", "2"}}));
}

// Without a TABLES section only colours of LINEs' own are drawn.
inline std::string no_tables() {
  // Three entities on an undefined layer. The first LINE is drawn blue by its own colour 5; the
  // second LINE and the CIRCLE have none and must not appear.
  return entities(pairs({{"0", "LINE"}, {"8", "RED"}, {"62", "5"}, {"10", "0"}, {"11", "1"}}) +
                  pairs({{"0", "LINE"}, {"8", "RED"}, {"10", "0"}, {"11", "2"}}) +
                  pairs({{"0", "CIRCLE"}, {"8", "RED"}, {"40", "1"}})) +
         eof();
}

// Both lines are well formed, so only the negative colour of OFF keeps the first away; the end
// point (2, 2) proves which one was drawn.
inline std::string layer_switched_off() {
  return usual_layers() + entities(line("OFF", 0, 0, 1, 1) + line("RED", 0, 0, 2, 2)) + eof();
}

// The first entry, red, must win over the later green one.
inline std::string duplicate_layer_names() {
  return layer_table({{"TWICE", "1"}, {"TWICE", "3"}}) + entities(line("TWICE", 0, 0, 1, 1)) + eof();
}

// Of the three only the last LINE is drawn, in its own yellow; the LINE without a colour and the
// POINT have neither layer nor colour to go by.
inline std::string entity_without_layer() {
  return usual_layers() +
         entities(pairs({{"0", "LINE"}, {"10", "0"}, {"11", "1"}}) +
                  pairs({{"0", "POINT"}, {"10", "1"}}) +
                  pairs({{"0", "LINE"}, {"62", "2"}, {"10", "0"}, {"11", "3"}})) +
         eof();
}

// An application's own section is skipped until a code-2 pair names a
// known section.
inline std::string unknown_section() {
  // The first MYAPP section holds a line to (9, 9) that must be skipped. In the second the pair 2
  // / ENTITIES switches the reader on, so the line to (1, 1) is read although the section began
  // under an unknown name.
  return usual_layers() + section("MYAPP", line("RED", 0, 0, 9, 9)) +
         section("MYAPP", pairs({{"2", "ENTITIES"}}) + line("RED", 0, 0, 1, 1)) + eof();
}

// The line to (2, 2) after EOF must not be read, even though the section is closed properly behind
// it.
inline std::string eof_in_the_middle() {
  return usual_layers() + pairs({{"0", "SECTION"}, {"2", "ENTITIES"}}) + line("RED", 0, 0, 1, 1) + eof() +
         line("RED", 0, 0, 2, 2) + pairs({{"0", "ENDSEC"}});
}

// No ENDSEC, no EOF and a last code line without its value line.
inline std::string odd_line_count() {
  // The final "0" has neither a value nor a newline. The LINE before it is still open at that
  // point and must be completed by the end of the file.
  return usual_layers() + pairs({{"0", "SECTION"}, {"2", "ENTITIES"}}) + line("RED", 0, 0, 1, 1) + "0";
}

inline std::string circle() {
  return usual_layers() + entities(pairs({{"0", "CIRCLE"}, {"8", "RED"}, {"10", "1"}, {"20", "1"}, {"30", "0"}, {"40", "2"}}));
}

// Neither arc gives a centre, so both lie around the origin with radius 1. The second has a start
// angle greater than its end angle, which makes it cross 0 degrees.
inline std::string arcs() {
  return usual_layers() +
         entities(pairs({{"0", "ARC"}, {"8", "RED"}, {"40", "1"}, {"50", "0"}, {"51", "270"}}) +
                  pairs({{"0", "ARC"}, {"8", "GREEN"}, {"40", "1"}, {"50", "350"}, {"51", "10"}}));
}

// Codes 11 and 21 give the long axis relative to the centre, (0, 2), and 0.5 is the ratio of the
// short axis to it. The end parameters are 0 and 1, yet the test expects a full turn of 51 points.
inline std::string ellipse() {
  return usual_layers() + entities(pairs({{"0", "ELLIPSE"}, {"8", "RED"}, {"10", "0"}, {"20", "0"}, {"11", "0"},
                                          {"21", "2"}, {"31", "0"}, {"40", "0.5"}, {"41", "0"}, {"42", "1"}}));
}

// Closed by flag 1; then flag 2 keeps the new entity open; a vertex
// without y.
inline std::string polylines() {
  // The closed square has four vertices and gives five points, the first repeated. The second
  // outline must keep three: its middle vertex has x = 3 but no code 20, and it still counts as a
  // vertex.
  return usual_layers() +
         entities(pairs({{"0", "LWPOLYLINE"}, {"8", "RED"}, {"90", "4"}, {"70", "1"}, {"10", "0"}, {"20", "0"},
                         {"10", "1"}, {"20", "0"}, {"10", "1"}, {"20", "1"}, {"10", "0"}, {"20", "1"}}) +
                  pairs({{"0", "LWPOLYLINE"}, {"8", "GREEN"}, {"70", "2"}, {"10", "0"}, {"20", "5"}, {"10", "3"},
                         {"10", "4"}, {"20", "6"}}));
}

// The square's four line edges yield four points, one for each edge start, so the last is (0, 1).
// The pair 10 / 20 ahead of the edges is not part of the outline and must not be counted. With
// seed_point a fifth point (0.5, 0.5) follows.
inline std::string hatch_square(bool seed_point) {
  P p = {{"0", "HATCH"}, {"8", "GREEN"}, {"10", "0"}, {"20", "0"}, {"30", "0"}, {"2", "SOLID"}, {"91", "1"},
         {"92", "1"}, {"93", "4"}};
  // The first corner is repeated at the end, so that edge i can run from corner i to corner i + 1
  // without wrapping the index.
  const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    p.push_back({"72", "1"});
    p.push_back({"10", std::to_string(corners[i][0])});
    p.push_back({"20", std::to_string(corners[i][1])});
    p.push_back({"11", std::to_string(corners[i + 1][0])});
    p.push_back({"21", std::to_string(corners[i + 1][1])});
  }
  p.push_back({"98", seed_point ? "1" : "0"});
  if (seed_point) {
    p.push_back({"10", "0.5"});
    p.push_back({"20", "0.5"});
  }
  return usual_layers() + entities(pairs(p));
}

// Path type 2 is an outline given as vertices and not as edges; the reader test expects no piece
// from it.
inline std::string hatch_polyline_path() {
  return usual_layers() + entities(pairs({{"0", "HATCH"}, {"8", "GREEN"}, {"91", "1"}, {"92", "2"}, {"72", "0"},
                                          {"73", "1"}, {"93", "3"}, {"10", "0"}, {"20", "0"}, {"10", "1"},
                                          {"20", "0"}, {"10", "1"}, {"20", "1"}}));
}

// One edge of type 2, a circle around (5, 6) with radius 2, so the outline starts and ends at (7,
// 6).
inline std::string hatch_circle() {
  return usual_layers() + entities(pairs({{"0", "HATCH"}, {"8", "GREEN"}, {"92", "1"}, {"93", "1"}, {"72", "2"},
                                          {"10", "5"}, {"20", "6"}, {"40", "2"}, {"50", "0"}, {"51", "360"}}));
}

// The format codes are in lower case here, so \p has to break the paragraph just as \P does,
// giving LINE1 and LINE2.
inline std::string mtext() {
  return usual_layers() + entities(pairs({{"0", "MTEXT"}, {"8", "RED"}, {"10", "0"}, {"20", "0"},
                                          {"1", "{\\fArial|b1;line1\\pline2}"}}));
}

inline std::string text_placement() {
  return usual_layers() +
         entities(pairs({{"0", "TEXT"}, {"8", "RED"}, {"10", "10"}, {"20", "20"}, {"30", "0"}, {"40", "2.5"},
                         {"1", "HI"}, {"50", "45"}}));
}

// Block B: base point (1, 0, 0), a line from (1,0) to (2,0) on RED and a
// point on GREEN; inserted plainly at (10, 0) and rotated by 90 degrees with
// scale (2, 1, 1) at (10, 0). An INSERT inside a block draws nothing.
inline std::string inserts() {
  // NESTED holds nothing but an INSERT of B, so inserting it must add no piece.
  const std::string blocks = section(
      "BLOCKS", pairs({{"0", "BLOCK"}, {"8", "0"}, {"2", "B"}, {"70", "0"}, {"10", "1"}, {"20", "0"}, {"30", "0"},
                       {"3", "B"}}) +
                    line("RED", 1, 0, 2, 0) + pairs({{"0", "POINT"}, {"8", "GREEN"}, {"10", "2"}, {"20", "0"}}) +
                    pairs({{"0", "ENDBLK"}}) +
                    pairs({{"0", "BLOCK"}, {"2", "NESTED"}, {"0", "INSERT"}, {"2", "B"}, {"10", "0"},
                           {"0", "ENDBLK"}}));
  // The far end of the line, (2, 0), is 1 from the base point. Plainly inserted it lands at (11,
  // 0); scaled by 2 and turned by 90 degrees it lands at (10, 2). The third INSERT finds only a
  // nested one and the fourth names no existing block, so four pieces are expected, the POINT
  // before the LINE for each insertion.
  return usual_layers() + blocks +
         entities(pairs({{"0", "INSERT"}, {"8", "RED"}, {"2", "B"}, {"10", "10"}, {"20", "0"}, {"30", "0"}}) +
                  pairs({{"0", "INSERT"}, {"2", "B"}, {"10", "10"}, {"20", "0"}, {"41", "2"}, {"42", "1"},
                         {"43", "1"}, {"50", "90"}}) +
                  pairs({{"0", "INSERT"}, {"2", "NESTED"}, {"10", "0"}}) +
                  pairs({{"0", "INSERT"}, {"2", "MISSING"}, {"10", "0"}})) +
         eof();
}

// Five lines, four pieces: 3 gives its own green, 0 the layer's red, 255 the table's black and 256
// the layer's red again, while 257 lies outside the range and draws nothing.
inline std::string line_colour_on_red_layer() {
  return usual_layers() +
         entities(pairs({{"0", "LINE"}, {"8", "RED"}, {"62", "3"}, {"10", "0"}, {"11", "1"}}) +
                  pairs({{"0", "LINE"}, {"8", "RED"}, {"62", "0"}, {"10", "0"}, {"11", "1"}}) +
                  pairs({{"0", "LINE"}, {"8", "RED"}, {"62", "255"}, {"10", "0"}, {"11", "1"}}) +
                  pairs({{"0", "LINE"}, {"8", "RED"}, {"62", "256"}, {"10", "0"}, {"11", "1"}}) +
                  pairs({{"0", "LINE"}, {"8", "RED"}, {"62", "257"}, {"10", "0"}, {"11", "1"}}));
}

// Values that are not numbers: the field keeps its own value.
inline std::string not_numbers() {
  // The circle's y stays 0, so it starts at (8, 0). In the outline "open" must not undo the closed
  // flag 1, and the vertex whose x is "?" still counts: three vertices and the repeated first make
  // four points.
  return usual_layers() + entities(pairs({{"0", "CIRCLE"}, {"8", "RED"}, {"10", "7"}, {"20", "x"}, {"40", "1"}}) +
                                   pairs({{"0", "LWPOLYLINE"}, {"8", "RED"}, {"70", "1"}, {"10", "0"}, {"20", "0"},
                                          {"10", "1"}, {"20", "0"}, {"70", "open"}, {"10", "?"}, {"20", "3"}}));
}

// Every drawing above, named (the fuzz seeds).
inline std::vector<std::pair<std::string, std::string>> all_drawings() {
  // Each call builds the drawings anew. The list is kept by hand, so a new builder has to be
  // entered here too; the square hatch appears once with a seed point and once without.
  return {{"blanks_and_lower_case", blanks_and_lower_case()},
          {"text_upper_cased", text_upper_cased()},
          {"no_tables", no_tables()},
          {"layer_switched_off", layer_switched_off()},
          {"duplicate_layer_names", duplicate_layer_names()},
          {"entity_without_layer", entity_without_layer()},
          {"unknown_section", unknown_section()},
          {"eof_in_the_middle", eof_in_the_middle()},
          {"odd_line_count", odd_line_count()},
          {"circle", circle()},
          {"arcs", arcs()},
          {"ellipse", ellipse()},
          {"polylines", polylines()},
          {"hatch_without_seed", hatch_square(false)},
          {"hatch_with_seed", hatch_square(true)},
          {"hatch_polyline_path", hatch_polyline_path()},
          {"hatch_circle", hatch_circle()},
          {"mtext", mtext()},
          {"text_placement", text_placement()},
          {"inserts", inserts()},
          {"line_colour_on_red_layer", line_colour_on_red_layer()},
          {"not_numbers", not_numbers()}};
}

}  // namespace dxf_fixture
