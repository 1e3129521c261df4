/*
 * Turns points and polylines into one KML text and stores it with a single write. The input is
 * checked before the first line is built, so a refused call leaves the disk alone. The text then
 * grows strictly in order in one KmlDocument: header with the styles, marker folder, group folder,
 * closing tags. The helpers that append to it do not check values, and some open an element that
 * write_kml_file has to close. Placemarks refer to the styles by id, so the ids in the header and
 * in the placemarks must stay the same.
 */
#include "code/objects/kml/kml_export.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "core/number_format.h"
#include "core/path.h"
#include "core/text_builder.h"
#include "core/text_file.h"

namespace {

// The icon of both icon styles, a shaded dot on a public icon server.
constexpr std::u16string_view kIconServer = u"http://maps.google.com";
constexpr std::u16string_view kIconPath = u"/mapfiles/kml/shapes/shaded_dot.png";

constexpr uint64_t kCoordinateColumns = 3;

// Appends pieces of text to one builder in call order. It keeps no stack of open tags, so callers
// must close what they open, and text goes out unescaped unless element is told otherwise.
class KmlDocument {
 public:
  // One whole line: tabs, the text, CR LF.
  void line(int tabs, std::u16string_view text) {
    indent(tabs);
    out_.add(text);
    end_line();
  }
  // <tag>text</tag> on a line of its own; the text as XML character data
  // when escaped.
  void element(int tabs, std::u16string_view tag, std::u16string_view text, bool escaped = false) {
    indent(tabs);
    open_tag(tag);
    if (escaped) add_escaped(text);
    else out_.add(text);
    close_tag(tag);
    end_line();
  }
  // <tag id="id">
  void open_with_id(int tabs, std::u16string_view tag, std::u16string_view id) {
    indent(tabs);
    out_.add(u"<");
    out_.add(tag);
    out_.add(u" id=\"");
    out_.add(id);
    out_.add(u"\">");
    end_line();
  }
  void indent(int tabs) {
    for (int i = 0; i < tabs; ++i) out_.add(u'\t');
  }
  void add(std::u16string_view text) { out_.add(text); }
  void open_tag(std::u16string_view tag) {
    out_.add(u"<");
    out_.add(tag);
    out_.add(u">");
  }
  void close_tag(std::u16string_view tag) {
    out_.add(u"</");
    out_.add(tag);
    out_.add(u">");
  }
  void end_line() { out_.add(u"\r\n"); }
  WString finish() { return out_.finish(); }

 private:
  // &, < and > as entity references.
  void add_escaped(std::u16string_view text) {
    // Works on single UTF-16 units: the halves of a surrogate pair match none of the three and
    // pass unchanged. Quotes stay as they are, which is enough between tags but not inside an
    // attribute value.
    for (char16_t c : text) {
      if (c == u'&') out_.add(u"&amp;");
      else if (c == u'<') out_.add(u"&lt;");
      else if (c == u'>') out_.add(u"&gt;");
      else out_.add(c);
    }
  }

  TextBuilder out_;
};

// Marker values: "%15lf", right-aligned in at least 15 characters.
WString marker_value(double v) { return format_number(v, u"15", u"f"); }

// The icon colour line has one tab less than the other children.
void add_icon_style(KmlDocument& doc, std::u16string_view id, std::u16string_view scale) {
  doc.open_with_id(1, u"Style", id);
  doc.line(2, u"<IconStyle>");
  // KML colours run alpha, blue, green, red, so ff0000ff is opaque red.
  doc.line(2, u"<color>ff0000ff</color>");
  doc.element(3, u"scale", scale);
  doc.line(3, u"<Icon>");
  doc.indent(4);
  doc.open_tag(u"href");
  doc.add(kIconServer);
  doc.add(kIconPath);
  doc.close_tag(u"href");
  doc.end_line();
  doc.line(3, u"</Icon>");
  doc.line(2, u"</IconStyle>");
  doc.line(2, u"<ListStyle>");
  doc.line(2, u"</ListStyle>");
  doc.line(1, u"</Style>");
}

void add_line_style(KmlDocument& doc, std::u16string_view id, std::u16string_view width) {
  doc.open_with_id(1, u"Style", id);
  doc.line(2, u"<LineStyle>");
  doc.line(3, u"<color>ff0000ff</color>");
  doc.element(3, u"width", width);
  doc.line(2, u"</LineStyle>");
  doc.line(1, u"</Style>");
}

// Ties two styles to one id, one for the normal state and one for the highlighted state. The #
// before each name makes it a reference to a style id in this same document.
void add_style_map(KmlDocument& doc, std::u16string_view id, std::u16string_view normal,
                   std::u16string_view highlight) {
  doc.open_with_id(1, u"StyleMap", id);
  const std::u16string_view keys[2] = {u"normal", u"highlight"};
  const std::u16string_view styles[2] = {normal, highlight};
  for (int i = 0; i < 2; ++i) {
    doc.line(2, u"<Pair>");
    doc.element(3, u"key", keys[i]);
    doc.indent(3);
    doc.open_tag(u"styleUrl");
    doc.add(u"#");
    doc.add(styles[i]);
    doc.close_tag(u"styleUrl");
    doc.end_line();
    doc.line(2, u"</Pair>");
  }
  doc.line(1, u"</StyleMap>");
}

// Leaves the kml and Document elements open; write_kml_file closes both after the folders. The
// name is escaped because a file name may hold an ampersand.
void add_header(KmlDocument& doc, const WString& document_name) {
  doc.line(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  doc.line(0,
           u"<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
           u"xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">");
  doc.line(0, u"<Document>");
  doc.element(1, u"name", document_name.view(), true);
  add_icon_style(doc, u"style", u"1.1");
  add_icon_style(doc, u"style_hl", u"1.3");
  add_style_map(doc, u"stylemap", u"style", u"style_hl");
  add_line_style(doc, u"style_line", u"3");
  add_line_style(doc, u"style_line_hl", u"5");
  add_style_map(doc, u"stylemapline", u"style_line", u"style_line_hl");
}

// The values are formatted once and used twice, so the view point and the marker position carry
// the same digits.
void add_marker(KmlDocument& doc, const WString& name, double lon, double lat, double alt) {
  const WString lon_text = marker_value(lon), lat_text = marker_value(lat), alt_text = marker_value(alt);
  doc.line(2, u"<Placemark>");
  doc.element(2, u"name", name.view(), true);
  doc.line(2, u"<LookAt>");
  doc.element(3, u"longitude", lon_text.view());
  doc.element(3, u"latitude", lat_text.view());
  doc.element(3, u"altitude", alt_text.view());
  doc.line(3, u"<heading>0.0</heading>");
  doc.line(3, u"<tilt>20.0</tilt>");
  doc.line(3, u"<range>100.0</range>");
  doc.line(3, u"<gx:altitudeMode>relativeToSeaFloor</gx:altitudeMode>");
  doc.line(2, u"</LookAt>");
  doc.line(2, u"<styleUrl>#stylemap</styleUrl>");
  doc.line(2, u"<Point>");
  doc.line(3, u"<gx:drawOrder>1</gx:drawOrder>");
  doc.indent(3);
  doc.open_tag(u"coordinates");
  doc.add(lon_text.view());
  doc.add(u",");
  doc.add(lat_text.view());
  doc.add(u",");
  doc.add(alt_text.view());
  doc.close_tag(u"coordinates");
  doc.end_line();
  doc.line(2, u"</Point>");
  doc.line(2, u"</Placemark>");
}

// The vertices on one line, each followed by a blank, then the closing tag
// on the same line.
void add_polyline(KmlDocument& doc, const WString& name, const Matrix& line) {
  doc.line(2, u"<Placemark>");
  doc.element(3, u"name", name.view(), true);
  doc.line(2, u"<styleUrl>#stylemapline</styleUrl>");
  doc.line(3, u"<LineString>");
  doc.line(4, u"<tessellate>1</tessellate>");
  doc.line(4, u"<coordinates>");
  doc.indent(5);
  for (uint64_t r = 0; r < line.rows; ++r) {
    for (uint64_t c = 0; c < kCoordinateColumns; ++c) {
      // The matrix is stored column by column: with 4 rows, the altitude of row 1 is at 1 + 2 * 4
      // = 9.
      doc.add(format_double(line.data[r + c * line.rows]).view());
      // Commas join the values of a vertex and a blank ends it, so two vertices come out in the
      // form a,b,c d,e,f with a blank after the last.
      doc.add(c + 1 < kCoordinateColumns ? u"," : u" ");
    }
  }
  doc.indent(4);
  doc.close_tag(u"coordinates");
  doc.end_line();
  doc.line(3, u"</LineString>");
  doc.line(2, u"</Placemark>");
}

// Leaves the Folder open for its placemarks; the caller writes the closing line. The name is not
// escaped, so it must be free of markup characters.
void add_folder(KmlDocument& doc, std::u16string_view name) {
  doc.line(1, u"<Folder>");
  doc.element(2, u"name", name);
  doc.line(2, u"<open>1</open>");
}

// Marker values must be finite; polyline values may be NaN (written 0) but
// not infinite. Polylines with rows need three columns.
bool values_writable(const Matrix& points, const MatrixArray& group_lines) {
  for (uint64_t i = 0; i < points.count; ++i) {
    if (!std::isfinite(points.data[i])) return false;
  }
  for (uint64_t g = 0; g < group_lines.count; ++g) {
    const Matrix& m = group_lines.data[g];
    // Skipped before the column check, so an empty polyline may have any column count.
    if (m.rows == 0) continue;
    if (m.cols != kCoordinateColumns) return false;
    for (uint64_t i = 0; i < m.count; ++i) {
      // Unlike the isfinite test for markers, isinf lets NaN through, which polylines allow.
      if (std::isinf(m.data[i])) return false;
    }
  }
  return true;
}

// Numbers start at 1: three points are named 1, 2 and 3. False when the list cannot be resized.
bool fill_default_names(WStringArray& names, uint64_t n) {
  if (!names.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const int64_t number = static_cast<int64_t>(i + 1);
    names.data[i] = format_value(number, u"", u"I64d");
  }
  return true;
}

}  // namespace

bool write_kml_file(WString path, Matrix points, WStringArray point_names, MatrixArray group_lines,
                    WStringArray group_names) noexcept {
  if (points.cols != kCoordinateColumns) return false;
  const uint64_t n = points.rows;
  if (!point_names.has_data() && !fill_default_names(point_names, n)) return false;
  if (point_names.count != n || group_names.count != group_lines.count) return false;
  if (!values_writable(points, group_lines)) return false;

  const WString target = normalize_path(path);
  KmlDocument doc;
  add_header(doc, name_and_extension(target));
  add_folder(doc, u"Markers");
  for (uint64_t i = 0; i < n; ++i) add_marker(doc, point_names.data[i], points.at(i, 0), points.at(i, 1), points.at(i, 2));
  doc.line(1, u"</Folder>");
  add_folder(doc, u"Groups");
  // The count check above guarantees a name for each polyline. One without rows still gets its
  // placemark, with no coordinates.
  for (uint64_t g = 0; g < group_lines.count; ++g) add_polyline(doc, group_names.data[g], group_lines.data[g]);
  doc.line(1, u"</Folder>");
  doc.line(0, u"</Document>");
  doc.line(0, u"</kml>");
  WString text = doc.finish();
  // The header alone gives the text some length, so an empty result means that building it failed.
  if (text.is_empty_text()) return false;

  // The declaration says UTF-8: names beyond ASCII are encoded, not cut to
  // one byte. A failed write leaves an earlier document as it was.
  return write_utf8_text_file(std::move(text), copy_wstring(target));
}
