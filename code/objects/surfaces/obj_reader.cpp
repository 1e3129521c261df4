#include "code/objects/surfaces/obj_reader.h"

#include <utility>

#include "code/objects/surfaces/surface_text.h"

namespace {

constexpr uint64_t kMaxFaceCorners = 4;  // corners past the fourth never make a triangle

struct ObjReader {
  explicit ObjReader(SurfaceArray& target) : surfaces(target) {}

  SurfaceArray& surfaces;
  SurfaceCollector collector;
  LineWords words;
  bool ok = true;

  bool vertex_line() noexcept {
    double v[3];
    if (!parse_vertex_words(words, v)) return true;
    return collector.add_vertex(v[0], v[1], v[2]);
  }

  // The vertex part of a face word (before its first '/'), 0-based; false
  // when it is not the number of a vertex read so far.
  bool face_index(std::u16string_view word, int64_t& index) const noexcept {
    const size_t slash = word.find(u'/');
    int64_t k = 0;
    if (!parse_signed_word(word.substr(0, slash), k)) return false;
    if (k < 1 || static_cast<uint64_t>(k) > collector.vertex_count()) return false;
    index = k - 1;
    return true;
  }

  bool face_line() noexcept {
    if (words.size() < 4) return true;
    int64_t corners[kMaxFaceCorners + 1];
    uint64_t n = 0;
    // Only whether a fifth distinct index exists matters past the fourth.
    for (uint64_t w = 1; w < words.size() && n <= kMaxFaceCorners; ++w) {
      int64_t k = 0;
      if (!face_index(words[w], k)) continue;
      bool repeated = false;
      for (uint64_t j = 0; j < n && !repeated; ++j) repeated = corners[j] == k;
      if (!repeated) corners[n++] = k;
    }
    if (n < 3) return true;
    if (!collector.add_triangle(corners[0], corners[1], corners[2])) return false;
    if (n == 4) return collector.add_triangle(corners[0], corners[2], corners[3]);
    return true;
  }

  bool line(std::u16string_view text) noexcept {
    if (!words.split(text)) return ok = false;
    if (words.size() == 0) return true;
    if (words.keyword_is(0, u"v")) return ok = vertex_line();
    if (words.keyword_is(0, u"f")) return ok = face_line();
    if (words.keyword_is(0, u"o")) return ok = collector.emit(surfaces);
    return true;
  }
};

}  // namespace

bool read_obj(WString path, SurfaceArray& surfaces) noexcept {
  ObjReader reader(surfaces);
  if (!read_surface_lines(std::move(path), reader)) return false;
  return reader.collector.emit(surfaces);
}
