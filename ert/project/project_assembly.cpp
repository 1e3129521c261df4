// The second stage of the keyword project reader: the collected blocks are
// checked against the settings and turned into the electrode table, the
// quadrupole table, the surfaces and the mesh and model.
#include "core/ascii_text.h"
#include "ert/project/project_assembly.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/number_scan.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/model/column_length.h"
#include "ert/model/geometric_factor.h"
#include "ert/project/project_validators.h"

namespace {

constexpr std::u16string_view kOnlyPositiveIds = u"Error: Only positive ids are valid for electrodes";
constexpr std::u16string_view kWrongEntitySize = u"Error: Wrong entity size";
constexpr std::u16string_view kWrongMeshSize = u"Error: Wrong mesh size";
constexpr std::u16string_view kWrongModelSize = u"Error: Wrong model size";
// The cable name follows this text, then kOnQuadrupole with the closing bracket, then the data row
// counted from 1.
constexpr std::u16string_view kInvalidCable = u"Error: Invalid Cable Name (";
constexpr std::u16string_view kOnQuadrupole = u") on quadrupole ";
// Name of the single cable of a file without a cable column.
constexpr std::u16string_view kDefaultCableName = u"1";

// A setting's name beside the column index it holds, where -1 stands for a column the file does
// not have. The key views a literal, so the pair owns nothing and can be passed by value.
struct NamedColumn {
  std::u16string_view key;
  int64_t column;
};
// Takes text and member from one word, so the two cannot differ: COLUMN(s_, data_v_col) gives the
// key u"data_v_col" and the value s_.data_v_col.
#define COLUMN(settings, name) NamedColumn{u## #name, (settings).name}

// Every column that is not -1 must lie inside the block.
bool check_columns(std::initializer_list<NamedColumn> columns, uint64_t width) {
  for (const NamedColumn& c : columns) {
    // electrode_cell and data_cell later cast these indices to unsigned without testing the range
    // themselves, so one outside the block has to be stopped here.
    if (c.column != -1 && !check_column_index(c.column, c.key, width)) return false;
  }
  return true;
}

// Cell readers: the scanners on the cell's characters, so that a cell
// named by two settings reads the same both times.
bool cell_double(const WString& cell, double& v) { return scan_double(cell.data, cell.length(), v); }
bool cell_uint64(const WString& cell, uint64_t& v) { return scan_uint64(cell.data, cell.length(), v); }
bool cell_int64(const WString& cell, int64_t& v) { return scan_int64(cell.data, cell.length(), v); }

// A file value that is 0 or -1 is "no value" (0); a negative one keeps its size.
double clean(double v) { return is_set_value(v) ? (v < 0 ? -v : v) : 0.0; }

// The key of the column a saved file holds the value in.
std::u16string_view value_key(QuadrupoleValue what) {
  switch (what) {
    case QuadrupoleValue::geometric_factor: return u"data_geom_fact_col";
    case QuadrupoleValue::current: return u"data_i_curr_col";
    case QuadrupoleValue::voltage: return u"data_v_col";
    case QuadrupoleValue::resistance: return u"data_res_col";
    case QuadrupoleValue::ip: return u"data_ip_wind_col";
    case QuadrupoleValue::std_voltage: return u"data_std_v_col";
    case QuadrupoleValue::std_resistance: return u"data_std_res_col";
    case QuadrupoleValue::std_ip: return u"data_std_ip_col";
    // saved_values_finite returns before asking for a key when the value is none, so the empty
    // text below does not reach a message.
    case QuadrupoleValue::none: break;
  }
  return u"";
}

// Expects a value that is not finite: a finite one would come out as "inf" or "-inf" by its sign.
std::u16string_view non_finite_text(double v) {
  if (std::isnan(v)) return u"nan";
  return v > 0 ? u"inf" : u"-inf";
}

// rows * cols * layers, false when it does not fit in 64 bits.
bool product3(uint64_t a, uint64_t b, uint64_t c, uint64_t& out) {
  // Works in two checked steps, so a * b must fit by itself. With a = b = 2^32 the first step
  // fails, even if c is 0 and the full product would be 0.
  uint64_t ab = 0;
  return checked_element_count(a, b, ab) && checked_element_count(ab, c, out);
}

// The first row of the electrode table for an electrode number and,
// when given (not -1), a cable index; found through the ids sorted once.
class ElectrodeLookup {
 public:
  // An empty table is not an error: sorted_ stays empty and find answers -1 for any id. Otherwise
  // a copy of the ids is sorted, so the table keeps its own row order.
  bool build(const ElectrodeTable& t) {
    if (length_of(t.electrode_id) == 0) return true;
    return sorted_.assign(t.electrode_id) && sorted_.sort_permutation(rows_);
  }

  int64_t find(const ElectrodeTable& t, int64_t id, int64_t cable) const {
    // First position whose id is not below id; ids compare unsigned, as sorted.
    uint64_t lo = 0, hi = length_of(sorted_);
    const uint64_t key = static_cast<uint64_t>(id);
    // Halves the range until lo is the first match. For sorted ids 0, 1, 1, 2 and key 1, hi goes
    // 4, 2, 1, then lo becomes 1 and the loop ends at the first of the two ones.
    while (lo < hi) {
      const uint64_t mid = lo + (hi - lo) / 2;
      if (static_cast<uint64_t>(sorted_.data[mid]) < key) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    int64_t best = -1;
    // Several cables can use the same electrode number, so the whole run of equal ids is walked.
    // The lowest matching row wins, whatever order the sort gave to equal ids. With ids 0, 1, 0, 1
    // on cables 0, 0, 1, 1, id 1 gives row 3 for cable 1 and row 1 for cable -1.
    for (uint64_t k = lo; k < length_of(sorted_) && sorted_.data[k] == id; ++k) {
      const int64_t row = rows_.data[k];
      if (cable != -1 && t.cable_index.data[row] != cable) continue;
      if (best == -1 || row < best) best = row;
    }
    return best;
  }

 private:
  // Ids in ascending order; rows_ holds at the same position the table row each id came from. Both
  // are a snapshot, so the lookup must be built again if the electrode table changes.
  Int64Array sorted_;
  Int64Array rows_;
};

// Turns the collected blocks into tables in one pass. The checks come first and empty the tables
// that the file is going to replace; the builders then move finished data in and release the
// blocks they have used. Steps return false after failing the progress node, which ends the run.
class Assembly {
 public:
  Assembly(ProgressNode& node, const WString& path, ProjectBlocks& blocks, RunSettings& settings,
           ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh)
      : node_(node), path_(path), b_(blocks), s_(settings), e_(electrodes), q_(quadrupoles), surf_(surfaces),
        mesh_(mesh) {}

  bool run() {
    // The chain stops at the first false, and its order matters. Column checks precede the
    // builders that index by those columns, electrodes precede the quadrupoles that look them up,
    // and the factors and skip flags need the finished quadrupole table. Progress is completed
    // only when the steps before it succeeded.
    return check_electrode_columns() && check_data_columns() && check_surface_columns() && check_mesh_axes() &&
           check_mesh_node_columns() && check_model_columns() && check_mesh_size() && build_electrodes() &&
           build_quadrupoles() && build_surfaces() && build_mesh() && refresh_geometric_factors() &&
           agree_skip_flags() && complete_progress(node_);
  }

 private:
  bool fail_invalid_file() {
    return fail_with_error(node_, concat_wstring(copy_wstring(message_table().error_invalid_file), path_));
  }

  // ---- checks ----

  bool check_electrode_columns() {
    if (!b_.electrodes.has_columns()) return true;
    if (!check_columns({COLUMN(s_, elec_cable_col), COLUMN(s_, elec_id_col), COLUMN(s_, elec_x_col),
                        COLUMN(s_, elec_y_col), COLUMN(s_, elec_z_col), COLUMN(s_, elec_elev_col),
                        COLUMN(s_, elec_type_col), COLUMN(s_, elec_tx_col), COLUMN(s_, elec_rx_col),
                        COLUMN(s_, elec_skip_col), COLUMN(s_, elec_roll_col)},
                       b_.electrodes.width())) {
      return fail_quietly(node_);
    }
    // Emptied only after the columns pass, so a bad column index leaves the earlier electrodes in
    // place. A file without an electrode block keeps them too, and its quadrupoles are then looked
    // up in that kept table.
    e_.clear();
    return true;
  }

  bool check_data_columns() {
    if (!b_.data.has_columns()) return true;
    if (!check_columns(
            {COLUMN(s_, data_id_col), COLUMN(s_, data_a_cable_col), COLUMN(s_, data_a_elec_col),
             COLUMN(s_, data_b_cable_col), COLUMN(s_, data_b_elec_col), COLUMN(s_, data_m_cable_col),
             COLUMN(s_, data_m_elec_col), COLUMN(s_, data_n_cable_col), COLUMN(s_, data_n_elec_col),
             COLUMN(s_, data_quad_x_col), COLUMN(s_, data_quad_y_col), COLUMN(s_, data_quad_z_col),
             COLUMN(s_, data_geom_fact_col), COLUMN(s_, data_v_col), COLUMN(s_, data_res_col),
             COLUMN(s_, data_ip_wind_col), COLUMN(s_, data_std_v_col), COLUMN(s_, data_std_res_col),
             COLUMN(s_, data_std_ip_col), COLUMN(s_, data_calc_v_col), COLUMN(s_, data_calc_res_col),
             COLUMN(s_, data_calc_ip_col), COLUMN(s_, data_calc_std_v_col), COLUMN(s_, data_calc_std_res_col),
             COLUMN(s_, data_calc_std_ip_col), COLUMN(s_, data_i_curr_col), COLUMN(s_, data_skip_col)},
            b_.data.width())) {
      return fail_quietly(node_);
    }
    // Data columns alone are enough to drop the old quadrupoles, even if build_quadrupoles then
    // adds none because a pole column is not set.
    q_.clear();
    return true;
  }

  // Without a topo_start the first surface is the topography.
  bool is_topography(uint64_t i) const {
    // Both the column check and build_surfaces ask here, so a surface is read with the same
    // settings it was checked against.
    return b_.topography < 0 ? i == 0 : i == static_cast<uint64_t>(b_.topography);
  }

  bool check_surface_columns() {
    for (uint64_t i = 0; i < b_.surfaces.count; ++i) {
      const NumberRows& r = b_.surfaces.data[i];
      if (!r.has_columns()) continue;
      const bool ok = is_topography(i) ? check_columns({COLUMN(s_, topo_x_col), COLUMN(s_, topo_y_col),
                                                        COLUMN(s_, topo_z_col)},
                                                       r.width())
                                       : check_columns({COLUMN(s_, layer_x_col), COLUMN(s_, layer_y_col),
                                                        COLUMN(s_, layer_z_col)},
                                                       r.width());
      if (!ok) return fail_quietly(node_);
    }
    return true;
  }

  bool check_mesh_axes() {
    if (check_mesh_axis_setting(s_.dim_grid_x, s_.foreground_x_max, s_.depth_of_investigation, u"x") &&
        check_mesh_axis_setting(s_.dim_grid_y, s_.foreground_y_max, s_.depth_of_investigation, u"y") &&
        check_mesh_axis_setting(s_.dim_grid_z, s_.foreground_z_max, s_.depth_of_investigation, u"z")) {
      return true;
    }
    return fail_quietly(node_);
  }

  bool check_mesh_node_columns() {
    if (!b_.mesh_nodes.has_columns()) return true;
    if (!check_columns({COLUMN(s_, mesh_node_x_col), COLUMN(s_, mesh_node_y_col), COLUMN(s_, mesh_node_z_col),
                        COLUMN(s_, mesh_node_type_col)},
                       b_.mesh_nodes.width())) {
      return fail_quietly(node_);
    }
    mesh_.clear();
    return true;
  }

  bool check_model_columns() {
    if (!b_.model.has_columns()) return true;
    const uint64_t width = b_.model.width();
    if (!check_columns({COLUMN(s_, model_res_col), COLUMN(s_, model_ip_col), COLUMN(s_, model_sensitivity_col)},
                       width)) {
      return fail_quietly(node_);
    }
    const Int64Array& entities = s_.model_entity_col;
    for (uint64_t i = 0; i < length_of(entities); ++i) {
      if (entities.data[i] != -1 && !check_column_index(entities.data[i], u"model_entity_col", width))
        return fail_quietly(node_);
    }
    // fill_model takes a column and its name from the same position in the two lists, so they must
    // be equally long. Entries of -1 count as well.
    if (length_of(entities) != length_of(s_.model_entity_name)) return fail_with_error(node_, kWrongEntitySize);
    mesh_.clear();
    return true;
  }

  bool check_mesh_size() {
    const uint64_t j = b_.mesh_nodes.used;
    const uint64_t k = b_.model.used;
    // Without node and model rows the configured sizes are not compared with anything; build_mesh
    // later sets them to 0.
    if (j == 0 && k == 0) return true;
    const uint64_t nx = s_.mesh_node_x_size, ny = s_.mesh_node_y_size, nz = s_.mesh_node_z_size;
    uint64_t nodes = 0;
    // The row count must equal the grid exactly. Sizes 3, 3, 3 need 27 node rows and, below, 8
    // model rows. Model rows without node rows fail too: sizes of 0 pass here but allow no cells.
    if (!product3(nx, ny, nz, nodes) || j != nodes) return fail_with_error(node_, kWrongMeshSize);
    // A grid of s nodes along an axis has s - 1 cells; no nodes, no cells.
    uint64_t cells = 0;
    // The test for 0 keeps the unsigned subtraction from wrapping. A grid one node thick, such as
    // 5 x 4 x 1, is accepted with 20 node rows and 0 cells.
    if (nodes != 0) product3(nx - 1, ny - 1, nz - 1, cells);
    if (k != cells) return fail_with_error(node_, kWrongModelSize);
    return true;
  }

  // ---- electrodes ----

  // 1 (yes) gives 1, 2 (no) gives 0; anything else is refused.
  static bool yes_no_cell(const WString& cell, uint8_t& flag) {
    uint64_t v = 0;
    if (!cell_uint64(cell, v) || (v != 1 && v != 2)) return false;
    flag = v == 1 ? 1 : 0;
    return true;
  }

  const WString& electrode_cell(uint64_t row, int64_t column) const {
    return b_.electrodes.rows.at(row, static_cast<uint64_t>(column));
  }

  bool read_coordinate_column(int64_t column, DoubleArray& out, uint64_t r) {
    // An absent column succeeds and leaves the array empty; fill_defaults takes the empty array as
    // the sign to put in default values. The other column readers do the same.
    if (column == -1) return true;
    if (!out.resize(r)) return fail_with_memory_error(node_);
    for (uint64_t i = 0; i < r; ++i) {
      const WString& cell = electrode_cell(i, column);
      warn_decimal_separator(cell.view(), b_.decimal_warning_pending);
      if (!cell_double(cell, out.data[i])) return fail_with_error(node_, kNoValidValue);
    }
    return true;
  }

  bool read_flag_column(int64_t column, ByteArray& out, uint64_t r) {
    if (column == -1) return true;
    if (!out.resize(r)) return fail_with_memory_error(node_);
    for (uint64_t i = 0; i < r; ++i) {
      if (!yes_no_cell(electrode_cell(i, column), out.data[i])) return fail_with_error(node_, kNoValidValue);
    }
    return true;
  }

  // Cable names in order of first appearance, compared without ASCII case.
  bool read_cable_column(Int64Array& cable_index, WStringArray& names, uint64_t r) {
    if (s_.elec_cable_col == -1) return true;
    if (!cable_index.resize(r)) return fail_with_memory_error(node_);
    for (uint64_t i = 0; i < r; ++i) {
      const WString& word = electrode_cell(i, s_.elec_cable_col);
      if (word.is_empty_text()) return fail_with_error(node_, kNoValidValue);
      // The names found so far are searched from the start, so cells "North", "South", "NORTH"
      // give indices 0, 1, 0 and the stored names keep their first spelling.
      uint64_t k = 0;
      while (k < length_of(names) && !same_text_ignoring_case(names.data[k].view(), word.view())) ++k;
      if (k == length_of(names) && !names.push_back(word)) return fail_with_memory_error(node_);
      cable_index.data[i] = static_cast<int64_t>(k);
    }
    return true;
  }

  bool read_id_column(Int64Array& ids, uint64_t r) {
    if (s_.elec_id_col == -1) return true;
    if (!ids.resize(r)) return fail_with_memory_error(node_);
    for (uint64_t i = 0; i < r; ++i) {
      uint64_t v = 0;
      if (!cell_uint64(electrode_cell(i, s_.elec_id_col), v)) return fail_with_error(node_, kNoValidValue);
      if (v == 0) return fail_with_error(node_, kOnlyPositiveIds);
      // Files count electrodes from 1 and the table from 0. pole_electrode subtracts 1 in the same
      // way, and the two must stay in step or lookups would miss or find the wrong electrode.
      ids.data[i] = static_cast<int64_t>(v - 1);
    }
    return true;
  }

  // Type codes: 1 or -1 a borehole electrode, a negative code a remote one.
  bool read_type_column(ByteArray& borehole, ByteArray& remote, uint64_t r) {
    if (s_.elec_type_col == -1) return true;
    if (!borehole.resize(r) || !remote.resize(r)) return fail_with_memory_error(node_);
    for (uint64_t i = 0; i < r; ++i) {
      int64_t v = 0;
      if (!cell_int64(electrode_cell(i, s_.elec_type_col), v)) return fail_with_error(node_, kNoValidValue);
      // The two flags are independent: code 1 gives borehole only, -1 both, -2 remote only, and 0
      // neither.
      borehole.data[i] = (v == 1 || v == -1) ? 1 : 0;
      remote.data[i] = v < 0 ? 1 : 0;
    }
    return true;
  }

  bool fill_defaults(ElectrodeColumns& c, WStringArray& names, uint64_t r) {
    bool ok = true;
    // The caller has ruled out r = 0, so an array without data can only mean that its column was
    // not in the file.
    for (DoubleArray* a : {&c.x, &c.y, &c.z, &c.terrain_elevation}) {
      if (!a->has_data()) ok = ok && a->push_n(0.0, r);
    }
    if (!c.cable_index.has_data()) {
      ok = ok && c.cable_index.push_n(0, r);
      // The default index 0 given to the rows must point at a name, so the list is reduced to
      // exactly the one default cable.
      names.release();
      ok = ok && names.push_back(wstring_from_utf16(kDefaultCableName));
    }
    if (!c.electrode_id.has_data()) {
      ok = ok && c.electrode_id.resize(r);
      // Default ids are the row numbers from 0, so electrode number 1 in a data row finds the
      // first electrode row.
      for (uint64_t i = 0; ok && i < r; ++i) c.electrode_id.data[i] = static_cast<int64_t>(i);
    }
    for (ByteArray* a : {&c.borehole, &c.remote, &c.skip, &c.roll}) {
      if (!a->has_data()) ok = ok && a->push_n(0, r);
    }
    // Unlike the four flags above, an absent tx or rx column means yes.
    for (ByteArray* a : {&c.tx, &c.rx}) {
      if (!a->has_data()) ok = ok && a->push_n(1, r);
    }
    return ok;
  }

  // The table was cleared by the column check; it is filled only once every
  // column is complete, so a refused cell leaves it empty, never half built.
  bool build_electrodes() {
    const uint64_t r = b_.electrodes.used;
    if (r == 0) return true;
    ElectrodeColumns c;
    WStringArray names;
    if (!read_coordinate_column(s_.elec_x_col, c.x, r) || !read_coordinate_column(s_.elec_y_col, c.y, r) ||
        !read_coordinate_column(s_.elec_z_col, c.z, r) ||
        !read_coordinate_column(s_.elec_elev_col, c.terrain_elevation, r) ||
        !read_cable_column(c.cable_index, names, r) || !read_flag_column(s_.elec_tx_col, c.tx, r) ||
        !read_flag_column(s_.elec_rx_col, c.rx, r) || !read_id_column(c.electrode_id, r) ||
        !read_type_column(c.borehole, c.remote, r) || !read_flag_column(s_.elec_skip_col, c.skip, r) ||
        !read_flag_column(s_.elec_roll_col, c.roll, r)) {
      return false;
    }
    if (!fill_defaults(c, names, r)) return fail_with_memory_error(node_);
    // A "wdat" file gives the electrodes' own elevation as the terrain.
    if (b_.wdat && !c.terrain_elevation.assign(c.z)) return fail_with_memory_error(node_);
    e_.clear();
    e_.x = std::move(c.x);
    e_.y = std::move(c.y);
    e_.z = std::move(c.z);
    e_.terrain_elevation = std::move(c.terrain_elevation);
    e_.tx = std::move(c.tx);
    e_.rx = std::move(c.rx);
    e_.remote = std::move(c.remote);
    e_.borehole = std::move(c.borehole);
    e_.cable_index = std::move(c.cable_index);
    e_.electrode_id = std::move(c.electrode_id);
    e_.skip = std::move(c.skip);
    e_.roll = std::move(c.roll);
    e_.cable_names = std::move(names);
    // Read or defaulted, the columns have r entries by now, so the length of x serves for the
    // whole table.
    e_.count = length_of(e_.x);
    b_.electrodes.release();
    return true;
  }

  // ---- quadrupoles ----

  const WString& data_cell(uint64_t row, int64_t column) const {
    return b_.data.rows.at(row, static_cast<uint64_t>(column));
  }

  // A calculated value cell: 0.0 ("no value") without a column or when the
  // cell does not read as a number.
  double value_cell(uint64_t row, int64_t column, bool warn) {
    if (column == -1) return 0.0;
    const WString& cell = data_cell(row, column);
    if (warn) warn_decimal_separator(cell.view(), b_.decimal_warning_pending);
    double v = 0.0;
    return cell_double(cell, v) ? v : 0.0;
  }

  // A measured value cell: 0.0 without a column; a cell that does not read
  // as a finite number refuses the file, since a 0 in its place would be
  // fitted as a reading.
  bool measured_cell(uint64_t row, NamedColumn column, bool warn, double& v) {
    // 0 is how the table marks a missing value, so an absent column and a cell holding 0 come out
    // alike.
    v = 0.0;
    if (column.column == -1) return true;
    const WString& cell = data_cell(row, column.column);
    if (warn) warn_decimal_separator(cell.view(), b_.decimal_warning_pending);
    if (cell_double(cell, v) && std::isfinite(v)) return true;
    return fail_no_valid_value(column.key, cell.view(), row);
  }

  // "No valid value specified for " + key + " (" + text + ") on quadrupole " + row + 1.
  bool fail_no_valid_value(std::u16string_view key, std::u16string_view value, uint64_t row) {
    TextBuilder text;
    // kOnQuadrupole brings the closing bracket for the one opened before the value. Row 4 is
    // reported as quadrupole 5, as a user would count the rows.
    for (std::u16string_view piece : {kNoValidValue, std::u16string_view(u" for "), key, std::u16string_view(u" ("),
                                      value, kOnQuadrupole}) {
      text.add(piece);
    }
    text.add(format_double(static_cast<double>(row + 1)).view());
    return fail_with_error(node_, text.finish());
  }

  // Finite cells can still give a value past the range of a real (V / I
  // with a tiny I, K R, IP times a large V): such a row is refused as its
  // saved cell would be, so whatever loads saves and loads again.
  bool saved_values_finite(uint64_t row, const QuadrupoleRow& q) {
    double value = 0;
    const QuadrupoleValue what = first_non_finite_value(q, s_.data_ip_scale, value);
    return what == QuadrupoleValue::none || fail_no_valid_value(value_key(what), non_finite_text(value), row);
  }

  // The electrode row of pole k (A, B, M, N) of data row p; false after an error.
  bool pole_electrode(uint64_t p, int k, const ElectrodeLookup& lookup, int64_t& electrode) {
    const int64_t cable_cols[4] = {s_.data_a_cable_col, s_.data_b_cable_col, s_.data_m_cable_col,
                                   s_.data_n_cable_col};
    const int64_t elec_cols[4] = {s_.data_a_elec_col, s_.data_b_elec_col, s_.data_m_elec_col, s_.data_n_elec_col};
    // Stays -1 without a cable column; find then accepts the electrode number on whichever cable
    // has it in the lowest row.
    int64_t cable = -1;
    if (cable_cols[k] != -1) {
      const WString& name = data_cell(p, cable_cols[k]);
      uint64_t c = 0;
      // The names come from the electrode table, so a cable that no electrode row introduced is
      // refused here instead of being added.
      while (c < length_of(e_.cable_names) && !same_text_ignoring_case(e_.cable_names.data[c].view(), name.view())) {
        ++c;
      }
      if (c == length_of(e_.cable_names)) {
        WString text = concat_wstring(wstring_from_utf16(kInvalidCable), name);
        text = concat_wstring(std::move(text), wstring_from_utf16(kOnQuadrupole));
        return fail_with_error(node_, concat_wstring(std::move(text), format_double(static_cast<double>(p + 1))));
      }
      cable = static_cast<int64_t>(c);
    }
    uint64_t number = 0;
    // The column index is not -1 here: build_quadrupoles returns early unless all four electrode
    // columns are set.
    if (!cell_uint64(data_cell(p, elec_cols[k]), number)) return fail_with_error(node_, kNoValidValue);
    if (number == 0) return fail_with_error(node_, kOnlyPositiveIds);
    electrode = lookup.find(e_, static_cast<int64_t>(number - 1), cable);
    // A readable number that matches no electrode, or none on the named cable, makes the whole
    // file invalid; the row is not just dropped.
    if (electrode == -1) return fail_invalid_file();
    return true;
  }

  // The measured values of row p in the units the table keeps; false after
  // an error.
  bool read_values(uint64_t p, QuadrupoleRow& row) {
    // Gathers the cells first and converts afterwards, because the conversions depend on each
    // other: voltage, resistance and current complete one another, and IP is scaled by the
    // completed voltage. Up to the end a 0 means that there is no value.
    double i = 0, v = 0, r = 0, ip = 0, sv = 0, sr = 0, sip = 0;
    if (!measured_cell(p, COLUMN(s_, data_i_curr_col), true, i) || !measured_cell(p, COLUMN(s_, data_v_col), true, v) ||
        !measured_cell(p, COLUMN(s_, data_res_col), true, r) ||
        !measured_cell(p, COLUMN(s_, data_ip_wind_col), true, ip) ||
        !measured_cell(p, COLUMN(s_, data_std_v_col), true, sv) ||
        !measured_cell(p, COLUMN(s_, data_std_res_col), false, sr) ||
        !measured_cell(p, COLUMN(s_, data_std_ip_col), false, sip)) {
      return false;
    }
    double cv = value_cell(p, s_.data_calc_v_col, true);
    double cr = value_cell(p, s_.data_calc_res_col, true);
    double cip = value_cell(p, s_.data_calc_ip_col, false);
    double csv = value_cell(p, s_.data_calc_std_v_col, false);
    double csr = value_cell(p, s_.data_calc_std_res_col, false);
    double csip = value_cell(p, s_.data_calc_std_ip_col, false);

    if (b_.wdat) {
      // That format keeps the measurement in its resistance columns.
      if (!is_set_value(v)) {
        v = r;
        r = 0;
      }
      if (!is_set_value(sv)) {
        sv = sr;
        sr = 0;
      }
    }
    if (!s_.data_appres) {
      for (double* x : {&r, &sr, &cr, &csr}) {
        if (is_set_value(*x)) *x /= row.k;
      }
    }
    // Has to run before the IP conversion, which scales by v. A file that gives resistance and
    // current instead of voltage would otherwise have its IP scaled by a missing voltage.
    complete_v_res_i(v, r, i);
    // Deviations have no sign, so -0.5 becomes 0.5, while the marker -1 becomes 0 and cannot be
    // taken for a reading when the pair is completed.
    sv = clean(sv);
    sr = clean(sr);
    complete_v_res_i(sv, sr, i);
    // Both deviations were made non-negative above, so a negative one can only come from the
    // completion; it is turned into "no value".
    if (sv < 0) sv = 0;
    if (sr < 0) sr = 0;
    // Calculated values are completed with the same current as the measured ones, since the file
    // has no current column of their own.
    complete_v_res_i(cv, cr, i);
    csv = clean(csv);
    csr = clean(csr);
    complete_v_res_i(csv, csr, i);
    sip = clean(sip);
    if (is_set_value(ip)) {
      // The sign of the IP value is kept, whereas its deviation goes through the absolute
      // conversion below.
      ip = ip_scale_signed_read(v, ip, s_.data_ip_scale);
      if (is_set_value(sip)) sip = ip_scale_abs_read(v, sip, s_.data_ip_scale);
    }
    csip = clean(csip);
    if (is_set_value(cip)) {
      cip = ip_scale_signed_read(cv, cip, s_.data_ip_scale);
      if (is_set_value(csip)) csip = 1 / csip;
    }
    // The table keeps a weight in place of the calculated voltage deviation: 0.02 is stored as 50.
    // A missing deviation stays 0 instead of becoming infinite.
    csv = is_set_value(csv) ? 1 / csv : 0.0;

    row.current = i;
    row.voltage = v;
    row.ip_voltage = ip;
    row.std_voltage = sv;
    row.std_ip_voltage = sip;
    row.calc_voltage = cv;
    row.calc_ip_voltage = cip;
    row.calc_voltage_weight = csv;
    row.calc_ip_weight = csip;
    return true;
  }

  bool read_quadrupole(uint64_t p, int64_t counter, const ElectrodeLookup& lookup, QuadrupoleRow& row) {
    // Same order, A, B, M, N, as the column lists in pole_electrode; the index k ties the two
    // together.
    int64_t* poles[4] = {&row.a, &row.b, &row.m, &row.n};
    for (int k = 0; k < 4; ++k) {
      if (!pole_electrode(p, k, lookup, *poles[k])) return false;
    }
    if (s_.data_id_col == -1) {
      // The caller sets counter to the id of the row before, starting at 0, so rows without an id
      // column are numbered from 1.
      row.id = counter + 1;
    } else {
      uint64_t id = 0;
      if (!cell_uint64(data_cell(p, s_.data_id_col), id)) return fail_with_error(node_, kNoValidValue);
      // Taken as written, 0 included and without subtracting 1, unlike electrode numbers. Repeated
      // ids are allowed; agree_skip_flags treats them as one measurement.
      row.id = static_cast<int64_t>(id);
    }
    // An unreadable K cell counts as no K: the factor is computed.
    if (s_.data_geom_fact_col == -1 || !cell_double(data_cell(p, s_.data_geom_fact_col), row.k)) {
      // Needs the four electrode rows, so it has to follow the pole loop.
      row.k = geometric_factor(e_, row.a, row.b, row.m, row.n);
    }
    int64_t skip = 0;
    // Any whole number other than 0 skips the row, so 2 skips here although it means "no" in the
    // electrode flags. A cell that does not read as a number leaves the row in use.
    row.skip = s_.data_skip_col != -1 && cell_int64(data_cell(p, s_.data_skip_col), skip) && skip != 0 ? 1 : 0;
    // read_values may divide by row.k, so K must be settled before this call. The finite check
    // needs the completed row and therefore comes last.
    return read_values(p, row) && saved_values_finite(p, row);
  }

  bool build_quadrupoles() {
    const uint64_t n = b_.data.used;
    // Without all four electrode columns the rows cannot be placed. They are passed over without
    // an error, and the load goes on with no quadrupoles from this file.
    if (n == 0 || s_.data_a_elec_col == -1 || s_.data_b_elec_col == -1 || s_.data_m_elec_col == -1 ||
        s_.data_n_elec_col == -1) {
      return true;
    }
    // Room for all n rows is made at once, so the loop writes by position; the truncation after it
    // removes the places that dropped rows left over.
    if (!init_quadrupole_ids(q_, n)) return fail_quietly(node_);  // the shortage is reported
    ElectrodeLookup lookup;
    if (!lookup.build(e_)) {
      q_.clear();
      return fail_with_memory_error(node_);
    }
    int64_t counter = 0;
    uint64_t written = 0;
    for (uint64_t p = 0; p < n; ++p) {
      QuadrupoleRow row;
      if (!read_quadrupole(p, counter, lookup, row)) {
        // Rows written before the refused one must not remain, or a failed load would leave part
        // of a survey behind.
        q_.clear();
        return false;
      }
      // A row that names one electrode twice is dropped.
      if (!quadrupole_repeats_electrode(row)) set_quadrupole(q_, written++, row);
      // The row's texts are given back as soon as it is stored, so the cell block shrinks while
      // the file is converted.
      for (uint64_t c = 0; c < b_.data.width(); ++c) b_.data.rows.at(p, c).release();
      // Dropped rows advance the numbering too: if the second of three rows is dropped, the ids
      // kept are 1 and 3, still matching the rows of the file.
      counter = row.id;
    }
    b_.data.release();
    if (!truncate_quadrupoles(q_, written)) return fail_with_memory_error(node_);
    return true;
  }

  // ---- surfaces ----

  // The first m values of one column; empty for a column of -1.
  bool column_values(const NumberRows& r, int64_t column, DoubleArray& out) {
    // An absent column is a success that leaves the array empty; false is kept for a shortage of
    // memory.
    if (column == -1 || r.used == 0 || static_cast<uint64_t>(column) >= r.width()) return true;
    if (!out.resize(r.used)) return false;
    for (uint64_t i = 0; i < r.used; ++i) out.data[i] = r.rows.at(i, static_cast<uint64_t>(column));
    return true;
  }

  bool build_surfaces() {
    uint64_t s = 0;
    // Finds the last surface with rows. Empty ones after it are cut off, while empty ones before
    // it keep their place so that positions still agree with is_topography: row counts 5, 0, 3, 0
    // give s = 3.
    for (uint64_t i = 0; i < b_.surfaces.count; ++i) {
      if (b_.surfaces.data[i].used != 0) s = i + 1;
    }
    if (s == 0) return true;
    // Built aside and moved over at the end, so a shortage of memory leaves the earlier surfaces
    // untouched.
    SurfaceSet built;
    if (!built.surface_x.resize(s) || !built.surface_y.resize(s) || !built.surface_z.resize(s) ||
        !built.is_topography.resize(s)) {
      return fail_with_memory_error(node_);
    }
    for (uint64_t i = 0; i < s; ++i) {
      NumberRows& r = b_.surfaces.data[i];
      const bool topo = is_topography(i);
      const int64_t cx = topo ? s_.topo_x_col : s_.layer_x_col;
      const int64_t cy = topo ? s_.topo_y_col : s_.layer_y_col;
      const int64_t cz = topo ? s_.topo_z_col : s_.layer_z_col;
      if (!column_values(r, cx, built.surface_x.data[i]) || !column_values(r, cy, built.surface_y.data[i]) ||
          !column_values(r, cz, built.surface_z.data[i])) {
        return fail_with_memory_error(node_);
      }
      built.is_topography.data[i] = topo ? 1 : 0;
      r.release();
    }
    surf_.surface_x = std::move(built.surface_x);
    surf_.surface_y = std::move(built.surface_y);
    surf_.surface_z = std::move(built.surface_z);
    surf_.is_topography = std::move(built.is_topography);
    return true;
  }

  // ---- mesh and model ----

  void fill_nodes(uint64_t nx, uint64_t ny) {
    const NumberRows& r = b_.mesh_nodes;
    const uint64_t columns[3] = {static_cast<uint64_t>(s_.mesh_node_x_col), static_cast<uint64_t>(s_.mesh_node_y_col),
                                 static_cast<uint64_t>(s_.mesh_node_z_col)};
    // The grid has one more layer of nodes on each side than the file describes. Those border
    // nodes get no row below and keep this 0.
    mesh_.node_coordinates.fill(0.0);
    // Rows run x fastest, then y, then z, over the inner nodes.
    for (uint64_t row = 0; row < r.used; ++row) {
      // The + 1 steps over the border layer. With nx = 4 and ny = 3, row 17 gives i = 17 % 4 + 1 =
      // 2, j = 4 % 3 + 1 = 2 and k = 17 / 12 + 1 = 2.
      const uint64_t i = row % nx + 1;
      const uint64_t j = row / nx % ny + 1;
      const uint64_t k = row / (nx * ny) + 1;
      const uint64_t node = mesh_.node_index(i, j, k);
      for (uint64_t a = 0; a < 3; ++a) mesh_.node_coordinates.at(node, a) = r.rows.at(row, columns[a]);
      if (s_.mesh_node_type_col != -1) {
        mesh_.node_type.data[node] = r.rows.at(row, static_cast<uint64_t>(s_.mesh_node_type_col)) == 1.0 ? 1 : 0;
      }
    }
  }

  void fill_cells() {
    // Stores for each cell the indices of its eight corner nodes. Cell and node numbering both
    // come from the mesh itself, so allocate_grid must have set the dimensions first.
    for (uint64_t cz = 0; cz < mesh_.cell_count_z; ++cz) {
      for (uint64_t cy = 0; cy < mesh_.cell_count_y; ++cy) {
        for (uint64_t cx = 0; cx < mesh_.cell_count_x; ++cx) {
          const uint64_t cell = mesh_.cell_index(cx, cy, cz);
          for (unsigned c = 0; c < 8; ++c) {
            mesh_.cells.at(cell, c) = static_cast<int64_t>(mesh_.corner_node(cx, cy, cz, c));
          }
        }
      }
    }
  }

  bool fill_model() {
    const NumberRows& r = b_.model;
    const uint64_t k = r.used;
    auto column = [&](int64_t col, uint64_t i) { return r.rows.at(i, static_cast<uint64_t>(col)); };
    // Files give resistivity and IP in mV/V; the model keeps conductivity and IP / ip scale.
    if (s_.model_res_col != -1) {
      for (uint64_t i = 0; i < k; ++i) mesh_.conductivity.data[i] = 1.0 / column(s_.model_res_col, i);
    }
    if (s_.model_ip_col != -1) {
      for (uint64_t i = 0; i < k; ++i) mesh_.chargeability.data[i] = column(s_.model_ip_col, i) / s_.data_ip_scale;
    }
    if (s_.model_sensitivity_col != -1) {
      for (uint64_t i = 0; i < k; ++i) mesh_.sensitivity.data[i] = column(s_.model_sensitivity_col, i);
    }
    const Int64Array& entities = s_.model_entity_col;
    for (uint64_t e = 0; e < length_of(entities); ++e) {
      // Leaves out the name together with the column, so entity_values and entity_names keep the
      // same order and length.
      if (entities.data[e] == -1) continue;
      DoubleArray values;
      if (!values.resize(k)) return false;
      for (uint64_t i = 0; i < k; ++i) values.data[i] = column(entities.data[e], i);
      if (!mesh_.entity_values.append_column(std::move(values)) ||
          !mesh_.entity_names.push_back(s_.model_entity_name.data[e])) {
        // Entities appended so far stay in the mesh at this point; build_mesh clears it when it
        // receives false.
        return false;
      }
    }
    return true;
  }

  bool build_mesh() {
    // Nodes without cells make no mesh either, as with the 5 x 4 x 1 grid that passes the size
    // check. The sizes go to 0 so that the settings do not describe a grid that was not built.
    if (b_.mesh_nodes.used == 0 || b_.model.used == 0) {
      s_.mesh_node_x_size.store(0);
      s_.mesh_node_y_size.store(0);
      s_.mesh_node_z_size.store(0);
      return true;
    }
    const uint64_t nx = s_.mesh_node_x_size, ny = s_.mesh_node_y_size, nz = s_.mesh_node_z_size;
    // Nodes include the border layers, cells do not: nx = 10 gives 12 nodes and 9 cells along x.
    // No subtraction wraps, since check_mesh_size matched the non-zero row count to nx * ny * nz.
    if (!mesh_.allocate_grid(nx + 2, ny + 2, nz + 2, nx - 1, ny - 1, nz - 1)) return fail_with_memory_error(node_);
    fill_nodes(nx, ny);
    b_.mesh_nodes.release();
    fill_cells();
    if (!fill_model()) {
      mesh_.clear();
      return fail_with_memory_error(node_);
    }
    b_.model.release();
    mesh_.set_cell_parity();
    return true;
  }

  // ---- whole-table steps ----

  // Every quadrupole's K from its electrodes, those kept from an earlier
  // load included. A kept table that names electrodes the file's table no
  // longer has cannot stand beside it: it is emptied and the load fails.
  bool refresh_geometric_factors() {
    const Int64Matrix& poles = q_.electrodes;
    // The electrodes of the whole table are checked before the first factor is written, because
    // geometric_factor uses them as rows of e_. A pole of -1 names no electrode and passes.
    for (uint64_t i = 0; i < q_.count; ++i) {
      for (uint64_t k = 0; k < 4; ++k) {
        const int64_t electrode = poles.at(i, k);
        if (electrode != -1 && static_cast<uint64_t>(electrode) >= e_.count) {
          q_.clear();
          return fail_invalid_file();
        }
      }
    }
    for (uint64_t i = 0; i < q_.count; ++i) {
      // Replaces even a K read from the file, which served while its row was converted and
      // checked.
      q_.geometric_factors.data[i] =
          geometric_factor(e_, poles.at(i, 0), poles.at(i, 1), poles.at(i, 2), poles.at(i, 3));
    }
    return true;
  }

  // Quadrupoles that share an id are one measurement: when their skip flags
  // disagree, all of them are skipped.
  bool agree_skip_flags() {
    // Fewer than two rows cannot disagree, and leaving here also keeps count - 1 below from
    // wrapping at 0.
    if (q_.count < 2) return true;
    // Works on a copy, since sorting the id column itself would separate the ids from their rows.
    // The length test below catches a copy that came out short.
    Int64Array ids = q_.quadrupole_id.head_copy(q_.count - 1);
    Int64Array order;
    if (length_of(ids) != q_.count || !ids.sort_permutation(order)) return fail_with_memory_error(node_);
    uint64_t start = 0;
    // Takes one run of equal ids per turn; order leads back to the table rows. Ids 7, 3, 7 sort to
    // 3, 7, 7, and if rows 0 and 2 have skip flags 0 and 1, both end up as 1.
    while (start < q_.count) {
      uint64_t end = start + 1;
      bool mixed = false;
      const uint8_t first = q_.skip.data[order.data[start]];
      while (end < q_.count && ids.data[end] == ids.data[start]) {
        mixed = mixed || q_.skip.data[order.data[end]] != first;
        ++end;
      }
      if (mixed) {
        for (uint64_t x = start; x < end; ++x) q_.skip.data[order.data[x]] = 1;
      }
      // end is at least start + 1, so the loop moves on even when an id occurs once.
      start = end;
    }
    return true;
  }

  // References, not copies: the caller's objects must outlive this one and are changed in place as
  // the steps run.
  ProgressNode& node_;
  const WString& path_;
  ProjectBlocks& b_;
  RunSettings& s_;
  ElectrodeTable& e_;
  QuadrupoleTable& q_;
  SurfaceSet& surf_;
  MeshModel& mesh_;
};

}  // namespace

bool assemble_project(ProgressNode& node, const WString& path, ProjectBlocks& blocks, RunSettings& settings,
                      ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                      MeshModel& mesh) noexcept {
  // Good for one run, because the builders release the blocks they convert.
  Assembly assembly(node, path, blocks, settings, electrodes, quadrupoles, surfaces, mesh);
  return assembly.run();
}
