/*
 * Turns a KML document into parallel arrays of longitude, latitude and altitude in two steps.
 * walk_xml first drives CoordinateTexts, which gathers the text of the coordinates elements; once
 * the whole document has been walked, those texts are cut into tuples and parsed. A document that
 * turns out malformed near its end therefore gives no points, not the ones before the error. The
 * file variant loads all bytes and goes through the same function.
 */
#include "code/ert/geometry_tools/kml_points.h"

#include <new>
#include <string>
#include <vector>

#include "code/ert/geometry_tools/xml_reader.h"
#include "core/number_parse.h"
#include "core/text_file.h"

namespace {

constexpr uint64_t kReadBlock = 65536;

bool named(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Collects the texts of the coordinates elements below placemarks, in the
// order the elements open.
class CoordinateTexts : public XmlVisitor {
 public:
  std::vector<std::string> texts;

  bool start_element(std::string_view name) override {
    const bool placemark = named(name, "placemark");
    const bool coordinates = placemarks_ > 0 && named(name, "coordinates");
    if (placemark) ++placemarks_;
    // The slot is an index into texts, or -1 for an element whose text is not wanted. An index
    // stays right when texts grows and moves its strings.
    open_.push_back({placemark, coordinates ? static_cast<int64_t>(texts.size()) : -1});
    if (coordinates) texts.emplace_back();
    return true;
  }
  bool end_element() override {
    if (open_.back().placemark) --placemarks_;
    open_.pop_back();
    return true;
  }
  // Only the innermost open element receives text, so text of a child inside coordinates is
  // dropped, while the pieces before and after that child join in one slot.
  bool text(std::string_view piece) override {
    if (!open_.empty() && open_.back().text_slot >= 0) texts[static_cast<size_t>(open_.back().text_slot)].append(piece);
    return true;
  }

 private:
  struct Open {
    bool placemark;
    int64_t text_slot;
  };
  std::vector<Open> open_;
  int placemarks_ = 0;
};

bool add_tuple(std::string_view tuple, KmlPoints& points) {
  std::string spaced(tuple);
  for (char& c : spaced) {
    if (c == ',') c = ' ';
  }
  DoubleArray values;
  // A tuple that does not parse is skipped with true; false is kept for a push that failed, which
  // makes the caller discard everything.
  if (!parse_double_list(wstring_from_narrow(spaced.c_str()), values)) return true;
  if (values.count != 2 && values.count != 3) return true;
  const double altitude = values.count == 3 ? values.data[2] : 0.0;
  return points.longitude.push_back(values.data[0]) && points.latitude.push_back(values.data[1]) &&
         points.altitude.push_back(altitude);
}

bool add_tuples(const std::string& text, KmlPoints& points) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t e = text.find_first_of(" \t\r\n", i);
    const size_t stop = e == std::string::npos ? text.size() : e;
    if (stop > i && !add_tuple(std::string_view(text).substr(i, stop - i), points)) return false;
    i = stop + 1;
  }
  return true;
}

}  // namespace

bool read_kml_points(std::string_view document, KmlPoints& points) noexcept {
  points = KmlPoints();
  try {
    CoordinateTexts collected;
    if (!walk_xml(document, collected)) return false;
    for (const std::string& t : collected.texts) {
      if (!add_tuples(t, points)) {
        points = KmlPoints();
        return false;
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    points = KmlPoints();
    return false;
  }
}

bool read_kml_points_file(const WString& path, KmlPoints& points) noexcept {
  points = KmlPoints();
  TextFile f;
  if (!f.open_read(path)) return false;
  try {
    std::string bytes;
    std::string block(kReadBlock, '\0');
    for (;;) {
      const uint64_t n = f.read_bytes(block.data(), kReadBlock);
      bytes.append(block.data(), n);
      // A short block marks the end. A file of exactly 65536 bytes takes a second read, which
      // returns 0.
      if (n < kReadBlock) break;
    }
    return read_kml_points(bytes, points);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
