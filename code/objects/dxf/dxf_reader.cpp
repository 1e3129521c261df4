/*
 * Turns alternating code and value lines into pieces: take_line pairs them, apply_pair routes each
 * pair by section, and the layer, block and entity rules fill the layer table, the block table and
 * one reusable object per entity kind. kind_ tells which object receives the groups that follow.
 * finish() must come after the last line, or the entities still pending are lost. Both the file
 * and the in-memory entry points run through read_drawing, which hands pieces over only when the
 * whole read has succeeded.
 */
#include "code/objects/dxf/dxf_reader.h"

#include <new>
#include <numbers>
#include <string_view>
#include <utility>

#include "code/objects/dxf/dxf_entities.h"
#include "code/objects/dxf/dxf_layer_table.h"
#include "core/ascii_text.h"
#include "core/number_scan.h"
#include "core/progress_node.h"
#include "core/text_file.h"

namespace {

enum class Section { none, header, classes, tables, blocks, entities, objects, thumbnail };
// none means that no entity has begun since the section or block did; unsupported means that one
// has begun which has no object. The block rules need the difference: a group 10 of an unsupported
// entity must not move the block's base point.
enum class Kind { none, unsupported, point, hatch, line, lwpolyline, circle, arc, ellipse, text, insert };

// The group codes the reader uses (a code line is compared as exact text,
// so "010" is not 10).
int code_number(std::u16string_view code) {
  // Four digits cap n at 9999, so the sum cannot overflow. A lone 0 passes, as it starts sections
  // and entities; other text gives -1, which no rule matches.
  constexpr size_t kLongestCode = 4;
  if (code.empty() || code.size() > kLongestCode || (code.size() > 1 && code[0] == u'0')) return -1;
  int n = 0;
  for (char16_t c : code) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// The line without its outer blanks, a..z upper-cased, in out's storage.
std::u16string_view normalised(std::u16string_view line, std::u16string& out) {
  // The result is a view of out and holds only until out changes. A pair therefore needs two
  // strings, code_ and value_.
  out.assign(trimmed(line));
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
  }
  return out;
}

bool number_of(std::u16string_view v, double& out) { return scan_double(v.data(), v.size(), out); }

// A row of a keyword table. The comparison is exact and values arrive upper-cased, so text must be
// upper case to be found.
template <class T>
struct Named {
  std::u16string_view text;
  T value;
};

// The value of the entry named name; fallback when there is none.
template <class T, size_t N>
T named_value(const Named<T> (&table)[N], std::u16string_view name, T fallback) {
  for (const Named<T>& n : table) {
    if (n.text == name) return n.value;
  }
  return fallback;
}

// TEXT and MTEXT share one kind and so one object: either of them completes a pending one of the
// other.
constexpr Named<Kind> kEntityNames[] = {
    {u"POINT", Kind::point}, {u"HATCH", Kind::hatch},     {u"LINE", Kind::line},   {u"LWPOLYLINE", Kind::lwpolyline},
    {u"CIRCLE", Kind::circle}, {u"ARC", Kind::arc},       {u"ELLIPSE", Kind::ellipse}, {u"MTEXT", Kind::text},
    {u"TEXT", Kind::text},   {u"INSERT", Kind::insert}};

constexpr Named<Section> kSectionNames[] = {
    {u"HEADER", Section::header}, {u"CLASSES", Section::classes}, {u"TABLES", Section::tables},
    {u"BLOCKS", Section::blocks}, {u"ENTITIES", Section::entities}, {u"OBJECTS", Section::objects},
    {u"THUMBNAILIMAGE", Section::thumbnail}};

// The state of one read. The entity objects refer to layers_ and point into the drawing or a
// block's list, so the drawing must outlive the reader.
class DxfReader {
 public:
  explicit DxfReader(DxfPieceList& drawing) : drawing_(drawing) {}

  // Lines in file order, code and value alternating; false once the pair
  // 0/EOF has come (nothing after it counts). A last code without its
  // value is ignored.
  bool take_line(std::u16string_view line);
  // Completes the entities still pending at the end of the read.
  void finish() { flush_all(true); }

 private:
  void apply_pair(int code, std::u16string_view value);
  void apply_layer_rules(int code, std::u16string_view value);
  bool apply_block_rules(int code, std::u16string_view value);
  void apply_entity_rules(int code, std::u16string_view value, DxfPieceList* destination);
  void apply_group(int code, std::u16string_view value);
  classEntityAbstract* object_of(Kind kind);
  // Completes the pending entities in the order their pieces are appended.
  void flush_all(bool with_insert);

  DxfPieceList& drawing_;
  DxfLayerTable layers_;
  DxfBlockTable blocks_;
  bool in_section_ = false, in_table_ = false, in_layer_ = false, in_block_ = false;
  Section section_ = Section::none;
  Kind kind_ = Kind::none;
  classEntityPoint point_{layers_};
  classEntityHatch hatch_{layers_};
  classEntityLine line_{layers_};
  classEntityPolyline lwpolyline_{layers_};
  classEntityCircle circle_{layers_};
  classEntityArc arc_{layers_};
  classEntityEllipse ellipse_{layers_};
  classEntityText text_{layers_};
  classEntityBlock insert_{layers_};
  // Kept between lines so that their storage is reused; have_code_ tells that code_ is waiting for
  // its value.
  std::u16string code_, value_;
  bool have_code_ = false;
};

bool DxfReader::take_line(std::u16string_view line) {
  if (!have_code_) {
    normalised(line, code_);
    have_code_ = true;
    return true;
  }
  have_code_ = false;
  const std::u16string_view value = normalised(line, value_);
  // Tested before the section rules, so EOF ends the read inside an open section too. Pending
  // entities wait for finish().
  if (code_ == u"0" && value == u"EOF") return false;
  apply_pair(code_number(code_), value);
  return true;
}

void DxfReader::apply_pair(int code, std::u16string_view value) {
  // Tested before in_section_, so a section without its ENDSEC ends here as well. Clearing kind_
  // keeps later groups away from the last entity.
  if (code == 0 && value == u"SECTION") {
    in_section_ = true;
    section_ = Section::none;
    kind_ = Kind::none;
    return;
  }
  if (!in_section_) return;
  if (code == 0 && value == u"ENDSEC") {
    in_section_ = false;
    return;
  }
  switch (section_) {
    case Section::none: {
      // An unknown name leaves the section at none and its pairs are skipped, though a later group
      // 2 with a known name still selects a section.
      const Section named = code == 2 ? named_value(kSectionNames, value, Section::none) : Section::none;
      if (named == Section::none) {
        kind_ = Kind::none;
        return;
      }
      section_ = named;
      // in_layer_ may still be set from an unclosed table; it has no effect, being read only
      // inside a table, and TABLE clears it.
      if (named == Section::tables) in_table_ = false;
      if (named == Section::blocks) in_block_ = false;
      return;
    }
    case Section::tables:
      apply_layer_rules(code, value);
      return;
    case Section::blocks:
      // Pairs the block rules do not claim belong to an entity, whose pieces go to the latest
      // block. Before the first BLOCK there is no list and they are dropped.
      if (!apply_block_rules(code, value)) {
        apply_entity_rules(code, value, blocks_.empty() ? nullptr : &blocks_.back().pieces);
      }
      return;
    case Section::entities:
      apply_entity_rules(code, value, &drawing_);
      return;
    default:
      return;
  }
}

// The table header (code 2, LAYER) adds an entry without a name as well.
void DxfReader::apply_layer_rules(int code, std::u16string_view value) {
  if (code == 0 && value == u"TABLE") {
    in_table_ = true;
    in_layer_ = false;
    return;
  }
  if (code == 0 && value == u"ENDTAB") {
    in_table_ = in_layer_ = false;
    return;
  }
  if (!in_table_) return;
  if ((code == 0 || code == 2) && value == u"LAYER") {
    in_layer_ = true;
    layers_.add_entry();
    return;
  }
  // An entry of another table ends the layer, so its groups 2 and 62 cannot change the last
  // layer's name or colour.
  if (code == 0) {
    in_layer_ = false;
    return;
  }
  if (!in_layer_) return;
  if (code == 2) {
    layers_.names.back().assign(value);
  } else if (code == 62) {
    int64_t colour = 0;
    // A value that does not parse leaves the number already there, -1 at first.
    if (scan_int64(value.data(), value.size(), colour)) layers_.colours.back() = colour;
  }
}

// true when the pair was a block rule's.
bool DxfReader::apply_block_rules(int code, std::u16string_view value) {
  if (code == 0 && value == u"BLOCK") {
    in_block_ = true;
    kind_ = Kind::none;
    blocks_.emplace_back();
    return true;
  }
  if (code == 0 && value == u"ENDBLK") {
    in_block_ = false;
    // An INSERT stays pending here; begun inside a block it has no block table and yields nothing
    // when it completes.
    flush_all(false);
    return true;
  }
  // The header lasts from BLOCK to the first entity. After that kind_ is set, and a LINE's group
  // 10 goes to the line instead of the base point.
  if (!in_block_ || kind_ != Kind::none || blocks_.empty()) return false;
  DxfBlock& block = blocks_.back();
  double v = 0;
  switch (code) {
    // Both codes write the name, so the later one in the file wins.
    case 2:
    case 3:
      block.name.assign(value);
      return true;
    case 10:
      // A number that does not parse keeps the old coordinate, yet the pair still counts as taken.
      if (number_of(value, v)) block.base.x = v;
      return true;
    case 20:
      if (number_of(value, v)) block.base.y = v;
      return true;
    case 30:
      if (number_of(value, v)) block.base.z = v;
      return true;
    default:
      // Code 0 leaves this way too, so the pair naming the first entity reaches the entity rules.
      return false;
  }
}

void DxfReader::apply_entity_rules(int code, std::u16string_view value, DxfPieceList* destination) {
  if (code == 0) {
    kind_ = named_value(kEntityNames, value, Kind::unsupported);
    classEntityAbstract* object = object_of(kind_);
    // Groups of an unsupported entity are dropped. The entity before it stays pending until its
    // own kind comes again or a flush.
    if (object == nullptr) return;
    // Must come before the block table is set: start() completes the pending entity and returns
    // the object to its defaults.
    object->start(destination);
    // Only references in the drawing itself are followed: one level deep.
    if (kind_ == Kind::insert && section_ == Section::entities) insert_.set_block_table(&blocks_);
    return;
  }
  apply_group(code, value);
}

classEntityAbstract* DxfReader::object_of(Kind kind) {
  switch (kind) {
    case Kind::point: return &point_;
    case Kind::hatch: return &hatch_;
    case Kind::line: return &line_;
    case Kind::lwpolyline: return &lwpolyline_;
    case Kind::circle: return &circle_;
    case Kind::arc: return &arc_;
    case Kind::ellipse: return &ellipse_;
    case Kind::text: return &text_;
    case Kind::insert: return &insert_;
    default: return nullptr;
  }
}

// The group table: what each code sets for the current kind. Number groups
// whose value does not parse are ignored.
void DxfReader::apply_group(int code, std::u16string_view value) {
  classEntityAbstract* object = object_of(kind_);
  if (object == nullptr) return;
  if (code == 8) {
    object->set_layer(value);
    return;
  }
  // Groups 10/20/30 and 11/21/31 give x, y, z.
  const int axis = code / 10 - 1;
  // Integer division gives the axis: 10 becomes 0, 20 becomes 1 and 31 becomes 2. It is an axis
  // only when one of these two flags holds.
  const bool point_code = code == 10 || code == 20 || code == 30;
  const bool second_point_code = code == 11 || code == 21 || code == 31;
  // Only a LINE takes a colour of its own. Other kinds lose group 62 at the known test below and
  // stay BYLAYER.
  if (kind_ == Kind::line && code == 62) {
    int64_t colour = 0;
    if (scan_int64(value.data(), value.size(), colour)) line_.set_colour(colour);
    return;
  }
  if (kind_ == Kind::lwpolyline && code == 70) {
    uint64_t flags = 0;
    if (!scan_uint64(value.data(), value.size(), flags)) return;
    // The flags are compared as whole values: 129 (128 + 1) closes and 128 opens, while 3 leaves
    // the state as it was.
    if (flags == 1 || flags == 129) lwpolyline_.set_closed(true);
    else if (flags == 0 || flags == 128) lwpolyline_.set_closed(false);
    return;
  }
  if (kind_ == Kind::text && code == 1) {
    text_.set_text(value);
    return;
  }
  if (kind_ == Kind::insert && code == 2) {
    insert_.set_block_name(value);
    return;
  }
  double v = 0;
  // A new number group must be added here as well as in the switch, or its kind never sees it.
  const bool known = point_code || second_point_code || code == 40 || code == 41 || code == 42 || code == 43 ||
                     code == 50 || code == 51 || code == 72 || code == 92;
  if (!known || !number_of(value, v)) return;
  // The meaning of a code depends on the kind: 40 is a radius for CIRCLE and ARC, a ratio for
  // ELLIPSE and a height for TEXT.
  switch (kind_) {
    case Kind::point:
      if (point_code) point_.set_coordinate(axis, v);
      break;
    case Kind::line:
      if (point_code) line_.set_start(axis, v);
      else if (second_point_code) line_.set_end(axis, v);
      break;
    case Kind::lwpolyline:
      // Vertices have no start marker: the groups 10, 20, 10, 20 append x, y, x, y and so make two
      // vertices.
      if (point_code) lwpolyline_.append_vertex_coordinate(axis, v);
      break;
    case Kind::circle:
      if (point_code) circle_.set_centre(axis, v);
      else if (code == 40) circle_.set_radius(v);
      break;
    case Kind::arc:
      // Angles come in degrees and are converted here: 90 becomes about 1.5708.
      if (point_code) arc_.set_centre(axis, v);
      else if (code == 40) arc_.set_radius(v);
      else if (code == 50) arc_.set_start_angle(v / 180.0 * std::numbers::pi);
      else if (code == 51) arc_.set_end_angle(v / 180.0 * std::numbers::pi);
      break;
    case Kind::ellipse:
      if (point_code) ellipse_.set_centre(axis, v);
      else if (second_point_code) ellipse_.set_axis_end(axis, v);
      else if (code == 40) ellipse_.set_ratio(v);
      break;
    case Kind::hatch:
      // Group 31 is left out because the object holds only x and y of the axis end.
      if (code == 92) hatch_.set_path_type(v);
      else if (code == 72) hatch_.set_edge_type(v);
      else if (point_code) hatch_.set_coordinate(axis, v);
      else if (code == 11 || code == 21) hatch_.set_axis_end(axis, v);
      else if (code == 40) hatch_.set_radius_or_ratio(v);
      break;
    case Kind::text:
      if (point_code) text_.set_insertion(axis, v);
      else if (code == 40) text_.set_height(v);
      break;
    case Kind::insert:
      // Codes 41, 42 and 43 become the scale axes 0, 1 and 2; the rotation is passed on in
      // degrees.
      if (point_code) insert_.set_insertion(axis, v);
      else if (code == 41 || code == 42 || code == 43) insert_.set_scale(code - 41, v);
      else if (code == 50) insert_.set_rotation(v);
      break;
    default:
      break;
  }
}

// This order fixes how the pieces of the last pending entities are grouped, points first and
// INSERT pieces last.
void DxfReader::flush_all(bool with_insert) {
  point_.flush();
  hatch_.flush();
  line_.flush();
  lwpolyline_.flush();
  circle_.flush();
  arc_.flush();
  ellipse_.flush();
  text_.flush();
  if (with_insert) insert_.flush();
}

// Appends the drawing that feed(reader) reads after the pieces already
// held; false, nothing appended, when feed fails or memory runs out.
template <class Feed>
bool read_drawing(DxfPieceList& pieces, Feed&& feed) noexcept {
  // Memory shortage anywhere in the read or the append ends in the handler below. Another
  // exception would end the program, as the function is noexcept.
  try {
    DxfPieceList drawing;
    {
      // The inner scope frees the layer and block tables before the lists are joined, and ends the
      // reader's pointers into drawing before its pieces move.
      DxfReader reader(drawing);
      if (!feed(reader)) return false;
      reader.finish();
    }
    if (pieces.empty()) {
      pieces.swap(drawing);
      return true;
    }
    // The one step here that can throw. With the room reserved the moves cannot fail, so pieces
    // gets the whole drawing or nothing.
    pieces.reserve(pieces.size() + drawing.size());
    for (DxfPiece& p : drawing) pieces.push_back(std::move(p));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool read_dxf_lines(WStringArray lines, DxfPieceList& pieces) noexcept {
  return read_drawing(pieces, [&](DxfReader& reader) {
    for (uint64_t i = 0; i < lines.count; ++i) {
      // Stopping at 0/EOF is a success, hence true below. A failed allocation passes through to
      // read_drawing.
      if (!reader.take_line(lines.data[i].view())) break;
    }
    return true;
  });
}

bool read_dxf(const WString& path, DxfPieceList& pieces) noexcept {
  ProgressNode progress;
  return read_dxf(progress, path, pieces);
}

bool read_dxf(ProgressNode& progress, const WString& path, DxfPieceList& pieces) noexcept {
  return read_drawing(pieces, [&](DxfReader& reader) {
    // The lines are handed on as they are read: no line outlives its pair.
    bool short_of_memory = false;
    // No exception may leave this noexcept callback, so a shortage is noted in the flag and stops
    // the reading with false. EOF returns false too; the flag tells the two apart.
    auto take = [&](std::u16string_view line) noexcept {
      try {
        return reader.take_line(line);
      } catch (const std::bad_alloc&) {
        return !(short_of_memory = true);
      }
    };
    const bool read = for_each_text_line(progress, copy_wstring(path), LineEnds::kLf, take);
    return read && !short_of_memory;
  });
}
