/*
 * Turns the lines of an ASCII STL file into surfaces with a small state machine: a line's first
 * word is looked up in a table that gives the nesting it needs and the nesting it leaves. Vertices
 * go straight to the collector, a closed loop makes a triangle of the newest three, and a closed
 * solid emits what is pending. Lines that start with no keyword are passed over.
 */
#include "code/objects/surfaces/stl_reader.h"

#include <utility>

#include "code/objects/surfaces/surface_text.h"

namespace {

enum StlFlag : unsigned { kInSolid = 1, kInFacet = 2, kInLoop = 4 };

// A keyword, the exact flags it requires, and the flags it sets and clears.
struct StlKeyword {
  std::u16string_view word;
  unsigned required;
  unsigned after;
};

constexpr StlKeyword kKeywords[] = {
    {u"solid", 0, kInSolid},
    {u"endsolid", kInSolid, 0},
    {u"facet", kInSolid, kInSolid | kInFacet},
    {u"endfacet", kInSolid | kInFacet, kInSolid},
    {u"outer", kInSolid | kInFacet, kInSolid | kInFacet | kInLoop},
    {u"endloop", kInSolid | kInFacet | kInLoop, kInSolid | kInFacet},
    {u"vertex", kInSolid | kInFacet | kInLoop, kInSolid | kInFacet | kInLoop},
};

struct StlReader {
  explicit StlReader(SurfaceArray& target) : surfaces(target) {}

  SurfaceArray& surfaces;
  SurfaceCollector collector;
  LineWords words;
  unsigned state = 0;
  uint64_t loop_vertices = 0;
  bool ok = true;

  bool vertex_line() noexcept {
    double v[3];
    // A line without three readable numbers is skipped uncounted, so a loop of three lines with
    // one bad ends at 2.
    if (!parse_vertex_words(words, v)) return true;
    if (!collector.add_vertex(v[0], v[1], v[2])) return false;
    ++loop_vertices;
    return true;
  }

  bool end_loop() noexcept {
    const bool triangle = loop_vertices == 3;
    loop_vertices = 0;
    if (!triangle) return true;
    // With 7 vertices collected, last is 6 and the corners are 4, 5, 6.
    const int64_t last = static_cast<int64_t>(collector.vertex_count()) - 1;
    return collector.add_triangle(last - 2, last - 1, last);
  }

  bool line(std::u16string_view text) noexcept {
    if (!words.split(text)) return ok = false;
    if (words.size() == 0) return true;
    for (const StlKeyword& k : kKeywords) {
      if (!words.keyword_is(0, k.word)) continue;
      // The whole state must match, not just some bits: "facet" inside an open facet finds 3 where
      // 1 is required.
      if (state != k.required) return ok = false;
      state = k.after;
      if (k.word == u"endsolid") return ok = collector.emit(surfaces);
      if (k.word == u"outer") loop_vertices = 0;
      if (k.word == u"endloop") return ok = end_loop();
      if (k.word == u"vertex") return ok = vertex_line();
      return true;
    }
    return true;
  }
};

}  // namespace

bool read_stl_ascii(WString path, SurfaceArray& surfaces) noexcept {
  StlReader reader(surfaces);
  if (!read_surface_lines(std::move(path), reader)) return false;
  return reader.collector.emit(surfaces);
}
