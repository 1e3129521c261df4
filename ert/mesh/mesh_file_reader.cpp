/*
 * Turns a mesh or model file of unknown form into a MeshModel by trying three readers in turn:
 * binary container, tagged text, plain table of cell centres. The binary and text readers first
 * fill a MeshFileRecord, which store_loaded_mesh then turns into electrodes, quadrupoles and mesh;
 * the table reader builds the mesh directly and leaves electrodes and quadrupoles alone. Counts
 * and lengths from the file are checked against the bytes or characters left before tables are
 * sized from them, so a damaged count cannot ask for a huge allocation. The binary steps depend on
 * their order: nodes, elements, dropping of unused nodes, values, then the grid shape.
 */
#include "ert/mesh/mesh_file_reader.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/report.h"
#include "core/text_file.h"
#include "core/text_table.h"
#include "ert/exchange/profile_order.h"
#include "ert/mesh/mesh_file_format.h"
#include "ert/mesh/mesh_store.h"

namespace {

// Checks the root as well as the given node, because load_mesh_file runs its readers on probe
// nodes of their own: an abort of the whole run reaches them only through the root flag.
bool run_aborted(const ProgressNode& node) { return node.aborted.load() || progress_root().aborted.load(); }

WString message_with_path(const WString& message, const WString& path) {
  return concat_wstring(copy_wstring(message), path);
}

// ---------------------------------------------------------------- binary form

// A block of the inner container: absolute start and declared length.
struct Block {
  // Zero-based offset from the start of the input. read_pointer ensures that it lies inside the
  // input, but start + length may run past the end, which open_block allows for.
  uint64_t start = 0;
  uint64_t length = 0;
};

// A position equal to the size is accepted, as it leaves nothing to read but is still a valid
// place. Without a file behind the input only the position moves.
bool seek_to(BinaryInput& in, uint64_t position) {
  if (position > in.size) return false;
  if (in.file != nullptr && !in.file->seek(static_cast<int64_t>(position))) return false;
  in.position = position;
  return true;
}

// Compares four 16-bit values, the three tag characters and the container version, and leaves the
// input just behind them. Callers seek again before reading anything else.
bool read_tag(BinaryInput& in, uint64_t position, const uint16_t (&tag)[3]) {
  uint16_t v[4] = {0, 0, 0, 0};
  if (!seek_to(in, position)) return false;
  for (uint16_t& x : v) {
    if (!in.read_u16(x)) return false;
  }
  return v[0] == tag[0] && v[1] == tag[1] && v[2] == tag[2] && v[3] == kMeshContainerVersion;
}

// A position (1-based: position 1 is the byte at base) and a length at
// pointer.
bool read_pointer(BinaryInput& in, uint64_t pointer, uint64_t base, Block& block) {
  uint32_t position = 0, length = 0;
  if (!seek_to(in, pointer) || !in.read_u32(position) || !in.read_u32(length)) return false;
  // Position 0 would place the block one byte before base, and a block can never be as long as the
  // input that also holds its container head. With base 200, position 101 gives start 300. The sum
  // cannot overflow, since base lies inside the input and position has 32 bits.
  if (position == 0 || length == 0 || length >= in.size) return false;
  block.start = base + position - 1;
  block.length = length;
  return block.start < in.size;
}

// Opens a block at its first record: flag 0 or 1, then the count. body is
// what the block can hold after its head (its length, cut at the file end).
bool open_block(BinaryInput& in, const Block& block, uint32_t& count, uint64_t& body) {
  uint32_t flag = 0;
  if (block.length < kMeshBlockHeadBytes || !seek_to(in, block.start) || !in.read_u32(flag) || flag > 1 ||
      !in.read_u32(count)) {
    return false;
  }
  // Cannot go below zero: the length was checked to cover the head, and reading flag and count has
  // shown that the input holds these 8 bytes after start.
  body = std::min(block.length, in.size - block.start) - kMeshBlockHeadBytes;
  return true;
}

bool refuse_numbers() {
  report_error(kMeshBadStructureText);
  return false;
}

// Node numbers and rows, sorted: number << 32 | row.
struct NodeIndex {
  // Must be sorted before find is called; read_binary_nodes sorts it after filling in the last
  // row. Equal numbers then stand side by side, ordered by row.
  DynArray<uint64_t> keys;

  // The row of the last node carrying number; false when none does.
  bool find(uint64_t number, uint64_t& row) const {
    const uint64_t* begin = keys.data;
    const uint64_t* end = begin + keys.count;
    // The probe is the largest key that number can have, so the search lands just behind its last
    // entry. If number 7 stands in rows 2 and 5, the step back gives the key of row 5; if 7 is
    // absent, it gives a smaller number or the list's beginning, and both are turned down.
    const uint64_t* after = std::upper_bound(begin, end, (number << 32) | 0xFFFFFFFFu);
    if (after == begin || (*(after - 1) >> 32) != number) return false;
    row = *(after - 1) & 0xFFFFFFFFu;
    return true;
  }
};

// The two failures differ in what the user sees: not_binary stays silent, while refused makes
// read_mesh_binary_input report the bad structure. After either one load_mesh_file still goes on
// to the text reader.
enum class BinaryRead { ok, not_binary, refused };

BinaryRead read_binary_nodes(BinaryInput& in, const Block& block, MeshFileRecord& r, NodeIndex& index) {
  uint32_t n = 0;
  uint64_t body = 0;
  if (!open_block(in, block, n, body)) return BinaryRead::not_binary;
  // The record width follows from the block length: 28 bytes as written
  // now, 32 in files with an 8-byte node number.
  const uint64_t declared = block.length - kMeshBlockHeadBytes;
  // Three nodes declare 84 bytes of records in the narrow form and 96 in the wide one; a length
  // that matches neither ends the binary attempt. Zero nodes fit the narrow form with 0 bytes.
  uint64_t width = kMeshNodeRecordBytes;
  if (declared != uint64_t{kMeshNodeRecordBytes} * n) {
    if (declared != uint64_t{kMeshWideNodeRecordBytes} * n) return BinaryRead::not_binary;
    width = kMeshWideNodeRecordBytes;
  }
  // The declared length may exceed what the input holds, so the records are also checked against
  // body. This must come before the resize, as it bounds the allocation by the input size.
  if (width * n > body) return BinaryRead::not_binary;
  if (n == 0) return BinaryRead::ok;
  if (!r.nodes.resize(n, 4) || !index.keys.resize(n)) return BinaryRead::not_binary;
  // The three doubles are the last 24 bytes of a record, so they start at byte 4 in the narrow
  // form and at byte 8 in the wide one.
  const uint64_t coordinates = width - 24;
  uint8_t record[kMeshWideNodeRecordBytes];
  for (uint64_t row = 0; row < n; ++row) {
    if (!in.read(record, width)) return BinaryRead::not_binary;
    const uint64_t number = le_u32(record);
    // The index keeps 32 bits of a node number, so a wide number with anything in its upper half
    // is refused instead of being cut. Numbers start at 1, which also means that a corner number 0
    // is never found later.
    if (number == 0 || (width == kMeshWideNodeRecordBytes && le_u32(record + 4) != 0)) return BinaryRead::refused;
    for (uint64_t a = 0; a < 3; ++a) r.nodes.at(row, a) = le_f64(record + coordinates + 8 * a);
    r.nodes.at(row, 3) = 1.0;
    // The row fits the lower half because n is itself a 32-bit count.
    index.keys.data[row] = (number << 32) | row;
  }
  r.nodes_rows = n;
  std::sort(index.keys.data, index.keys.data + n);
  return BinaryRead::ok;
}

// Marks the nodes the elements use; every number must name a node.
BinaryRead read_binary_elements(BinaryInput& in, const Block& block, const NodeIndex& index, ByteArray& used,
                                uint32_t& count) {
  // The corner numbers serve only to check the elements and mark nodes; they are not kept. The
  // grid is later worked out from the order of the nodes, so the order of the corners within an
  // element has no effect here.
  uint64_t body = 0;
  if (!open_block(in, block, count, body)) return BinaryRead::not_binary;
  // From here on a block that is too short counts as refused and is reported, unlike the same
  // finding in the node block.
  if (uint64_t{kMeshElementRecordBytes} * count > body) return BinaryRead::refused;
  uint8_t record[kMeshElementRecordBytes];
  for (uint64_t e = 0; e < count; ++e) {
    if (!in.read(record, sizeof record)) return BinaryRead::refused;
    for (uint64_t c = 0; c < 8; ++c) {
      uint64_t row = 0;
      if (!index.find(le_u32(record + 4 * c), row)) return BinaryRead::refused;
      // The caller must have sized used to the node rows and cleared it; rows coming from the
      // index are always below that count.
      used.data[row] = 1;
    }
  }
  return BinaryRead::ok;
}

// Drops the nodes that no element uses, keeping the order of the others.
void keep_used_nodes(MeshFileRecord& r, const ByteArray& used) {
  // Works in place: kept never passes row, so no row is overwritten before it has been copied. The
  // matrix keeps its size and only nodes_rows shrinks. Rows held in the NodeIndex no longer fit
  // afterwards, so the elements must have been read before.
  uint64_t kept = 0;
  for (uint64_t row = 0; row < r.nodes_rows; ++row) {
    if (!used.data[row]) continue;
    for (uint64_t a = 0; a < 4; ++a) r.nodes.at(kept, a) = r.nodes.at(row, a);
    ++kept;
  }
  r.nodes_rows = kept;
}

// The column of the element table a file value name feeds: the standard
// names are matched in order, each to the nearest unmatched file name.
bool match_value_names(const WStringArray& names, Int64Array& column) {
  static constexpr std::u16string_view kStandard[4] = {u"resistivity", u"conductivity", u"chargeability",
                                                        u"sensitivity"};
  // Conductivity has no column in the element table. It is still matched, so that its file column
  // is claimed and cannot be taken as chargeability or sensitivity in the later rounds.
  static constexpr int64_t kColumn[4] = {0, -1, 1, 2};
  constexpr uint64_t kNoMatch = 1000;
  ByteArray taken;
  if (!column.resize(names.count) || !taken.resize(names.count)) return false;
  column.fill(-1);
  taken.fill(0);
  for (uint64_t s = 0; s < 4; ++s) {
    // best starts one past the last name as the mark for no match. The comparison is strict, so of
    // two names at the same distance the earlier one wins.
    uint64_t best = names.count, best_distance = kNoMatch;
    for (uint64_t f = 0; f < names.count; ++f) {
      if (taken.data[f]) continue;
      const uint64_t d = edit_distance(wstring_from_utf16(kStandard[s]), copy_wstring(names[f]));
      if (d < best_distance) {
        best = f;
        best_distance = d;
      }
    }
    // Happens when the file has fewer names than the standard list and all are taken. File names
    // left over at the end keep column -1, and their values are read but not stored.
    if (best == names.count) continue;
    taken.data[best] = 1;
    column.data[best] = kColumn[s];
  }
  return true;
}

BinaryRead read_binary_values(BinaryInput& in, const Block& block, uint32_t elements, MeshFileRecord& r) {
  uint32_t count = 0, name_count = 0;
  uint64_t body = 0;
  // The element count must agree with the element block, as values belong to elements by position
  // alone. Each name needs at least its 4-byte length, which bounds name_count by the block before
  // the name list is sized. Testing body < 4 first keeps body - 4 from wrapping.
  if (!open_block(in, block, count, body) || count != elements || body < 4 || !in.read_u32(name_count) ||
      name_count == 0 || uint64_t{name_count} * 4 > body - 4) {
    return BinaryRead::not_binary;
  }
  uint64_t left = body - 4;
  WStringArray names;
  ByteArray bytes;
  if (!names.resize(name_count)) return BinaryRead::not_binary;
  for (uint64_t f = 0; f < name_count; ++f) {
    uint32_t length = 0;
    if (left < 4 || !in.read_u32(length) || length > left - 4) return BinaryRead::not_binary;
    // left is what the block still holds. The check above ensures that it covers the length field
    // and the name, so it cannot wrap.
    left -= 4 + uint64_t{length};
    if (length == 0) continue;
    if (!bytes.resize(length) || !in.read(bytes.data, length)) return BinaryRead::not_binary;
    uint64_t kept = 0;
    // Zero bytes are dropped wherever they stand, which removes the closing 0 that counts towards
    // the stored length. A name with nothing left stays empty but keeps its place, so that names
    // and value columns stay aligned.
    for (uint64_t b = 0; b < length; ++b) kept += bytes.data[b] != 0;
    if (kept == 0 || !names[f].allocate(kept + 1)) continue;
    uint64_t k = 0;
    for (uint64_t b = 0; b < length; ++b) {
      const uint8_t c = bytes.data[b];
      // The standard names are written in lower case, so the file's names are folded before edit
      // distances are taken; otherwise each capital would count as a difference.
      if (c != 0) names[f].data[k++] = fold_ascii(c);
    }
    names[f].data[k] = 0;
  }
  Int64Array column;
  const uint64_t row_bytes = 8 * uint64_t{name_count};
  // Dividing left avoids a product of row size and element count that could overflow. With four
  // names a row takes 32 bytes, so 100 elements need at least 3200 bytes left.
  if (!match_value_names(names, column) || (elements != 0 && row_bytes > left / elements)) {
    return BinaryRead::not_binary;
  }
  r.elements_rows = elements;
  if (elements == 0) return BinaryRead::ok;
  if (!r.elements.resize(elements, 3) || !bytes.resize(row_bytes)) return BinaryRead::not_binary;
  // A column that no file name feeds keeps -1 in every element.
  r.elements.fill(-1.0);
  for (uint64_t e = 0; e < elements; ++e) {
    if (!in.read(bytes.data, row_bytes)) return BinaryRead::not_binary;
    for (uint64_t f = 0; f < name_count; ++f) {
      if (column.data[f] >= 0) r.elements.at(e, static_cast<uint64_t>(column.data[f])) = le_f64(bytes.data + 8 * f);
    }
  }
  return BinaryRead::ok;
}

// Total length of the grid lines through the nodes in file order, taken as
// an nx x ny x nz grid with x fastest.
double grid_line_length(const Matrix& nodes, uint64_t nx, uint64_t ny, uint64_t nz) {
  auto distance = [&nodes](uint64_t a, uint64_t b) {
    double s = 0;
    for (uint64_t c = 0; c < 3; ++c) {
      const double d = nodes.at(a, c) - nodes.at(b, c);
      s += d * d;
    }
    return std::sqrt(s);
  };
  double total = 0;
  for (uint64_t k = 0; k < nz; ++k) {
    for (uint64_t j = 0; j < ny; ++j) {
      for (uint64_t i = 0; i < nx; ++i) {
        // Each node adds only the lines to its next neighbour in x, y and z, so every grid line
        // piece is counted once. The neighbours lie 1, nx and nx * ny rows further on.
        const uint64_t p = i + nx * (j + ny * k);
        if (i + 1 < nx) total += distance(p, p + 1);
        if (j + 1 < ny) total += distance(p, p + nx);
        if (k + 1 < nz) total += distance(p, p + nx * ny);
      }
    }
  }
  return total;
}

// The grid shape of the kept nodes: of the factorisations with the element
// count, the one whose grid lines are shortest (the first on a tie).
void choose_grid_shape(MeshFileRecord& r, uint64_t elements) {
  // Node and element counts alone may allow several shapes: 12 nodes with 2 elements fit 2 x 2 x
  // 3, 2 x 3 x 2 and 3 x 2 x 2. A wrong shape joins nodes that are not neighbours, which makes its
  // lines longer. If no shape fits, nodes_x, nodes_y and nodes_z keep the values they had.
  const uint64_t n = r.nodes_rows;
  bool found = false;
  double best = 0;
  for (uint64_t nx = 1; nx <= n; ++nx) {
    if (n % nx != 0) continue;
    const uint64_t rest = n / nx;
    for (uint64_t ny = 1; ny <= rest; ++ny) {
      if (rest % ny != 0) continue;
      const uint64_t nz = rest / ny;
      if ((nx - 1) * (ny - 1) * (nz - 1) != elements) continue;
      const double length = grid_line_length(r.nodes, nx, ny, nz);
      // Written as a negated comparison so that a length that is not a number cannot replace a
      // shape already found.
      if (found && !(length < best)) continue;
      found = true;
      best = length;
      r.nodes_x = nx;
      r.nodes_y = ny;
      r.nodes_z = nz;
    }
  }
}

BinaryRead read_binary_electrodes(BinaryInput& in, const Block& block, MeshFileRecord& r) {
  uint32_t count = 0;
  uint64_t body = 0;
  if (!open_block(in, block, count, body) || uint64_t{kMeshElectrodeRecordBytes} * count > body) {
    return BinaryRead::not_binary;
  }
  // The count goes into a one-row table, the same form in which the text reader leaves it, so both
  // kinds of record can be stored by the same code.
  r.np = Int64Matrix::single(count);
  r.np_rows = 1;
  if (!r.np.has_data()) return BinaryRead::not_binary;
  if (count == 0) return BinaryRead::ok;
  if (!r.electrodes.resize(count, 5)) return BinaryRead::not_binary;
  uint8_t record[kMeshElectrodeRecordBytes];
  for (uint64_t e = 0; e < count; ++e) {
    if (!in.read(record, sizeof record)) return BinaryRead::not_binary;
    r.electrodes.at(e, 0) = concat_wstring(copy_wstring(message_table().cable_name_prefix),
                                           format_value(static_cast<int64_t>(le_u32(record)), u"", u"I64u"));
    // Electrodes are numbered by their place in the block, starting at 1; the number stored in the
    // record is not read. The cable in front of it is used, joined to the cable name prefix.
    r.electrodes.at(e, 1) = format_value(static_cast<int64_t>(e + 1), u"", u"I64u");
    for (uint64_t a = 0; a < 3; ++a) r.electrodes.at(e, 2 + a) = format_double(le_f64(record + 8 + 8 * a));
  }
  r.electrodes_rows = count;
  return BinaryRead::ok;
}

BinaryRead read_binary(BinaryInput& in, MeshFileRecord& r) {
  if (!read_tag(in, 0, kMeshOuterTag)) return BinaryRead::not_binary;
  Block inner;
  if (!read_pointer(in, kMeshInnerPointerOffset, 0, inner) || !read_tag(in, inner.start, kMeshInnerTag)) {
    return BinaryRead::not_binary;
  }
  // The block pointers count from the start of the inner container, whereas the pointer to that
  // container counts from the start of the input.
  const uint64_t base = inner.start;
  Block nodes, elements, values, electrodes;
  if (!read_pointer(in, inner.start + kMeshNodePointerOffset, base, nodes) ||
      !read_pointer(in, inner.start + kMeshElementPointerOffset, base, elements) ||
      !read_pointer(in, inner.start + kMeshValuePointerOffset, base, values) ||
      !read_pointer(in, inner.start + kMeshElectrodePointerOffset, base, electrodes)) {
    return BinaryRead::not_binary;
  }
  NodeIndex index;
  BinaryRead got = read_binary_nodes(in, nodes, r, index);
  if (got != BinaryRead::ok) return got;
  // One mark per node row, all cleared, since read_binary_elements only ever sets marks.
  ByteArray used;
  if (r.nodes_rows != 0 && !used.resize(r.nodes_rows)) return BinaryRead::not_binary;
  used.fill(0);
  uint32_t element_count = 0;
  got = read_binary_elements(in, elements, index, used, element_count);
  if (got != BinaryRead::ok) return got;
  keep_used_nodes(r, used);
  got = read_binary_values(in, values, element_count, r);
  if (got != BinaryRead::ok) return got;
  // Has to follow keep_used_nodes: nodes that no element uses would spoil both the factorisations
  // and the line lengths.
  choose_grid_shape(r, element_count);
  r.nn = Int64Matrix::single(static_cast<int64_t>(r.nodes_x * r.nodes_y * r.nodes_z));
  r.ne = Int64Matrix::single(element_count);
  r.nq = Int64Matrix::single(0);
  r.nn_rows = r.ne_rows = r.nq_rows = 1;
  // Tells the storing step that the nodes are inner ones only, without an outer ring, as in text
  // version 2.0.0.
  r.compact_form = 1;
  if (!r.nn.has_data() || !r.ne.has_data() || !r.nq.has_data()) return BinaryRead::not_binary;
  return read_binary_electrodes(in, electrodes, r);
}

// ------------------------------------------------------------------ text form

enum class TextSection { none, nn, ne, np, nq, nodes, elements, electrodes, quadrupoles };

struct SectionTag {
  std::u16string_view tag;
  TextSection section;
};

// Compared with the result of folded_key, so a new entry must be spelled the way that function
// returns it.
constexpr SectionTag kSectionTags[] = {
    {u"nn", TextSection::nn},
    {u"ne", TextSection::ne},
    {u"np", TextSection::np},
    {u"nq", TextSection::nq},
    {u"nodescoordinates", TextSection::nodes},
    {u"elements-resistivity", TextSection::elements},
    {u"electrodescoordinates", TextSection::electrodes},
    {u"quadrupoles", TextSection::quadrupoles},
};

// Lines of the header after "version_info": version, date, value kind and
// the three node counts.
constexpr int kHeaderLines = 6;

// The three overloads give add_data_row one name for integer, real and word tables. A non-empty
// hint carries the number of rows to plan for; an empty one plans nothing.
bool add_row(ProgressNode& node, const WString& line, Int64Matrix& table, Int64Matrix hint, uint64_t& counter) {
  return add_integer_table_row(node, line, table, std::move(hint), counter);
}
bool add_row(ProgressNode& node, const WString& line, Matrix& table, Int64Matrix hint, uint64_t& counter) {
  return add_real_table_row(node, line, table, std::move(hint), counter);
}
bool add_row(ProgressNode& node, const WString& line, WStringMatrix& table, Int64Matrix hint, uint64_t& counter) {
  return add_word_table_row(node, line, table, std::move(hint), counter);
}

// One table of the record with the count that plans it.
template <class T>
struct TableSlot {
  // The pointers lead into the record being filled, which must outlive the slot. rows counts the
  // rows stored, extra those that were only checked.
  BasicMatrix<T>* table;
  uint64_t* rows;
  uint64_t* extra;
  const Int64Matrix* plan;  // null: never planned
  bool planned = false;
};

// A data row into its table. The first row sizes a planned table to the
// declared count, bounded by the rows the rest of the file can still hold
// (each value takes at least one character and one separator); rows past
// the plan, or of a table without one, are checked like any row and
// counted, and only an unplanned table's first row is kept.
template <class T>
bool add_data_row(ProgressNode& node, const WString& line, TableSlot<T>& slot, uint64_t remaining_chars) {
  BasicMatrix<T>& table = *slot.table;
  if (table.is_empty()) {
    // A negative count turns into a huge one by the cast and is then cut down by fits like any
    // other count that is too large.
    const uint64_t declared =
        slot.plan != nullptr && slot.plan->has_data() ? static_cast<uint64_t>(slot.plan->data[0]) : 0;
    if (declared == 0) return add_row(node, line, table, Int64Matrix(), *slot.rows);
    // The first row is read into a throwaway table to learn its number of columns, which the bound
    // on the rows needs. A line that yields no row is passed over without an error.
    BasicMatrix<T> probe;
    uint64_t unused = 0;
    if (!add_row(node, line, probe, Int64Matrix(), unused)) return false;
    if (probe.is_empty()) return true;
    // With 1000 characters left, this line included, and 5 columns, a row takes at least 10
    // characters, so at most 101 rows are planned whatever the file declares.
    const uint64_t fits = remaining_chars / (2 * probe.cols) + 1;
    slot.planned = true;
    return add_row(node, line, table, Int64Matrix::single(static_cast<int64_t>(std::min(declared, fits))),
                   *slot.rows);
  }
  if (slot.planned && *slot.rows < table.rows) return add_row(node, line, table, Int64Matrix::single(1), *slot.rows);
  // The row is tried on a one-row table of the same width, so it meets the same checks without
  // touching the real one. Growth beyond that single row shows that the line was taken as a row,
  // and only then is it counted.
  BasicMatrix<T> check;
  if (!check.resize(1, table.cols)) return fail_with_memory_error(node);
  uint64_t unused = 0;
  if (!add_row(node, line, check, Int64Matrix(), unused)) return false;
  if (check.rows > 1) ++*slot.extra;
  return true;
}

// Holds the state that carries over from line to line: whether version_info was seen, how far the
// header has come and which table is open. The lines must be passed in file order.
struct TextReader {
  ProgressNode& node;
  const WString& path;
  MeshFileRecord& r;
  bool seen_version = false;
  int header_seen = 0;
  TextSection section = TextSection::none;
  TableSlot<int64_t> nn{&r.nn, &r.nn_rows, &r.nn_extra, nullptr};
  TableSlot<int64_t> ne{&r.ne, &r.ne_rows, &r.ne_extra, nullptr};
  TableSlot<int64_t> np{&r.np, &r.np_rows, &r.np_extra, nullptr};
  TableSlot<int64_t> nq{&r.nq, &r.nq_rows, &r.nq_extra, nullptr};
  // The plan points at the count table filled under its own tag, so a count must stand before its
  // rows in the file. Otherwise the table has no plan and keeps only its first row.
  TableSlot<double> nodes{&r.nodes, &r.nodes_rows, &r.nodes_extra, &r.nn};
  TableSlot<double> elements{&r.elements, &r.elements_rows, &r.elements_extra, &r.ne};
  TableSlot<WString> electrodes{&r.electrodes, &r.electrodes_rows, &r.electrodes_extra, &r.np};
  TableSlot<WString> quadrupoles{&r.quadrupoles, &r.quadrupoles_rows, &r.quadrupoles_extra, &r.nq};

  // The meaning of a header line depends only on its place. The values 2, a date, 1, 21, 11 and 6
  // give the compact form, resistivity values and a grid of 21 x 11 x 6 nodes.
  bool header_line(const WString& tag) {
    ++header_seen;
    if (header_seen == 2) return true;  // the date
    uint64_t value = 0;
    if (!parse_uint64(copy_wstring(tag), value)) {
      report_error(u"Error: No numeric value specified");
      report_error(tag);
      return false;
    }
    switch (header_seen) {
      case 1: r.compact_form = value == 2 ? 1 : 0; break;
      case 3: r.resistivity_values = value == 2 ? 0 : 1; break;
      case 4: r.nodes_x = value; break;
      case 5: r.nodes_y = value; break;
      default: r.nodes_z = value; break;
    }
    return true;
  }

  bool tag_line(std::u16string_view rest) {
    const WString tag = folded_key(rest);
    // A repeated version_info starts the header afresh, while the open section and the rows read
    // so far stay.
    if (tag.view() == u"version_info") {
      seen_version = true;
      header_seen = 0;
      return true;
    }
    if (!seen_version) {
      report_error(message_with_path(message_table().error_invalid_file, path));
      return false;
    }
    // Header lines start with # just like section tags, so the next six tag lines are taken as
    // header before any section name is looked for.
    if (header_seen < kHeaderLines) return header_line(tag);
    for (const SectionTag& s : kSectionTags) {
      if (tag.view() == s.tag) {
        section = s.section;
        return true;
      }
    }
    // The open section stays in force, so a column caption, which also starts with #, does not cut
    // off the rows below it.
    report_message(concat_wstring(wstring_from_utf16(u"Warning: Skipped Unknown Tag "), tag));
    return true;
  }

  bool data_line(std::u16string_view text, uint64_t remaining_chars) {
    // A plain table of cell centres has no # lines, so the text reader gives up here on its first
    // row and load_mesh_file can move on to the table reader.
    if (section == TextSection::none) {
      report_error(u"Error: Expected a tag");
      return false;
    }
    const WString line = wstring_from_utf16(text);
    switch (section) {
      case TextSection::nn: return add_data_row(node, line, nn, remaining_chars);
      case TextSection::ne: return add_data_row(node, line, ne, remaining_chars);
      case TextSection::np: return add_data_row(node, line, np, remaining_chars);
      case TextSection::nq: return add_data_row(node, line, nq, remaining_chars);
      case TextSection::nodes: return add_data_row(node, line, nodes, remaining_chars);
      case TextSection::elements: return add_data_row(node, line, elements, remaining_chars);
      case TextSection::electrodes: return add_data_row(node, line, electrodes, remaining_chars);
      default: return add_data_row(node, line, quadrupoles, remaining_chars);
    }
  }

  bool line(std::u16string_view raw, uint64_t remaining_chars) {
    const std::u16string_view v = trimmed(raw);
    // Blank lines, lines starting with ! and the word hexa carry no data and are skipped anywhere,
    // even before version_info.
    if (v.empty() || v.front() == u'!' || v == u"hexa") return true;
    if (v.front() == u'#') {
      if (v.size() == 1) return true;
      return tag_line(v.substr(1));
    }
    return data_line(v, remaining_chars);
  }
};

// ----------------------------------------------------------------- table form

constexpr uint64_t kTableColumns = 5;
// Columns 0 to 2 hold the cell centre, which is why an axis number can serve as a column number
// below. Column 3 is not read.
constexpr uint64_t kTableResistivityColumn = 4;

// Along one nesting level (stride, count) the axis coordinate strictly
// increases between consecutive rows of every line.
bool increases_along(const Matrix& t, uint64_t stride, uint64_t count, uint64_t axis) {
  if (count < 2) return true;
  for (uint64_t r = 0; r + stride < t.rows; ++r) {
    // Skips the last row of a line, whose successor belongs to another line. With stride 2 and
    // count 3, row 4 is such an end, while row 2 is compared with row 4. Equal or non-number
    // coordinates fail the comparison.
    if ((r / stride) % count + 1 == count) continue;
    if (!(t.at(r, axis) < t.at(r + stride, axis))) return false;
  }
  return true;
}

// n + 1 node positions around n cell centres: half way between centres,
// half a spacing beyond the ends (half a metre either side of a single one).
bool nodes_around(const DoubleArray& centres, DoubleArray& nodes) {
  // Needs at least one centre and expects them ascending. Centres 1, 3 and 7 give the nodes 0, 2,
  // 5 and 9.
  const uint64_t n = centres.count;
  if (!nodes.resize(n + 1)) return false;
  const double* c = centres.data;
  if (n == 1) {
    nodes.data[0] = c[0] - 0.5;
    nodes.data[1] = c[0] + 0.5;
    return true;
  }
  for (uint64_t i = 1; i < n; ++i) nodes.data[i] = 0.5 * (c[i - 1] + c[i]);
  nodes.data[0] = c[0] - 0.5 * (c[1] - c[0]);
  nodes.data[n] = c[n - 1] + 0.5 * (c[n - 1] - c[n - 2]);
  return true;
}

// The three counts multiply to the number of table rows, and level holds each of 0, 1 and 2 once.
// For 4 x 3 x 2 cells with x fastest and z slowest the strides are 1, 4 and 12, and cell (1, 2, 1)
// stands in row 1 + 8 + 12 = 21.
struct TableGrid {
  uint64_t count[3];   // rows per nesting level, fastest first
  uint64_t stride[3];  // row step of each level
  uint64_t level[3];   // level of the x, y and z axis

  uint64_t row(uint64_t i, uint64_t j, uint64_t k) const {
    return i * stride[level[0]] + j * stride[level[1]] + k * stride[level[2]];
  }
};

// The node positions along x, y and z, from the centres of the first line
// of cells along each axis. false when memory ran out.
bool table_node_axes(const Matrix& t, const TableGrid& g, DoubleArray (&axes)[3]) {
  const uint64_t n[3] = {g.count[g.level[0]], g.count[g.level[1]], g.count[g.level[2]]};
  for (uint64_t a = 0; a < 3; ++a) {
    DoubleArray centres;
    if (!centres.resize(n[a])) return false;
    for (uint64_t i = 0; i < n[a]; ++i) {
      // Only the line of cells through the first row is read for each axis. Centres of other lines
      // are not compared with it, so the mesh follows this line even where they differ slightly.
      centres.data[i] = t.at(g.row(a == 0 ? i : 0, a == 1 ? i : 0, a == 2 ? i : 0), a);
    }
    if (!nodes_around(centres, axes[a])) return false;
  }
  return true;
}

// A node at no finite place (a centre that is not finite, or centres so
// large that the half way points overflow) gives its cells no shape.
bool axes_are_placed(const DoubleArray (&axes)[3]) {
  for (const DoubleArray& axis : axes) {
    for (uint64_t i = 0; i < axis.count; ++i) {
      if (std::isfinite(axis.data[i])) continue;
      report_error(wstring_from_narrow("Error: The cell centres place a mesh node at no finite position"));
      return false;
    }
  }
  return true;
}

bool build_table_mesh(const Matrix& t, const TableGrid& g, const DoubleArray (&axes)[3], MeshModel& mesh) {
  const uint64_t cx = g.count[g.level[0]], cy = g.count[g.level[1]], cz = g.count[g.level[2]];
  // The mesh is built apart and handed over at the end, so the caller's mesh stays as it was when
  // memory runs out.
  MeshModel fresh;
  // cx cells need cx + 1 inner nodes, and the outer ring adds one on each side, hence cx + 3. The
  // ring nodes get type 0 and zero coordinates.
  if (!fresh.allocate_grid(cx + 3, cy + 3, cz + 3, cx, cy, cz)) return false;
  for (uint64_t k = 0; k < cz + 3; ++k) {
    for (uint64_t j = 0; j < cy + 3; ++j) {
      for (uint64_t i = 0; i < cx + 3; ++i) {
        const uint64_t p = fresh.node_index(i, j, k);
        const bool ring = i == 0 || j == 0 || k == 0 || i == cx + 2 || j == cy + 2 || k == cz + 2;
        // Inner nodes run from 1 to cx + 1 and the axis list from 0 to cx, hence the shift by one.
        // The ring test must come first, as ring nodes have no entry there.
        fresh.node_coordinates.at(p, 0) = ring ? 0.0 : axes[0].data[i - 1];
        fresh.node_coordinates.at(p, 1) = ring ? 0.0 : axes[1].data[j - 1];
        fresh.node_coordinates.at(p, 2) = ring ? 0.0 : axes[2].data[k - 1];
        fresh.node_type.data[p] = ring ? 0 : 1;
      }
    }
  }
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t c = fresh.cell_index(i, j, k);
        for (unsigned corner = 0; corner < 8; ++corner) {
          fresh.cells.at(c, corner) = static_cast<int64_t>(fresh.corner_node(i, j, k, corner));
        }
        // The table gives resistivity while the mesh stores conductivity: 50 becomes 0.02. The row
        // is looked up through the grid, since the table may run through the cells in another
        // order than the mesh.
        fresh.conductivity.data[c] = 1.0 / t.at(g.row(i, j, k), kTableResistivityColumn);
      }
    }
  }
  fresh.set_cell_parity();
  mesh.take(fresh);
  return true;
}

// The first nesting of the rows into three levels, and the first
// assignment of the levels to x, y and z, along which the coordinates
// increase. false when none passes.
bool find_table_grid(const Matrix& t, TableGrid& g) {
  // Four rows with x = 0, 1, 0, 1 and y = 0, 0, 1, 1 at one z fail as a single line of 4. They
  // pass as counts 1, 2, 2, with x on the second level, y on the third and z on the first. A
  // single row passes at once as one cell.
  const uint64_t rows = t.rows;
  for (uint64_t a = 1; a <= rows; ++a) {
    if (rows % a != 0) continue;
    for (uint64_t b = 1; b <= rows / a; ++b) {
      if ((rows / a) % b != 0) continue;
      g.count[0] = a;
      g.count[1] = b;
      g.count[2] = rows / a / b;
      g.stride[0] = 1;
      g.stride[1] = a;
      g.stride[2] = a * b;
      for (uint64_t lx = 0; lx < 3; ++lx) {
        for (uint64_t ly = 0; ly < 3; ++ly) {
          for (uint64_t lz = 0; lz < 3; ++lz) {
            // Two axes may not share a level, which leaves six assignments for each nesting.
            if (lx == ly || ly == lz || lx == lz) continue;
            const uint64_t levels[3] = {lx, ly, lz};
            bool passes = true;
            for (uint64_t axis = 0; axis < 3 && passes; ++axis) {
              passes = increases_along(t, g.stride[levels[axis]], g.count[levels[axis]], axis);
            }
            if (!passes) continue;
            g.level[0] = lx;
            g.level[1] = ly;
            g.level[2] = lz;
            return true;
          }
        }
      }
    }
  }
  return false;
}

}  // namespace

bool read_mesh_binary_input(BinaryInput& input, MeshFileRecord& record) noexcept {
  const BinaryRead got = read_binary(input, record);
  // The only failure reported here; an input that is not this form ends silently. On failure the
  // record may be partly filled and should not be used.
  if (got == BinaryRead::refused) refuse_numbers();
  return got == BinaryRead::ok;
}

bool read_mesh_binary(const WString& path, MeshFileRecord& record) noexcept {
  TextFile file;
  if (!file.open_read(path)) return false;
  BinaryInput input = BinaryInput::over_file(file);
  return read_mesh_binary_input(input, record);
}

bool read_mesh_text(ProgressNode& node, const WString& path, MeshFileRecord& record) noexcept {
  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(path))) {
    report_load_failure(path);
    return false;
  }
  record.compact_form = 0;
  record.resistivity_values = 1;
  // One step more than there are lines, so the node does not reach its total when the last line
  // has been read.
  node.steps_total.store(lines.count + 1);
  // Characters from the current line to the end of the file, with one per line for the line break.
  // add_data_row uses it to bound the planned rows, so it is lowered only after the line has been
  // handled.
  uint64_t remaining = 0;
  for (uint64_t i = 0; i < lines.count; ++i) remaining += lines[i].length() + 1;
  TextReader reader{node, path, record};
  for (uint64_t i = 0; i < lines.count; ++i) {
    if (run_aborted(node)) return false;
    node.steps_done.store(i);
    if (!reader.line(lines[i].view(), remaining)) return false;
    remaining -= lines[i].length() + 1;
  }
  node.steps_done.store(lines.count);
  // Reaching the last line is enough for success. Whether sections are absent or counts disagree
  // is not checked here, and even an empty file gives true with an empty record.
  return true;
}

bool read_mesh_table(ProgressNode& node, const WString& path, MeshModel& mesh) noexcept {
  Matrix table;
  // The resistivity is the fifth column: a narrower table is no mesh table.
  if (!read_number_matrix_file(table, copy_wstring(path)) || (table.has_data() && table.cols < kTableColumns)) {
    return fail_with_load_error(node, path);
  }
  if (!table.has_data()) return false;
  TableGrid grid;
  if (!find_table_grid(table, grid)) return false;
  DoubleArray axes[3];
  if (!table_node_axes(table, grid, axes)) {
    report_memory_error();
    return false;
  }
  // Must run before the mesh is built, so that no node without a finite place gets into it.
  if (!axes_are_placed(axes)) return false;
  if (!build_table_mesh(table, grid, axes, mesh)) {
    report_memory_error();
    return false;
  }
  return true;
}

bool read_and_store_mesh_binary(ProgressNode&, const WString& path, const RunSettings& settings,
                                ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept {
  MeshFileRecord record;
  // The store runs only after a complete read. If it turns the record down, load_mesh_file treats
  // that like a failed read and tries the next form.
  return read_mesh_binary(path, record) && store_loaded_mesh(record, settings, electrodes, quadrupoles, mesh);
}

bool read_and_store_mesh_text(ProgressNode& node, const WString& path, const RunSettings& settings,
                              ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept {
  MeshFileRecord record;
  return read_mesh_text(node, path, record) && store_loaded_mesh(record, settings, electrodes, quadrupoles, mesh);
}

bool load_mesh_file(ProgressNode& node, const WString& path, const RunSettings& settings, ElectrodeTable& electrodes,
                    QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept {
  // The abort flag is asked for again before each further try, since the probe nodes do not see an
  // abort set on this node alone.
  if (run_aborted(node)) return false;
  reset_progress(node);
  // Each try on a node of its own: a reader that turns the file down
  // aborts only its node, and the next reader still runs.
  {
    ProgressNode probe;
    if (read_and_store_mesh_binary(probe, path, settings, electrodes, quadrupoles, mesh)) return complete_progress(node);
  }
  if (!run_aborted(node)) {
    ProgressNode probe;
    if (read_and_store_mesh_text(probe, path, settings, electrodes, quadrupoles, mesh)) return complete_progress(node);
  }
  if (!run_aborted(node)) {
    ProgressNode probe;
    if (read_mesh_table(probe, path, mesh)) return complete_progress(node);
  }
  return fail_quietly(node);
}
