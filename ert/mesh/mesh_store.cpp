/*
 * Turns the record read from a mesh file into the project's model and, when the project has no
 * survey yet, into its electrodes and quadrupoles. store_loaded_mesh has check_record settle the
 * counts in a Shape, fills a fresh mesh from it, and builds the survey in tables of its own. The
 * caller's records are written only after the last check has passed. A full-form file lists ring
 * nodes and the corner numbers of each cell; a compact one lists inner nodes and cell values, and
 * the rest follows from grid position. The fill steps index the tables on the strength of
 * check_record, so it must run first.
 */
#include "ert/mesh/mesh_store.h"

#include <cmath>
#include <new>
#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/report.h"
#include "ert/mesh/mesh_file_format.h"
#include "ert/model/geometric_factor.h"

namespace {

constexpr std::u16string_view kBadStructure = kMeshBadStructureText;
constexpr std::u16string_view kSkippedElectrode = u"Warning: Skipped electrode during import because bad index";
constexpr std::u16string_view kSkippedQuadrupoleCable =
    u"Warning: Skipped quadrupole during import because bad cable index";
constexpr std::u16string_view kSkippedQuadrupoleElectrode =
    u"Warning: Skipped quadrupole during import because bad electrode index";

constexpr std::u16string_view kUnplacedNode = u"Error: Mesh node ";
constexpr std::u16string_view kUnplacedNodeEnd = u" has a coordinate that is not a finite number";

// Cable name, electrode number, x, y, z.
constexpr uint64_t kElectrodeWords = 5;
// An id, then four pairs of cable name and electrode number, for a, b, m and n in that order.
constexpr uint64_t kQuadrupoleWords = 9;
// Columns 0 to 7 of a full element row hold the cell's corner node numbers.
constexpr uint64_t kFullFormValueColumn = 8;

bool refuse_structure() {
  report_error(kBadStructure);
  return false;
}

// Every node row at a finite place, else the error names the first that is
// not: such a node gives its cells no shape, and the forward model would
// fail on it much later as a software fault.
bool nodes_are_placed(const MeshFileRecord& r) {
  for (uint64_t row = 0; row < r.nodes_rows; ++row) {
    for (uint64_t a = 0; a < 3; ++a) {
      if (std::isfinite(r.nodes.at(row, a))) continue;
      // The row is reported counting from 1, the way full-form element rows number the nodes.
      WString text = concat_wstring(wstring_from_utf16(kUnplacedNode), format_double(row + 1.0));
      report_error(concat_wstring(std::move(text), wstring_from_utf16(kUnplacedNodeEnd)));
      return false;
    }
  }
  return true;
}

bool refuse_memory() {
  report_memory_error();
  return false;
}

// A word of an imported row that does not parse ends the store (a log line).
bool refuse_word() {
  report_message(message_table().error_bad_parameter);
  return false;
}

// The value of a declared count table when it is exactly 1 x 1.
bool single_count(const Int64Matrix& table, uint64_t extra, uint64_t& value) {
  if (!table.has_data() || table.rows != 1 || table.cols != 1 || extra != 0) return false;
  // A negative count wraps to a huge number, which check_record then finds unequal to the rows
  // read.
  value = static_cast<uint64_t>(table.data[0]);
  return true;
}

// Rows of a word table that count: the filled rows when any were counted,
// else every row read.
uint64_t word_rows(const WStringMatrix& table, uint64_t counted, uint64_t extra) {
  if (counted != 0) return counted;
  return (table.has_data() ? table.rows : 0) + extra;
}

uint64_t matrix_cols(const Matrix& m) { return m.has_data() ? m.cols : 0; }

bool is_ring(uint64_t i, uint64_t n) { return i == 0 || i + 1 == n; }

// The grid and the record's counts, settled by the structure and size checks.
struct Shape {
  uint64_t x = 0, y = 0, z = 0;     // nodes with the outer ring
  uint64_t cx = 0, cy = 0, cz = 0;  // cells
  // nodes includes the ring and inner_nodes does not: a file with 3 x 3 x 2 nodes has 18 inner
  // nodes, 5 x 5 x 4 = 100 nodes and 2 x 2 x 1 = 4 cells.
  uint64_t nodes = 0, cells = 0, inner_nodes = 0;
  uint64_t electrode_rows = 0, quadrupole_rows = 0;
};

bool checked_product(uint64_t a, uint64_t b, uint64_t c, uint64_t& out) {
  uint64_t ab = 0;
  return checked_element_count(a, b, ab) && checked_element_count(ab, c, out);
}

// Fills s while checking, so s is meaningful only when the result is true.
bool check_record(const MeshFileRecord& r, Shape& s) {
  const bool compact = r.compact_form != 0;
  // Zero is refused here because the cell counts below subtract one; the next line does the same
  // for the two ring layers added to each size.
  if (r.nodes_x == 0 || r.nodes_y == 0 || r.nodes_z == 0) return false;
  if (r.nodes_x > UINT64_MAX - 2 || r.nodes_y > UINT64_MAX - 2 || r.nodes_z > UINT64_MAX - 2) return false;
  s.x = r.nodes_x + 2;
  s.y = r.nodes_y + 2;
  s.z = r.nodes_z + 2;
  s.cx = r.nodes_x - 1;
  s.cy = r.nodes_y - 1;
  s.cz = r.nodes_z - 1;
  if (!checked_product(s.x, s.y, s.z, s.nodes) || !checked_product(s.cx, s.cy, s.cz, s.cells) ||
      !checked_product(r.nodes_x, r.nodes_y, r.nodes_z, s.inner_nodes)) {
    return false;
  }
  uint64_t nn = 0, ne = 0, np = 0, nq = 0;
  // In full form the declared node count includes the ring. A compact file is compared with
  // inner_nodes further down instead.
  if (!single_count(r.nn, r.nn_extra, nn) || (!compact && nn != s.nodes)) return false;
  if (!single_count(r.ne, r.ne_extra, ne) || (!compact && ne != s.cells)) return false;
  if (!single_count(r.np, r.np_extra, np) || !single_count(r.nq, r.nq_extra, nq)) return false;

  // The declared count, the counted rows and the table's real size have to agree, so the fill
  // steps can read row by row without testing again.
  if (r.nodes_rows != nn || r.nodes_rows > (r.nodes.has_data() ? r.nodes.rows : 0)) return false;
  // The fourth column is the node flag. Compact rows must have it; full rows may leave it out, and
  // fill_nodes then assumes 1.
  if (matrix_cols(r.nodes) < (compact ? 4u : 3u)) return false;
  if (r.elements_rows != ne || r.elements_rows > (r.elements.has_data() ? r.elements.rows : 0)) return false;
  // A full row needs eight corners and at least one value, which also keeps the column subtraction
  // in element_values from wrapping.
  if (matrix_cols(r.elements) < (compact ? 1u : 9u)) return false;
  s.electrode_rows = word_rows(r.electrodes, r.electrodes_rows, r.electrodes_extra);
  s.quadrupole_rows = word_rows(r.quadrupoles, r.quadrupoles_rows, r.quadrupoles_extra);
  if (s.electrode_rows != np || s.quadrupole_rows != nq) return false;
  // A compact file lists exactly the grid's real nodes and its cells: counts
  // that contradict the size lines would keep part of the file as a mesh.
  if (compact && (nn != s.inner_nodes || ne != s.cells)) return false;
  return true;
}

void fill_nodes(const MeshFileRecord& r, const Shape& s, MeshModel& m) {
  const bool compact = r.compact_form != 0;
  const Matrix& rows = r.nodes;
  uint64_t next = 0;
  for (uint64_t k = 0; k < s.z; ++k) {
    for (uint64_t j = 0; j < s.y; ++j) {
      for (uint64_t i = 0; i < s.x; ++i) {
        const uint64_t p = m.node_index(i, j, k);
        const bool ring = is_ring(i, s.x) || is_ring(j, s.y) || is_ring(k, s.z);
        double xyz[3] = {0, 0, 0};
        double flag = 1.0;
        if (!(compact && ring)) {
          // Compact rows are taken in loop order, x fastest, with ring nodes using up no row, so
          // next ends at inner_nodes. Full rows are found by the node's own index. Changing the
          // loop order would mix up the nodes of compact files.
          const uint64_t row = compact ? next++ : p;
          for (uint64_t a = 0; a < 3; ++a) xyz[a] = rows.at(row, a);
          if (rows.cols > 3) flag = rows.at(row, 3);
        }
        for (uint64_t a = 0; a < 3; ++a) m.node_coordinates.at(p, a) = xyz[a];
        // The flag counts as its integer part.
        m.node_type.data[p] = !ring && flag >= 1.0 && flag < 2.0 ? 1 : 0;
      }
    }
  }
}

// The value columns of element row e: compact rows hold values only; full
// rows hold them from column 8 on. A full chargeability file holds
// chargeabilities in column 8: the resistivity then comes from the
// current model when it has one value per element, else from the
// background resistivity.
struct ElementValues {
  // -1 marks a value the file does not have.
  double v[3] = {-1, -1, -1};
  // Counts the value columns and may exceed 3, though v keeps just the first three.
  uint64_t n = 0;
};

ElementValues element_values(const MeshFileRecord& r, uint64_t e, const MeshModel& current,
                             const RunSettings& settings) {
  ElementValues out;
  const Matrix& t = r.elements;
  const uint64_t first = r.compact_form ? 0 : kFullFormValueColumn;
  const uint64_t columns = t.cols - first;
  const bool charge_file = !r.compact_form && r.resistivity_values == 0;
  if (!charge_file) {
    for (uint64_t c = 0; c < columns && c < 3; ++c) out.v[c] = t.at(e, first + c);
    out.n = columns;
    return out;
  }
  // Columns: resistivity, the file's further columns, then the chargeability.
  double resistivity = -1.0;
  if (current.conductivity.count == r.elements_rows && current.conductivity.has_data()) {
    // The model stores conductivity, so a stored 0.01 comes back as a resistivity of 100.
    resistivity = 1.0 / current.conductivity.data[e];
  } else if (settings.background_res.has_data()) {
    resistivity = settings.background_res.data[0];
  }
  // One more than the file's value columns, for the resistivity put in front. A file with one
  // value column thus gives n = 2: the resistivity, then column 8.
  out.n = columns + 1;
  out.v[0] = resistivity;
  for (uint64_t c = 1; c < out.n && c < 3; ++c) {
    out.v[c] = c < columns ? t.at(e, first + c) : t.at(e, first);
  }
  return out;
}

// Cells of a full-form file: its node numbers (1-based rows, which are
// grid positions here). false for a number that names no node.
bool fill_full_cells(const MeshFileRecord& r, const Shape& s, MeshModel& m) {
  const Matrix& t = r.elements;
  for (uint64_t c = 0; c < s.cells; ++c) {
    for (uint64_t corner = 0; corner < 8; ++corner) {
      const double number = t.at(c, corner);
      // Written so that NaN fails too. It must come before the cast, because converting a double
      // outside the integer's range is undefined.
      if (!(number >= 1.0 && number < static_cast<double>(s.nodes) + 1.0)) return false;
      // A fraction is dropped: 12.7 names node 12, which is index 11.
      const uint64_t node = static_cast<uint64_t>(number) - 1;
      // Above 2^53 a double cannot hold every integer, so the limit is tested again on the integer
      // itself.
      if (node >= s.nodes) return false;
      m.cells.at(c, corner) = static_cast<int64_t>(node);
    }
  }
  return true;
}

// Compact files carry no corner numbers, so each cell takes its corners from its place in the
// grid.
void fill_compact_cells(const Shape& s, MeshModel& m) {
  for (uint64_t k = 0; k < s.cz; ++k) {
    for (uint64_t j = 0; j < s.cy; ++j) {
      for (uint64_t i = 0; i < s.cx; ++i) {
        const uint64_t c = m.cell_index(i, j, k);
        for (unsigned corner = 0; corner < 8; ++corner) {
          m.cells.at(c, corner) = static_cast<int64_t>(m.corner_node(i, j, k, corner));
        }
      }
    }
  }
}

void fill_values(const MeshFileRecord& r, const Shape& s, const MeshModel& current, const RunSettings& settings,
                 MeshModel& m) {
  for (uint64_t c = 0; c < s.cells; ++c) {
    // current is the project's mesh as it was before this load, so this has to run before
    // commit_mesh replaces it.
    const ElementValues v = element_values(r, c, current, settings);
    // The file's resistivity becomes a conductivity: 100 gives 0.01. A missing value of -1 stays
    // -1, which carries_values relies on.
    m.conductivity.data[c] = 1.0 / v.v[0];
    m.chargeability.data[c] = v.n >= 2 ? v.v[1] / settings.data_ip_scale : -1.0;
    m.sensitivity.data[c] = v.n >= 3 ? v.v[2] : -1.0;
  }
}

// True when a cell uses one of the eight extreme corner nodes of the grid, ring included.
bool uses_grid_corner(const Shape& s, const MeshModel& m) {
  const uint64_t last[3] = {s.x - 1, s.y - 1, s.z - 1};
  for (uint64_t e = 0; e < m.cells.count; ++e) {
    const uint64_t p = static_cast<uint64_t>(m.cells.data[e]);
    // Undoes the x-fastest node numbering: with s.x = s.y = 5, node 37 is i = 2, j = 2, k = 1.
    const uint64_t i = p % s.x, j = (p / s.x) % s.y, k = p / (s.x * s.y);
    if ((i == 0 || i == last[0]) && (j == 0 || j == last[1]) && (k == 0 || k == last[2])) return true;
  }
  return false;
}

// Parses a copy, so the word in the record stays as it was read.
bool parse_unsigned_word(const WString& word, uint64_t& value) { return parse_uint64(copy_wstring(word), value); }
bool parse_real_word(const WString& word, double& value) { return parse_double(copy_wstring(word), value); }

// The cable index of name in the imported table (the last equal name), or -1.
int64_t find_cable(const ElectrodeTable& t, const WString& name) {
  int64_t found = -1;
  for (uint64_t c = 0; c < t.cable_names.count; ++c) {
    if (same_text_ignoring_case(t.cable_names[c].view(), name.view())) found = static_cast<int64_t>(c);
  }
  return found;
}

// ok also covers a row skipped with a warning, so the import goes on. refused means a word did not
// parse, failed that a table could not take the row; import_survey stops on both.
enum class Import { ok, refused, failed };

Import import_electrode(const WStringMatrix& rows, uint64_t r, ElectrodeTable& t) {
  uint64_t number = 0;
  ElectrodeRow e;
  if (rows.cols < kElectrodeWords || !parse_unsigned_word(rows.at(r, 1), number) || !parse_real_word(rows.at(r, 2), e.x) ||
      !parse_real_word(rows.at(r, 3), e.y) || !parse_real_word(rows.at(r, 4), e.z)) {
    refuse_word();
    return Import::refused;
  }
  // Files number electrodes from 1 and the table from 0, so number 1 is stored as 0.
  // import_quadrupole makes the same step before it looks an electrode up.
  e.electrode_id = static_cast<int64_t>(number - 1);
  // The row has no terrain column of its own, so the electrode is taken to stand on the ground.
  e.terrain_elevation = e.z;
  const WString& cable = rows.at(r, 0);
  int64_t index = -1;
  bool repeated = false;
  // One pass over the electrodes stored so far finds both the cable's index and a repeat. A repeat
  // is the same number on the same cable; the same number on another cable is a different
  // electrode.
  for (uint64_t k = 0; k < t.count; ++k) {
    const WString& name = t.cable_names[static_cast<uint64_t>(t.cable_index.data[k])];
    if (!same_text_ignoring_case(name.view(), cable.view())) continue;
    index = t.cable_index.data[k];
    repeated = repeated || t.electrode_id.data[k] == e.electrode_id;
  }
  if (repeated) {
    report_message(kSkippedElectrode);
    return Import::ok;
  }
  // A cable seen for the first time is added to the names, and its index is the place it was
  // given: 0 for the first cable.
  if (index < 0) {
    if (!t.cable_names.append(copy_wstring(cable))) {
      refuse_memory();
      return Import::failed;
    }
    index = static_cast<int64_t>(t.cable_names.count - 1);
  }
  e.cable_index = index;
  return add_electrode(t, e) ? Import::ok : Import::failed;
}

// Returns the electrode's row in the table, not its number; quadrupoles refer to electrodes by
// that row.
int64_t find_electrode(const ElectrodeTable& t, int64_t cable, int64_t id) {
  for (uint64_t k = 0; k < t.count; ++k) {
    if (t.cable_index.data[k] == cable && t.electrode_id.data[k] == id) return static_cast<int64_t>(k);
  }
  return -1;
}

// One quadrupole row; written rows advance pos, offered ones the running id.
Import import_quadrupole(const WStringMatrix& rows, uint64_t r, ElectrodeTable& electrodes, QuadrupoleTable& q,
                         uint64_t& pos, int64_t& running_id) {
  uint64_t id = 0;
  uint64_t numbers[4] = {0, 0, 0, 0};
  // The id must parse, but its value is not used: the stored row gets running_id.
  if (rows.cols < kQuadrupoleWords || !parse_unsigned_word(rows.at(r, 0), id)) {
    refuse_word();
    return Import::refused;
  }
  // Words 2, 4, 6 and 8 are the electrode numbers, words 1, 3, 5 and 7 their cables. All numbers
  // are parsed before any lookup, so a bad word refuses the import even in a row whose cable is
  // unknown.
  for (uint64_t k = 0; k < 4; ++k) {
    if (!parse_unsigned_word(rows.at(r, 2 + 2 * k), numbers[k])) {
      refuse_word();
      return Import::refused;
    }
  }
  int64_t cables[4];
  for (uint64_t k = 0; k < 4; ++k) {
    cables[k] = find_cable(electrodes, rows.at(r, 1 + 2 * k));
    if (cables[k] < 0) {
      report_message(kSkippedQuadrupoleCable);
      return Import::ok;
    }
  }
  int64_t abmn[4];
  for (uint64_t k = 0; k < 4; ++k) {
    abmn[k] = find_electrode(electrodes, cables[k], static_cast<int64_t>(numbers[k] - 1));
    if (abmn[k] < 0) {
      report_message(kSkippedQuadrupoleElectrode);
      return Import::ok;
    }
  }
  QuadrupoleRow row = unmeasured_quadrupole();
  row.id = running_id;
  row.a = abmn[0];
  row.b = abmn[1];
  row.m = abmn[2];
  row.n = abmn[3];
  // Computed from the imported electrode positions, which is why import_survey finishes the
  // electrodes before the first quadrupole.
  row.k = geometric_factor(electrodes, row.a, row.b, row.m, row.n);
  // A row naming one electrode twice is accepted but not kept.
  if (!quadrupole_repeats_electrode(row) && !set_quadrupole(q, pos++, row)) return Import::failed;
  // Also counts a row dropped for naming an electrode twice, so ids can have gaps: if the second
  // of three good rows is such a row, positions 0 and 1 hold ids 0 and 2. Rows skipped for a bad
  // cable or electrode do not count.
  ++running_id;
  return Import::ok;
}

// The file's electrodes and quadrupoles, built aside. false: refused or
// out of memory (reported).
bool import_survey(const MeshFileRecord& r, const Shape& s, ElectrodeTable& electrodes, QuadrupoleTable& q) {
  for (uint64_t e = 0; e < s.electrode_rows; ++e) {
    if (import_electrode(r.electrodes, e, electrodes) != Import::ok) return false;
  }
  if (s.quadrupole_rows == 0) return true;
  // Sized for every row of the file; the places left over by skipped rows are cut off at the end.
  if (!init_quadrupole_ids(q, s.quadrupole_rows)) return false;
  uint64_t pos = 0;
  int64_t running_id = 0;
  for (uint64_t e = 0; e < s.quadrupole_rows; ++e) {
    if (import_quadrupole(r.quadrupoles, e, electrodes, q, pos, running_id) != Import::ok) return false;
  }
  return truncate_quadrupoles(q, pos);
}

// Exact comparison without a tolerance: coordinates that differ in the last digit make a different
// grid.
bool same_values(const Matrix& a, const Matrix& b) {
  if (a.rows != b.rows || a.cols != b.cols || a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (!(a.data[i] == b.data[i])) return false;
  }
  return true;
}

bool same_values(const Int64Matrix& a, const Int64Matrix& b) {
  if (a.rows != b.rows || a.cols != b.cols || a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (a.data[i] != b.data[i]) return false;
  }
  return true;
}

// Node flags are not compared, so a file that differs from the model in these alone counts as the
// same grid and the current flags stay.
bool same_grid(const MeshModel& a, const MeshModel& b) {
  return a.node_count_x == b.node_count_x && a.node_count_y == b.node_count_y && a.node_count_z == b.node_count_z &&
         a.cell_count_x == b.cell_count_x && a.cell_count_y == b.cell_count_y && a.cell_count_z == b.cell_count_z &&
         same_values(a.node_coordinates, b.node_coordinates) && same_values(a.cells, b.cells);
}

// False for an empty array and for one holding -1 throughout, which is how fill_values leaves a
// column the file lacks.
bool carries_values(const DoubleArray& values) {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (values.data[i] != -1.0) return true;
  }
  return false;
}

// A file that repeats the current grid replaces only the value arrays it
// carries; any other grid replaces the model.
void commit_mesh(MeshModel& fresh, MeshModel& mesh) {
  if (!same_grid(mesh, fresh)) {
    mesh.take(fresh);
    return;
  }
  // The replaced array moves into fresh and is freed with it. An array the file does not carry
  // keeps the project's values.
  if (carries_values(fresh.conductivity)) mesh.conductivity.swap(fresh.conductivity);
  if (carries_values(fresh.chargeability)) mesh.chargeability.swap(fresh.chargeability);
  if (carries_values(fresh.sensitivity)) mesh.sensitivity.swap(fresh.sensitivity);
}

}  // namespace

// Destroys the record and builds an empty one in the same place, so the caller can fill it again
// and its own destructor still runs on a live object. store_loaded_mesh does not call this; the
// record stays with its owner.
void destroy_mesh_file_record(MeshFileRecord& record) noexcept {
  record.~MeshFileRecord();
  new (&record) MeshFileRecord();
}

bool store_loaded_mesh(MeshFileRecord& record, const RunSettings& settings, ElectrodeTable& electrodes,
                       QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept {
  Shape s;
  if (!check_record(record, s)) return refuse_structure();
  // Reads three columns of every counted row, so it depends on check_record having passed. It has
  // reported its own error by the time it returns false.
  if (!nodes_are_placed(record)) return false;

  MeshModel fresh;
  if (!fresh.allocate_grid(s.x, s.y, s.z, s.cx, s.cy, s.cz)) return refuse_memory();
  fill_nodes(record, s, fresh);
  if (record.compact_form) {
    fill_compact_cells(s, fresh);
  } else if (!fill_full_cells(record, s, fresh)) {
    return refuse_structure();
  }
  fill_values(record, s, mesh, settings, fresh);
  fresh.set_cell_parity();

  // Both tables must be empty. A project with electrodes but no quadrupoles keeps its own survey
  // and takes just the mesh from the file.
  const bool import = electrodes.count == 0 && quadrupoles.count == 0;
  ElectrodeTable new_electrodes;
  QuadrupoleTable new_quadrupoles;
  if (import && !import_survey(record, s, new_electrodes, new_quadrupoles)) return false;
  // Placed before the first write to the caller's tables, so a refused grid does not leave the
  // imported survey behind without its mesh.
  if (uses_grid_corner(s, fresh)) return false;

  if (import) {
    if (!assign_electrode_table(electrodes, new_electrodes)) return false;
    if (!quadrupoles.copy_from(new_quadrupoles)) {
      // The electrodes were empty on entry, so clearing them restores the caller's state when the
      // second copy fails.
      electrodes.clear();
      return false;
    }
  }
  // Comes last because it has no failure path: once the survey is stored, the mesh follows for
  // certain.
  commit_mesh(fresh, mesh);
  return true;
}
