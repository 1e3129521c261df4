/*
 * Writes the records of a project as one keyword text file, from the version line down to the
 * model block. write_project_file decides once which optional columns and model quantities the
 * file holds, takes the output mesh, and puts them into one ProjectWrite that the block writers
 * share. write_all calls those writers in file order; the first false stops the write and leads to
 * the common failure exit. Presence flags and mesh must be settled before the first line, because
 * keys near the top and blocks near the end rely on the same decisions.
 */
#include "ert/project/project_writer.h"


#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/mesh/output_mesh.h"
#include "ert/project/project_blocks.h"
#include "ert/project/project_writer_data.h"
#include "ert/project/project_writer_settings.h"

namespace {

// Significant digits of the cells of the model block.
constexpr int kModelDigits = 4;

// A flag column may be shorter than its table, so the caller chooses what a missing byte means: 0
// for the remote and topography flags, 1 for tx, rx, skip and roll.
uint8_t flag_at(const ByteArray& flags, uint64_t i, uint8_t when_missing) noexcept {
  return i < flags.count ? flags.data[i] : when_missing;
}

// The pieces of a line are put out without a check; the result is taken where the line ends, as in
// the other writers here.
bool write_header(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  if (!out.line(u"#Sorvane_Vell")) return false;
  out.text(u"#version_number= ");
  out.text(w.legacy_v1 ? kProjectFileVersionV1 : kProjectFileVersion);
  if (!out.end_line()) return false;
  out.text(u"#date= ");
  out.local_date();
  return out.end_line();
}

bool write_electrode_keys(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  if (!out.line(u"! Electrodes input/output format") || !out.line(u"#elec_no_cable= 1")) return false;
  // The columns of the electrode block below, whatever the table holds.
  constexpr std::u16string_view kKeys[] = {u"elec_cable_col", u"elec_id_col",   u"elec_x_col",    u"elec_y_col",
                                           u"elec_z_col",     u"elec_elev_col", u"elec_type_col", u"elec_tx_col",
                                           u"elec_rx_col",    u"elec_skip_col", u"elec_roll_col"};
  // The numbers follow the order of kKeys, cable 1 up to roll 11. write_electrode_block puts out
  // its cells in that same order, so a column added or moved in one place must change in the other
  // and in the block's header line.
  int64_t column = 1;
  for (std::u16string_view key : kKeys) {
    if (!out.key_integer(key, column++)) return false;
  }
  return true;
}

bool write_topography_keys(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  if (!out.line(u"! Topography input/output format") || !out.key_integer(u"topo_x_col", 1) ||
      !out.key_integer(u"topo_y_col", 2) || !out.key_integer(u"topo_z_col", 3) ||
      !out.key_integer(u"layer_x_col", 1) || !out.key_integer(u"layer_y_col", 2) ||
      !out.key_integer(u"layer_z_col", 3)) {
    return false;
  }
  // Without reference values the key still appears, with the single value -1.
  const DoubleArray& ref = w.records.settings.layer_ref;
  return ref.count != 0 ? out.key_reals(u"layer_ref", ref) : out.key_integer(u"layer_ref", -1);
}

bool write_electrode_block(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  const ElectrodeTable& e = w.records.electrodes;
  if (!out.line(u"#elec_start") ||
      !out.line(u"! \tCable\tID\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tElec_Type\tTX\tRX\tSkip\tRoll")) {
    return false;
  }
  for (uint64_t i = 0; i < e.count; ++i) {
    const int64_t cable = e.cable_index.data[i];
    // An index outside the cable names leaves the cell empty. The tab after it is written either
    // way, so the later cells keep their column numbers.
    if (cable >= 0 && static_cast<uint64_t>(cable) < e.cable_names.count) out.text(e.cable_names.data[cable]);
    out.tab();
    // Ids are 0-based in the table and 1-based in the file: 0 is written as 1.
    out.unsigned_value(static_cast<uint64_t>(e.electrode_id.data[i]) + 1);
    for (const DoubleArray* column : {&e.x, &e.y, &e.z, &e.terrain_elevation}) {
      out.tab();
      out.real(column->data[i]);
    }
    // 1 off the surface, 2 on it; negative for a remote electrode.
    const int64_t type = electrode_off_surface(e, i) ? 1 : 2;
    out.tab();
    // The sign carries the remote flag and the size the position: a remote electrode off the
    // surface gives -1, a remote one on it -2.
    out.integer(flag_at(e.remote, i, 0) ? -type : type);
    // An empty flag column counts as set for every electrode.
    for (const ByteArray* flags : {&e.tx, &e.rx, &e.skip, &e.roll}) {
      out.tab();
      out.yes_no(flag_at(*flags, i, 1) != 0);
    }
    if (!out.end_line()) return false;
  }
  return out.line(u"#elec_end");
}

bool write_surface_block(ProjectLineWriter& out, const SurfaceSet& s, uint64_t surface, bool topography) noexcept {
  if (!out.line(topography ? u"#topo_start" : u"#layer_start") || !out.line(u"! X\tY\tZ")) return false;
  const DoubleArray& x = s.surface_x.data[surface];
  const DoubleArray& y = s.surface_y.data[surface];
  const DoubleArray& z = s.surface_z.data[surface];
  // The x column sets the number of points; where y or z is shorter, the missing coordinate is
  // written as 0.
  for (uint64_t p = 0; p < x.count; ++p) {
    const double v[3] = {x.data[p], p < y.count ? y.data[p] : 0.0, p < z.count ? z.data[p] : 0.0};
    for (int a = 0; a < 3; ++a) {
      if (a > 0) out.tab();
      // Topography points are written to the millimetre, layer points as they are.
      out.real(topography ? round_decimal(v[a]) : v[a]);
    }
    if (!out.end_line()) return false;
  }
  return out.line(topography ? u"#topo_end" : u"#layer_end");
}

// The first flagged surface is the topography; every other one, a second
// flagged one included, is a layer. A surface without a flag byte is a layer.
bool write_surface_blocks(ProjectWrite& w) noexcept {
  const SurfaceSet& s = w.records.surfaces;
  const uint64_t n = s.surface_x.count;
  // The value n stands for "no topography" and also keeps the search going, so the loop ends at
  // the first flagged surface. With flags 0, 1, 1 surface 1 is the topography, and surfaces 0 and
  // 2 follow as layers.
  uint64_t topography = n;
  for (uint64_t i = 0; i < n && topography == n; ++i) {
    if (flag_at(s.is_topography, i, 0) != 0) topography = i;
  }
  if (topography < n && !write_surface_block(w.out, s, topography, true)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    if (i != topography && !write_surface_block(w.out, s, i, false)) return false;
  }
  return true;
}

// A mesh without nodes writes nothing, not even the start and end lines, and counts as success.
bool write_mesh_node_block(ProjectWrite& w, const OutputMesh& m) noexcept {
  ProjectLineWriter& out = w.out;
  if (m.node_x.count == 0) return true;
  if (!out.line(u"#mesh_node_start") || !out.line(u"!\t\tX\tY\tZ\tType")) return false;
  // The optional columns are used only when their length equals that of node_x. A type column of
  // another length makes every node kOutputNodeActive; if either y or z differs, both are written
  // as 0.
  const bool types = m.node_type.count == m.node_x.count;
  const bool yz = m.node_y.count == m.node_x.count && m.node_z.count == m.node_x.count;
  for (uint64_t p = 0; p < m.node_x.count; ++p) {
    out.real(round_decimal(m.node_x.data[p]));
    out.tab();
    out.real(yz ? round_decimal(m.node_y.data[p]) : 0.0);
    out.tab();
    out.real(yz ? round_decimal(m.node_z.data[p]) : 0.0);
    out.tab();
    out.unsigned_value(types ? static_cast<uint64_t>(m.node_type.data[p]) : kOutputNodeActive);
    if (!out.end_line()) return false;
  }
  return out.line(u"#mesh_node_end");
}

// Model rows begin with a value and not with a tab, so the caller must say which cell is the
// first. That depends on the quantities present, which is why write_model_block clears its flag
// after each cell.
void model_cell(ProjectLineWriter& out, double v, bool first) noexcept {
  if (!first) out.tab();
  out.real(round_to_significant_digits(v, kModelDigits));
}

double element_at(const DoubleArray& values, uint64_t e) noexcept { return e < values.count ? values.data[e] : -1.0; }

// The conductivity count sets the number of rows, even when no resistivity column is written. The
// column order, resistivity, IP, sensitivity, then entities, must stay the same in the header and
// in the rows.
bool write_model_block(ProjectWrite& w, const OutputMesh& m) noexcept {
  ProjectLineWriter& out = w.out;
  const uint64_t elements = m.conductivity.count;
  if (elements == 0) return true;
  const ModelPresence& p = w.model;
  const WStringArray& names = w.records.mesh.entity_names;
  // A matrix without rows counts as having no entity columns, whatever its column count says.
  const uint64_t entities = m.entities.rows != 0 ? m.entities.cols : 0;
  if (!out.line(u"#model_start")) return false;
  // The header always begins with "!", so that a model without resistivity
  // still reads as a comment line.
  out.text(u"!");
  if (p.resistivity) out.text(u"\tRES");
  if (p.ip) out.text(u"\tIP");
  if (p.sensitivity) out.text(u"\tSENSITIVITY");
  for (uint64_t c = 0; c < entities; ++c) {
    // The tab comes before the name test, so an entity without a name still keeps its place in the
    // header.
    out.tab();
    if (c < names.count) out.text(names.data[c]);
  }
  if (!out.end_line()) return false;
  const double ip_scale = w.records.settings.data_ip_scale;
  for (uint64_t e = 0; e < elements; ++e) {
    bool first = true;
    if (p.resistivity) {
      // The file holds resistivity, the inverse of the stored conductivity: 0.01 becomes 100. The
      // unset marker survives this, since 1 / -1 is again -1.
      model_cell(out, 1.0 / m.conductivity.data[e], first);
      first = false;
    }
    if (p.ip) {
      model_cell(out, ip_scale * element_at(m.chargeability, e), first);
      first = false;
    }
    if (p.sensitivity) {
      model_cell(out, element_at(m.sensitivity, e), first);
      first = false;
    }
    for (uint64_t c = 0; c < entities; ++c) {
      // Elements beyond the last entity row get -1, the same filler that element_at gives for
      // short columns.
      model_cell(out, e < m.entities.rows ? m.entities.at(e, c) : -1.0, first);
      first = false;
    }
    if (!out.end_line()) return false;
  }
  return out.line(u"#model_end");
}

bool write_mesh_blocks(ProjectWrite& w) noexcept {
  // An incomplete mesh is no failure: both blocks are left out together and the write goes on to
  // success.
  if (!mesh_blocks_complete(w)) return true;
  return write_mesh_node_block(w, w.mesh) && write_model_block(w, w.mesh);
}

// The order of the calls is the order of the file. A null table drops both the data section and
// the block, while a table with no rows keeps the section and drops only the block.
bool write_all(ProjectWrite& w) noexcept {
  const QuadrupoleTable* q = w.records.quadrupoles;
  if (!write_header(w) || !write_electrode_keys(w)) return false;
  if (q != nullptr && !write_data_keys(w)) return false;
  if (!write_topography_keys(w) || !write_settings_sections(w) || !w.out.line(u"") || !write_electrode_block(w)) {
    return false;
  }
  if (q != nullptr && q->count > 0 && !write_data_block(w)) return false;
  if (!write_surface_blocks(w)) return false;
  // The legacy form ends here with success, as it has no mesh blocks.
  return w.legacy_v1 || write_mesh_blocks(w);
}

// Only -1 counts as unset, so a single 0 makes the quantity present. An empty array gives false.
bool any_element_set(const DoubleArray& values) noexcept {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (values.data[i] != -1.0) return true;
  }
  return false;
}

}  // namespace

bool mesh_blocks_complete(const ProjectWrite& w) noexcept {
  const MeshModel& mesh = w.records.mesh;
  const uint64_t nx = mesh.inner_nodes_x(), ny = mesh.inner_nodes_y(), nz = mesh.inner_nodes_z();
  // The test for fewer than 2 nodes must come before the subtractions below, because the counts
  // are unsigned and 0 - 1 would wrap to a huge number.
  if (w.legacy_v1 || nx < 2 || ny < 2 || nz < 2) return false;
  uint64_t cells = 0;
  // Cells lie between nodes: 5 by 4 by 3 inner nodes give 4 * 3 * 2 = 24 cells, and the output
  // mesh must hold exactly 24 conductivities. The answer therefore has a meaning only after w.mesh
  // has been filled.
  return checked_element_count(nx - 1, ny - 1, cells) && checked_element_count(cells, nz - 1, cells) &&
         w.mesh.conductivity.count == cells;
}

// Looks at the mesh of the records and not at the extracted output mesh, so it can run while
// ProjectWrite is still being built.
ModelPresence decide_model_presence(const MeshModel& mesh) noexcept {
  return ModelPresence{any_element_set(mesh.conductivity), any_element_set(mesh.chargeability),
                       any_element_set(mesh.sensitivity)};
}

bool is_tight_project_path(const WString& path) noexcept {
  WString name, extension;
  uint64_t name_start = 0, name_end = 0, extension_start = 0, extension_end = 0;
  split_file_name(path, name, extension, name_start, name_end, extension_start, extension_end);
  constexpr std::u16string_view kTight = u".tight";
  const std::u16string_view n = name.view();
  // The length test guards the subtraction, which would wrap for a name shorter than the suffix. A
  // name such as "line1.tight" is accepted.
  return n.size() >= kTight.size() && same_text_ignoring_case(n.substr(n.size() - kTight.size()), kTight);
}

bool write_project_file(ProgressNode& progress, const WString& path, bool legacy_v1,
                        const ProjectFileRecords& records) noexcept {
  if (progress_is_aborted(progress)) return false;
  reset_progress(progress);
  TextFile file;
  if (!file.open_replacing(path)) return fail_with_save_error(progress, file, path);
  ProjectLineWriter out(file);
  ProjectWrite w{progress, out, records, legacy_v1, is_tight_project_path(path), DataPresence{},
                 decide_model_presence(records.mesh)};
  // Without a table the flags keep their default of false.
  if (records.quadrupoles != nullptr) w.data = decide_data_presence(*records.quadrupoles);
  // The mesh must be taken before write_all, since mesh_blocks_complete compares against it. The
  // legacy form leaves it empty.
  if (!legacy_v1 && !extract_output_mesh(progress, records.settings, records.mesh, kProjectFileMeshFlags, w.mesh)) {
    return fail_with_save_error(progress, file, path);
  }
  if (!write_all(w)) return fail_with_save_error(progress, file, path);
  // An abort seen here comes after all lines were put out, so the file is just closed and no error
  // is printed.
  if (!complete_progress(progress)) {
    file.close();
    return false;
  }
  // A failed close means buffered lines never reached the disk.
  if (!file.commit()) return fail_with_save_error(progress, file, path);
  return true;
}

bool save_configuration(ProgressNode& progress, const WString& path, bool legacy_v1, RunSettings& settings,
                        ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, const SurfaceSet& surfaces,
                        MeshModel& mesh) noexcept {
  // The table is passed by address and so is never null here: the data section is always written,
  // and true asks for the forward section.
  const ProjectFileRecords records{settings, electrodes, &quadrupoles, surfaces, mesh, true};
  return write_project_file(progress, path, legacy_v1, records);
}

bool save_iteration_configuration(ProgressNode& progress, const WString& path, bool legacy_v1, RunSettings& settings,
                                  ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                                  const SurfaceSet& surfaces, MeshModel& mesh) noexcept {
  return save_configuration(progress, path, legacy_v1, settings, electrodes, quadrupoles, surfaces, mesh);
}

// For iteration 3 with ip_inversion false the name ends with "_Rho_Iter_3.data".
WString iteration_file_path(const WString& base_path, bool ip_inversion, uint64_t iteration) noexcept {
  WString out = concat_wstring(file_folder(base_path), file_name(base_path));
  out = concat_wstring(std::move(out), wstring_from_utf16(ip_inversion ? u"_IP_Iter_" : u"_Rho_Iter_"));
  out = concat_wstring(std::move(out), format_value(static_cast<int64_t>(iteration), u"", u"I64u"));
  return concat_wstring(std::move(out), wstring_from_utf16(u".data"));
}
