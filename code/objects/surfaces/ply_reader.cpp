/*
 * Turns an ASCII PLY file into triangles in one pass over its lines, feeding each line to a small
 * state machine that moves from the magic word through the header to the body. Header lines build
 * a list of elements and one shared list of their properties, and the body lines are then read by
 * that layout. Vertices and triangle corners pile up in the reader, and nothing reaches the
 * caller's surfaces until reading has ended without an error. Only then are the corners checked
 * and handed over as triangles.
 */
#include "code/objects/surfaces/ply_reader.h"

#include <utility>

#include "code/objects/surfaces/surface_text.h"
#include "core/text_file.h"

namespace {

enum class ElementKind : uint8_t { kVertex, kFace, kOther };
enum class PropertyRole : uint8_t { kNone, kX, kY, kZ, kIndices };

struct PlyProperty {
  bool is_list = false;
  PropertyRole role = PropertyRole::kNone;
};

struct PlyElement {
  ElementKind kind = ElementKind::kOther;
  int64_t count = 0;
  uint64_t first_property = 0;  // into the reader's property list
  uint64_t property_count = 0;
};

enum class Stage : uint8_t { kMagic, kHeader, kBody, kDone };

struct PlyReader {
  SurfaceCollector vertices;
  GrowBuffer<uint64_t> corners;  // three per triangle, checked against the vertices at the end
  GrowBuffer<PlyElement> elements;
  GrowBuffer<PlyProperty> properties;
  LineWords words;
  Stage stage = Stage::kMagic;
  uint64_t element = 0;     // the element the body is in
  int64_t lines_taken = 0;  // by that element
  bool ok = true;

  bool element_line() noexcept {
    if (words.size() != 3) return false;
    PlyElement e;
    // Counts below 1 are refused, so an element takes at least one body line and next_element
    // never meets an empty one.
    if (!parse_signed_word(words[2], e.count) || e.count < 1) return false;
    if (words.keyword_is(1, u"vertex")) e.kind = ElementKind::kVertex;
    if (words.keyword_is(1, u"face")) e.kind = ElementKind::kFace;
    // Properties are added to the newest element only, so those of one element lie side by side
    // and a start and a count describe them.
    e.first_property = properties.used;
    return elements.push(e);
  }

  bool property_line() noexcept {
    if ((words.size() != 3 && words.size() != 5) || elements.used == 0) return false;
    PlyElement& e = elements.storage.data[elements.used - 1];
    PlyProperty p;
    p.is_list = words.keyword_is(1, u"list");
    const uint64_t name = words.size() - 1;
    if (e.kind == ElementKind::kVertex) {
      if (words.keyword_is(name, u"x")) p.role = PropertyRole::kX;
      if (words.keyword_is(name, u"y")) p.role = PropertyRole::kY;
      if (words.keyword_is(name, u"z")) p.role = PropertyRole::kZ;
    } else if (e.kind == ElementKind::kFace && words.keyword_is(name, u"vertex_indices")) {
      p.role = PropertyRole::kIndices;
    }
    if (!properties.push(p)) return false;
    ++e.property_count;
    return true;
  }

  bool header_line() noexcept {
    if (words.keyword_is(0, u"end_header")) {
      stage = Stage::kBody;
      return next_element();
    }
    if (words.keyword_is(0, u"format")) return words.keyword_is(1, u"ascii");
    if (words.keyword_is(0, u"element")) return element_line();
    if (words.keyword_is(0, u"property")) return property_line();
    return true;
  }

  const PlyProperty& property(const PlyElement& e, uint64_t k) const noexcept {
    return properties.storage.data[e.first_property + k];
  }

  bool vertex_body_line(const PlyElement& e) noexcept {
    double xyz[3] = {0.0, 0.0, 0.0};
    // Word k belongs to property k. With the properties x, nx, y the words "1 9 2" give (1, 2, 0):
    // nx is skipped unparsed and the missing z stays 0.
    for (uint64_t k = 0; k < words.size() && k < e.property_count; ++k) {
      const PropertyRole role = property(e, k).role;
      if (role == PropertyRole::kNone || role == PropertyRole::kIndices) continue;
      if (!parse_real_word(words[k], xyz[static_cast<int>(role) - static_cast<int>(PropertyRole::kX)])) return false;
    }
    return vertices.add_vertex(xyz[0], xyz[1], xyz[2]);
  }

  bool index_list(uint64_t& cursor) noexcept {
    int64_t n = 0;
    if (cursor >= words.size() || !parse_signed_word(words[cursor], n) || n < 1) return false;
    // cursor is below words.size() here, so the subtraction cannot wrap, and a huge n is refused
    // before the loop runs.
    if (static_cast<uint64_t>(n) > words.size() - cursor - 1) return false;
    uint64_t v[4] = {0, 0, 0, 0};
    for (uint64_t i = 0; i < static_cast<uint64_t>(n); ++i) {
      uint64_t index = 0;
      if (!parse_unsigned_word(words[cursor + 1 + i], index)) return false;
      if (i < 4) v[i] = index;
    }
    cursor += 1 + static_cast<uint64_t>(n);
    if (n == 3 || n == 4) {
      if (!corners.push(v[0]) || !corners.push(v[1]) || !corners.push(v[2])) return false;
    }
    // For "4 7 8 9 6" the triangles are (7, 8, 9) and (7, 9, 6): they share the diagonal 7-9 and
    // keep the winding of the face.
    if (n == 4) return corners.push(v[0]) && corners.push(v[2]) && corners.push(v[3]);
    return true;
  }

  bool face_body_line(const PlyElement& e) noexcept {
    uint64_t cursor = 0;
    for (uint64_t k = 0; k < e.property_count; ++k) {
      const PlyProperty& p = property(e, k);
      if (p.role == PropertyRole::kIndices) {
        if (!p.is_list || !index_list(cursor)) return false;
      } else if (p.is_list) {
        // A list of any other name is stepped over by its length: with cursor 0 and the words "2 5
        // 5 3 ...", the next property starts at word 3.
        int64_t n = 0;
        if (cursor >= words.size() || !parse_signed_word(words[cursor], n) || n < 1) return false;
        // Past the line is fine here; a later index list then finds no word.
        cursor = static_cast<uint64_t>(n) >= words.size() ? words.size() + 1 : cursor + 1 + static_cast<uint64_t>(n);
      } else {
        ++cursor;
      }
    }
    return true;
  }

  // Moves to the next element that still wants lines; done after the last.
  bool next_element() noexcept {
    while (element < elements.used && lines_taken >= elements.storage.data[element].count) {
      ++element;
      lines_taken = 0;
    }
    if (element >= elements.used) stage = Stage::kDone;
    return true;
  }

  bool body_line() noexcept {
    // element is in range here, because next_element sets kDone after the last one and line() lets
    // nothing through in that stage.
    const PlyElement& e = elements.storage.data[element];
    bool good = true;
    if (e.kind == ElementKind::kVertex) good = vertex_body_line(e);
    if (e.kind == ElementKind::kFace) good = face_body_line(e);
    ++lines_taken;
    return good && next_element();
  }

  // false asks for the reading to stop, both on an error and at the normal end; ok tells the two
  // apart. Blank lines and body lines that start with "comment" return before body_line, so they
  // do not use up an element's count.
  bool line(std::u16string_view text) noexcept {
    if (stage == Stage::kDone) return false;  // stop reading
    if (!words.split(text)) return ok = false;
    if (words.size() == 0) return true;
    if (stage == Stage::kMagic) {
      stage = Stage::kHeader;
      return ok = words.keyword_is(0, u"ply");
    }
    if (words.keyword_is(0, u"comment")) return true;
    ok = stage == Stage::kHeader ? header_line() : body_line();
    return ok && stage != Stage::kDone;
  }

  bool emit(SurfaceArray& surfaces) noexcept {
    const uint64_t n = vertices.vertex_count();
    // Faces may precede the vertices, so their indices can be checked only now. The check also
    // makes the casts to int64_t below lossless.
    for (uint64_t i = 0; i < corners.used; ++i) {
      if (corners.storage.data[i] >= n) return false;
    }
    for (uint64_t i = 0; i + 2 < corners.used; i += 3) {
      const uint64_t* c = corners.storage.data + i;
      if (!vertices.add_triangle(static_cast<int64_t>(c[0]), static_cast<int64_t>(c[1]), static_cast<int64_t>(c[2]))) {
        return false;
      }
    }
    return vertices.emit(surfaces);
  }
};

}  // namespace

bool read_ply_ascii(WString path, SurfaceArray& surfaces) noexcept {
  PlyReader reader;
  const bool read = for_each_text_line(std::move(path), LineEnds::kLf,
                                       [&reader](std::u16string_view line) noexcept { return reader.line(line); });
  if (!reader.ok) return false;
  // line() returns false once the stage is kDone, so a false from the line loop is an error only
  // in an earlier stage.
  if (!read && reader.stage != Stage::kDone) return false;
  if (reader.stage == Stage::kMagic) return false;  // no line with words at all
  return reader.emit(surfaces);
}
