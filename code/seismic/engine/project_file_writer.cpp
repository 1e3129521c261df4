/*
 * Saves a seismic project as a text file: tag lines of settings first, then tab-separated tables
 * between start and end tags. save_seismic_project checks that the parts fit together, then lets a
 * ProjectWriter run through its sections in a fixed order, where the first failed line stops the
 * rest. In memory, records refer to each other by zero-based index; in the file they do so by
 * group name and one-based number. The column keys describe the layout of the tables, so a key
 * section and its table method have to be changed together.
 */
#include "code/seismic/engine/project_file_writer.h"

#include <ctime>
#include <string_view>
#include <utility>

#include "code/i18n/version_texts.h"
#include "code/seismic/engine/engine_texts.h"
#include "core/number_format.h"
#include "core/program_log.h"
#include "core/text_file.h"

namespace {

WString text(std::u16string_view s) noexcept { return wstring_from_utf16(s); }

WString integer_text(int64_t v) noexcept { return format_value(v, u"", u"I64d"); }
// The cast only fits the parameter type of format_value; the unsigned format prints the same 64
// bits as an unsigned number again.
WString count_text(uint64_t v) noexcept { return format_value(static_cast<int64_t>(v), u"", u"I64u"); }
// Switches are stored as 1 for on and 2 for off, so 0 is never written for a switch.
WString switch_text(bool v) noexcept { return count_text(v ? 1 : 2); }

// A value is present in a per-cell array when any entry is not the unset -1
// (a NaN counts as set).
bool present(const DoubleArray& a) noexcept {
  // An empty array, or one holding nothing but -1, gives false, and its column is then left out of
  // the model table.
  for (uint64_t i = 0; i < a.count; ++i) {
    if (a.data[i] != -1.0) return true;
  }
  return false;
}

// ---------------------------------------------------------------- indices

bool points_consistent(const SeismicPointSet& p, bool with_channel) noexcept {
  // The count member sets how many points are written, so each array that point_table reads must
  // hold at least that many entries; longer arrays are accepted. The channel array matters for
  // receivers alone, since source rows have no channel cell.
  const uint64_t n = p.count;
  if (p.group.count < n || p.id.count < n || p.x.count < n || p.y.count < n || p.z.count < n ||
      p.elevation.count < n || p.borehole.count < n || p.dir_x.count < n || p.dir_y.count < n ||
      p.dir_z.count < n || (with_channel && p.channel.count < n)) {
    return false;
  }
  for (uint64_t i = 0; i < n; ++i) {
    // The cast to unsigned lets one comparison reject both ends: a group of -1 becomes 2^64 - 1,
    // which is not below any possible count of names.
    if (static_cast<uint64_t>(p.group.data[i]) >= p.group_names.count) return false;
  }
  return true;
}

// Tells whether the first n entries exist and lie in 0 to limit - 1. Negative entries fail through
// the unsigned cast, entries after the first n are not looked at, and n = 0 passes even with a
// limit of 0.
bool below(const Int64Array& indices, uint64_t n, uint64_t limit) noexcept {
  if (indices.count < n) return false;
  for (uint64_t i = 0; i < n; ++i) {
    if (static_cast<uint64_t>(indices.data[i]) >= limit) return false;
  }
  return true;
}

// The x arrays set the number of surfaces and of points in each; y and z must reach at least as
// far. The topography flags may be missing altogether, but when there are some they must cover
// each surface.
bool surfaces_consistent(const SurfaceSet& s) noexcept {
  const uint64_t n = s.surface_count();
  if (s.surface_y.count < n || s.surface_z.count < n) return false;
  if (s.is_topography.has_data() && s.is_topography.count < n) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t points = s.surface_x.data[i].count;
    if (s.surface_y.data[i].count < points || s.surface_z.data[i].count < points) return false;
  }
  return true;
}

// Tells which of the three cell arrays get a column in the model table. It is worked out once per
// save and used by the checks, the column keys and the table rows, so that these agree on the
// layout.
struct Presence {
  bool vs = false, vp = false, density = false;
};

// Every index the tables will follow must name an existing entry.
bool indices_valid(const SeismicPointSet& sources, const SeismicPointSet& receivers, const SeismogramList& seismograms,
                   const ArrivalTimeTable& times, const SurfaceSet& surfaces, const SeismicGrid& grid,
                   const Presence& has) noexcept {
  if (!points_consistent(sources, false) || !points_consistent(receivers, true)) return false;
  const uint64_t entries = seismograms.names.count;
  // A seismogram points to one source but to a whole receiver group, so the second limit is the
  // number of group names and not the number of receivers.
  if (!below(seismograms.source, entries, sources.count) ||
      !below(seismograms.receiver_group, entries, receivers.group_names.count)) {
    return false;
  }
  // Arrival times point to single receivers, unlike seismograms. The length of the source array is
  // the number of rows that time_table writes, so the other three arrays are measured against it.
  const uint64_t picks = times.source.count;
  if (!below(times.source, picks, sources.count) || !below(times.receiver, picks, receivers.count) ||
      times.time_ex.count < picks || times.time_th.count < picks) {
    return false;
  }
  if (!surfaces_consistent(surfaces)) return false;
  // The model table has one row per entry of vs, even when vs itself gets no column. The vp and
  // density arrays may be shorter if they are not present, because their values are then not read.
  const uint64_t cells = grid.vs.count;
  if ((has.vp && grid.vp.count < cells) || (has.density && grid.density.count < cells)) return false;
  if (grid.entities.has_data() && grid.entities.rows < cells) return false;
  return true;
}

// ---------------------------------------------------------------- lines

class ProjectWriter {
 public:
  // Keeps references to the file and the project parts, which must outlive the writer; the date
  // and the presence flags are copied.
  ProjectWriter(TextFile& f, const ProjectDate& date, const SeismicSettings& s, const SeismicPointSet& sources, const SeismicPointSet& receivers,
                const SeismogramList& seismograms, const ArrivalTimeTable& times, const SurfaceSet& surfaces,
                const SeismicGrid& grid, const Presence& has) noexcept
      : f_(f), date_(date), s_(s), sources_(sources), receivers_(receivers), seismograms_(seismograms), times_(times),
        surfaces_(surfaces), grid_(grid), has_(has) {}

  // The chain of && stops at the first line that fails, and the result is false. Keys come before
  // the tables whose columns they number, and the source and receiver tables come before the
  // seismogram and time tables, whose rows refer to those points by group name and ID. An empty
  // line separates settings from tables.
  bool write() noexcept {
    return header() && receiver_keys() && source_keys() && seismogram_keys() && time_keys() && topography_keys() &&
           mesh_keys() && model_keys() && solver_keys() && inversion_keys() && noise_keys() && private_keys() &&
           arrival_time_keys() &&
           line(WString{}) && receiver_table() && source_table() && seismogram_table() && time_table() &&
           surface_tables() && mesh_table() && model_table();
  }

 private:
  // Appends CR LF and writes the line at once.
  bool line(WString l) noexcept { return l.append(text(u"\r\n")) && f_.write_text(l); }
  // Writes a fixed line as it stands. Besides the headings that begin with '!', it also serves for
  // the start and end tags of the tables.
  bool comment(std::u16string_view c) noexcept { return line(text(c)); }
  // Builds "#key= value" with one blank after the equals sign; the typed helpers below format
  // their value and end up here.
  bool key(std::u16string_view k, WString value) noexcept {
    WString l = concat_wstring(text(u"#"), text(k));
    l = concat_wstring(std::move(l), text(u"= "));
    return line(concat_wstring(std::move(l), value));
  }
  bool column(std::u16string_view k, int64_t v) noexcept { return key(k, integer_text(v)); }
  bool real(std::u16string_view k, double v) noexcept { return key(k, format_double(v)); }
  bool reals(std::u16string_view k, const DoubleArray& v) noexcept { return key(k, format_vector(v)); }
  bool count(std::u16string_view k, uint64_t v) noexcept { return key(k, count_text(v)); }
  bool on_off(std::u16string_view k, bool v) noexcept { return key(k, switch_text(v)); }
  bool counts(std::u16string_view k, const Int64Array& v) noexcept {
    return key(k, format_integer_list(v, text(u"DEF"), text(u"DEF")));
  }
  bool integers(std::u16string_view k, const Int64Array& v) noexcept {
    return key(k, format_integer_list(v, text(u""), text(u"I64d")));
  }

  // Month and day are padded to two digits and the year to four, so month 3 and day 5 end the date
  // in "/03/05". One blank is added after the day.
  bool header() noexcept {
    WString date = format_value(int64_t{date_.year}, u"04", u"I64u");
    date = concat_wstring(std::move(date), text(u"/"));
    date = concat_wstring(std::move(date), format_value(int64_t{date_.month}, u"02", u"I64u"));
    date = concat_wstring(std::move(date), text(u"/"));
    date = concat_wstring(std::move(date), format_value(int64_t{date_.day}, u"02", u"I64u"));
    return comment(u"#VELM3D") && key(u"version_number", text(seismic_project_format_version)) &&
           key(u"date", concat_wstring(std::move(date), text(u" ")));
  }

  // Writes one key per column by walking both lists in step. The loop runs over the keys, so
  // numbers must hold at least as many entries as keys, or the pointer would run past its end.
  bool columns(std::initializer_list<std::u16string_view> keys, std::initializer_list<int64_t> numbers) noexcept {
    const int64_t* n = numbers.begin();
    for (std::u16string_view k : keys) {
      if (!column(k, *n++)) return false;
    }
    return true;
  }

  // The numbers follow the order in which point_table adds its cells for a receiver: group 1, ID
  // 2, channel 3, up to the z direction at 11. Moving a cell there means renumbering here.
  bool receiver_keys() noexcept {
    return comment(u"! Receivers input/output format") &&
           columns({u"receivers_group_col", u"receivers_id_col", u"receivers_ch_col", u"receivers_x_pos_col",
                    u"receivers_y_pos_col", u"receivers_z_pos_col", u"receivers_elev_col", u"receivers_borehole_col",
                    u"receivers_x_dir_col", u"receivers_y_dir_col", u"receivers_z_dir_col"},
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  }

  // Source rows lack the channel cell, so what follows the ID sits one column earlier than for
  // receivers: x is column 3 here and column 4 there.
  bool source_keys() noexcept {
    return comment(u"! Sources input/output format") &&
           columns({u"sources_group_col", u"sources_id_col", u"sources_x_pos_col", u"sources_y_pos_col",
                    u"sources_z_pos_col", u"sources_elev_col", u"sources_borehole_col", u"sources_x_dir_col",
                    u"sources_y_dir_col", u"sources_z_dir_col"},
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  }

  // The default sampling follows the columns: the reader takes it, so a
  // save must keep it.
  bool seismogram_keys() noexcept {
    return comment(u"! Seismogram input/output format") &&
           columns({u"seism_name_col", u"seism_src_group_col", u"seism_src_id_col", u"seism_rec_group_col"},
                   {1, 2, 3, 4}) &&
           real(u"seism_default_sampling", s_.seism_default_sampling);
  }

  // Source group and ID, receiver group and ID and the two times are numbered in the order of the
  // cells in time_table.
  bool time_keys() noexcept {
    return comment(u"! ArrivalTime input/output format") &&
           columns({u"arrivaltime_src_group_col", u"arrivaltime_src_id_col", u"arrivaltime_rec_group_col",
                    u"arrivaltime_rec_id_col", u"arrivaltime_time_ex_col", u"arrivaltime_time_th_col"},
                   {1, 2, 3, 4, 5, 6});
  }

  // Topography and layer blocks both come from surface_block, hence the same three column numbers
  // twice. An empty layer_ref list is written as -1, so the key has a value in either case.
  bool topography_keys() noexcept {
    return comment(u"! Topography input/output format") &&
           columns({u"topo_x_col", u"topo_y_col", u"topo_z_col", u"layer_x_col", u"layer_y_col", u"layer_z_col"},
                   {1, 2, 3, 1, 2, 3}) &&
           (s_.layer_ref.has_data() ? reals(u"layer_ref", s_.layer_ref) : column(u"layer_ref", -1));
  }

  bool mesh_keys() noexcept {
    return comment(u"! Mesh settings") && reals(u"dim_grid_x", s_.dim_grid_x) && reals(u"dim_grid_y", s_.dim_grid_y) &&
           reals(u"dim_grid_z", s_.dim_grid_z) && real(u"foreground_x_min", s_.foreground_x_min) &&
           reals(u"foreground_x_max", s_.foreground_x_max) && real(u"foreground_y_min", s_.foreground_y_min) &&
           reals(u"foreground_y_max", s_.foreground_y_max) && real(u"foreground_z_min", s_.foreground_z_min) &&
           reals(u"foreground_z_max", s_.foreground_z_max) && count(u"adsorbing_layer_num", s_.adsorbing_layer_num) &&
           on_off(u"flat_grid", s_.flat_grid) && on_off(u"use_obj_in_topography", s_.use_obj_in_topography) &&
           on_off(u"update_z_surface_obj", s_.update_z_surface_obj) && on_off(u"flat_z_bottom", s_.flat_z_bottom) &&
           reals(u"depth_of_investigation", s_.depth_of_investigation) &&
           on_off(u"adapt_grid_to_obj", s_.adapt_grid_to_obj);
  }

  // Writes one key line per table row. Column 0 is not written as a value but picks the key name;
  // the remaining columns form the list. A vs row of 1, 5, 300 gives the key
  // vs_anomaly_to_flat_grid with the values 5 and 300, while 0, 5, 300 gives vs_anomaly with the
  // same values. An empty table writes nothing.
  bool anomaly_lines(const AnomalyTable& t, std::u16string_view plain, std::u16string_view flat) noexcept {
    for (uint64_t r = 0; r < t.rows; ++r) {
      DoubleArray values;
      // With no value columns the array has size 0 and the result of resize is ignored; otherwise
      // a failed resize ends the save, since the next loop would write into storage that is not
      // there.
      if (!values.resize(t.cols > 0 ? t.cols - 1 : 0) && t.cols > 1) return false;
      for (uint64_t c = 1; c < t.cols; ++c) values.data[c - 1] = t.at(r, c);
      // The flag truncated toward zero chooses the key.
      const bool to_flat = static_cast<int64_t>(t.at(r, 0)) != 0;
      if (!reals(to_flat ? flat : plain, values)) return false;
    }
    return true;
  }

  // Without a model the size comes from the settings. Once the grid has vs data, its own node
  // count is written in place of the setting, and without a blank after the equals sign: 41 nodes
  // in x give "#mesh_node_x_size=41".
  bool mesh_size(std::u16string_view k, uint64_t setting, uint64_t nodes) noexcept {
    if (!grid_.vs.has_data()) return count(k, setting);
    WString l = concat_wstring(text(u"#"), text(k));
    l = concat_wstring(std::move(l), text(u"="));
    return line(concat_wstring(std::move(l), count_text(nodes)));
  }

  // Writes the starting model keys and numbers the columns of the model table. The node columns
  // are fixed at 1 to 3, with -1 for the type because mesh_table leaves that cell empty.
  bool model_keys() noexcept {
    int64_t next = 1;
    // Hands out the next column number to a present array and -1 to an absent one, without using
    // up a number. The calls therefore have to come in the column order of model_table.
    auto running = [&](bool here) { return here ? next++ : int64_t{-1}; };
    bool ok = comment(u"! Starting model") && reals(u"background_vs", s_.background_vs) &&
              reals(u"background_vp", s_.background_vp) && reals(u"background_dens", s_.background_dens) &&
              anomaly_lines(s_.vs_anomaly, u"vs_anomaly", u"vs_anomaly_to_flat_grid") &&
              anomaly_lines(s_.vp_anomaly, u"vp_anomaly", u"vp_anomaly_to_flat_grid") &&
              anomaly_lines(s_.dens_anomaly, u"dens_anomaly", u"dens_anomaly_to_flat_grid") &&
              // The reader takes this switch; a save must keep it.
              on_off(u"add_anomalies_to_flat_grid", s_.add_anomalies_to_flat_grid) &&
              mesh_size(u"mesh_node_x_size", s_.mesh_node_x_size, grid_.nx) &&
              mesh_size(u"mesh_node_y_size", s_.mesh_node_y_size, grid_.ny) &&
              mesh_size(u"mesh_node_z_size", s_.mesh_node_z_size, grid_.nz) &&
              columns({u"mesh_node_x_col", u"mesh_node_y_col", u"mesh_node_z_col", u"mesh_node_type_col"},
                      {1, 2, 3, -1});
    // With vs and density present and vp absent, these three lines write 1, -1 and 2, and next is
    // left at 3 for the first entity column.
    ok = ok && column(u"model_vs_col", running(has_.vs));
    ok = ok && column(u"model_vp_col", running(has_.vp));
    ok = ok && column(u"model_dens_col", running(has_.density));
    // A false ok is passed on as a failure; without entity columns in the settings the section is
    // complete here, and neither entity key is written.
    if (!ok || !s_.model_entity_col.has_data()) return ok;
    Int64Array numbers;
    if (!numbers.resize(s_.model_entity_col.count)) return false;
    // Entity columns are renumbered to follow the cell arrays, whatever numbers the settings hold:
    // with next at 3, two entities get 3 and 4.
    for (uint64_t i = 0; i < numbers.count; ++i) numbers.data[i] = next + static_cast<int64_t>(i);
    return counts(u"model_entity_col", numbers) &&
           key(u"model_entity_name", join_text_list(s_.model_entity_name, text(u"DEF"), text(u"DEF")));
  }

  bool solver_keys() noexcept {
    return comment(u"! Forward solver parameters") && counts(u"boundary_conds", s_.boundary_conds) &&
           real(u"source_central_freq", s_.source_central_freq) && real(u"source_amplitude", s_.source_amplitude) &&
           real(u"record_length", s_.record_length) && real(u"time_step", s_.time_step) &&
           count(u"addictional_gaussing_nodes", s_.addictional_gaussing_nodes) &&
           on_off(u"use_high_resolution", s_.use_high_resolution) &&
           on_off(u"use_parallel_computation", s_.use_parallel_computation);
  }

  // These keys are written on each save whether or not they were changed, unlike the arrival-time
  // keys further down. The switches among them use 1 and 2.
  bool inversion_keys() noexcept {
    return comment(u"! Inversion parameters") && count(u"max_num_iterations", s_.max_num_iterations) &&
           real(u"inv_initial_time", s_.inv_initial_time) && real(u"inv_final_time", s_.inv_final_time) &&
           real(u"inv_triad_angle", s_.inv_triad_angle) && on_off(u"inv_filterdata", s_.inv_filterdata) &&
           on_off(u"inv_computedefaultmodel", s_.inv_computedefaultmodel) &&
           real(u"inv_smooth_factor", s_.inv_smooth_factor) && real(u"inv_freq_min", s_.inv_freq_min) &&
           real(u"inv_freq_max", s_.inv_freq_max) && real(u"inv_freq_step", s_.inv_freq_step) &&
           real(u"inv_vs_min", s_.inv_vs_min) && real(u"inv_vs_max", s_.inv_vs_max) &&
           on_off(u"inv_autoadjust_vs_min_max", s_.inv_autoadjust_vs_min_max) &&
           counts(u"rough_trials_iter", s_.rough_trials_iter) &&
           on_off(u"constrain_to_starting", s_.constrain_to_starting) &&
           on_off(u"constrain_to_ref", s_.constrain_to_ref) &&
           count(u"max_num_iterations_ip", s_.max_num_iterations_ip) &&
           count(u"max_internal_pcg_rho", s_.max_internal_pcg_rho) &&
           count(u"max_internal_pcg_ip", s_.max_internal_pcg_ip) &&
           real(u"inv_pcg_tolerance_rho", s_.inv_pcg_tolerance_rho) &&
           real(u"inv_pcg_tolerance_ip", s_.inv_pcg_tolerance_ip) &&
           real(u"optimal_rough_factor_rho", s_.optimal_rough_factor_rho) &&
           real(u"optimal_rough_factor_ip", s_.optimal_rough_factor_ip) &&
           real(u"rough_multiplier_rho", s_.rough_multiplier_rho) &&
           real(u"rough_multiplier_ip", s_.rough_multiplier_ip) && real(u"initial_rough_rho", s_.initial_rough_rho) &&
           real(u"initial_rough_ip", s_.initial_rough_ip) && real(u"x_rough_weight", s_.x_rough_weight) &&
           real(u"y_rough_weight", s_.y_rough_weight) && real(u"z_rough_weight", s_.z_rough_weight);
  }

  bool noise_keys() noexcept {
    return comment(u"! Noise parameters") && real(u"res_noise_percent", s_.res_noise_percent) &&
           real(u"res_noise_constant", s_.res_noise_constant) && real(u"ip_noise_percent", s_.ip_noise_percent) &&
           real(u"ip_noise_constant", s_.ip_noise_constant) && on_off(u"use_robust_inv", s_.use_robust_inv) &&
           count(u"reweight_iterations_rho", s_.reweight_iterations_rho) &&
           count(u"reweight_iterations_ip", s_.reweight_iterations_ip);
  }

  // The fl_ values are written as the signed integers they hold, not through on_off, so they do
  // not follow the 1 and 2 of the switches.
  bool private_keys() noexcept {
    return comment(u"! Private parameters") && key(u"fl_anis", integer_text(s_.fl_anis)) &&
           key(u"fl_diss", integer_text(s_.fl_diss)) && key(u"fl_hrmp", integer_text(s_.fl_hrmp)) &&
           key(u"fl_fti", integer_text(s_.fl_fti)) && key(u"fl_dsc", integer_text(s_.fl_dsc)) &&
           key(u"fl_ips", integer_text(s_.fl_ips)) && integers(u"ips", s_.ips) &&
           real(u"descent_step", s_.descent_step) && key(u"M_tX", integer_text(s_.M_tX)) &&
           real(u"f_fmin_desired", s_.f_fmin_desired) && real(u"f_fmax_desired", s_.f_fmax_desired) &&
           key(u"pad", integer_text(s_.pad)) && key(u"wnd", integer_text(s_.wnd)) && real(u"wndp", s_.wndp) &&
           real(u"misfit_perc_limit", s_.misfit_perc_limit) &&
           key(u"maximum_number_of_checkpoints", integer_text(s_.maximum_number_of_checkpoints)) &&
           key(u"maximum_checkpoints_buffer_dim", integer_text(s_.maximum_checkpoints_buffer_dim));
  }

  // Only the keys that were set: a project that never touched them is
  // written as before.
  bool arrival_time_keys() noexcept {
    const ArrivalTimeKeysSet& set = s_.atinv_set;
    // Decides whether the section gets its heading; with no key set, nothing is written and the
    // method still reports success. A new key has to be added both here and in the chain below, or
    // a project with that key alone would lose it on saving.
    const bool any = set.atinv_initializemodel || set.atinv_usesourcedelay || set.atinv_usefastevolution ||
                     set.atinv_max_num_iterations || set.atinv_smooth_factor || set.atinv_therror;
    if (!any) return true;
    // Each clause is true at once for a key that was not set, which skips it and lets the chain go
    // on; for a set key the result is that of writing its line.
    return comment(u"! Arrival-time inversion parameters") &&
           (!set.atinv_initializemodel || on_off(u"atinv_initializemodel", s_.atinv_initializemodel)) &&
           (!set.atinv_usesourcedelay || on_off(u"atinv_usesourcedelay", s_.atinv_usesourcedelay)) &&
           (!set.atinv_usefastevolution || on_off(u"atinv_usefastevolution", s_.atinv_usefastevolution)) &&
           (!set.atinv_max_num_iterations || count(u"atinv_max_num_iterations", s_.atinv_max_num_iterations)) &&
           (!set.atinv_smooth_factor || count(u"atinv_smooth_factor", s_.atinv_smooth_factor)) &&
           (!set.atinv_therror || real(u"atinv_therror", s_.atinv_therror));
  }

  // ---- tables: one row at a time in one reused line

  // Cells of a row are separated by one tab (an empty cell included).
  void cell(WString& row, const WString& value) noexcept {
    // The tab goes before each cell except the first, judged by the counter and not by the text,
    // so an empty first cell still gets its separator.
    if (cells_in_row_++ > 0) row.append(text(u"\t"));
    row.append(value);
  }
  // Resets the counter before writing so that the next row starts without a tab. A row built with
  // cell must end here.
  bool row_done(WString& row) noexcept {
    cells_in_row_ = 0;
    return line(std::move(row));
  }
  // Turns a zero-based index into the one-based number of the file: 0 becomes 1. The value passes
  // through double, which is exact for whole numbers up to 2^53.
  static WString number_of(int64_t zero_based) noexcept { return format_double(static_cast<double>(zero_based + 1)); }

  // Writes the sources or the receivers, which differ in tags, heading and the channel cell. With
  // no points the whole block is left out, tags included. The group lookup has no check of its own
  // and relies on indices_valid having passed.
  bool point_table(const SeismicPointSet& p, bool receivers) noexcept {
    if (p.count == 0) return true;
    if (!comment(receivers ? u"#receivers_start" : u"#sources_start")) return false;
    if (!comment(receivers ? u"! \tGroup\tID\tCh\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tBorehole\tDir_x\tDir_y\tDir_z"
                           : u"! \tGroup\tID\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tBorehole\tDir_x\tDir_y\tDir_z")) {
      return false;
    }
    for (uint64_t i = 0; i < p.count; ++i) {
      WString row;
      cell(row, copy_wstring(p.group_names.data[p.group.data[i]]));
      cell(row, number_of(p.id.data[i]));
      if (receivers) cell(row, number_of(p.channel.data[i]));
      cell(row, format_double(p.x.data[i]));
      cell(row, format_double(p.y.data[i]));
      cell(row, format_double(p.z.data[i]));
      cell(row, format_double(p.elevation.data[i]));
      // The borehole flag follows the switch convention of the keys: any nonzero value is written
      // as 1, zero as 2.
      cell(row, format_double(p.borehole.data[i] != 0 ? 1.0 : 2.0));
      cell(row, format_double(p.dir_x.data[i]));
      cell(row, format_double(p.dir_y.data[i]));
      cell(row, format_double(p.dir_z.data[i]));
      if (!row_done(row)) return false;
    }
    return comment(receivers ? u"#receivers_end" : u"#sources_end");
  }
  bool receiver_table() noexcept { return point_table(receivers_, true); }
  bool source_table() noexcept { return point_table(sources_, false); }

  // Replaces the stored indices by what identifies the entries in the file: the source by its
  // group name and ID, the receivers by their group name alone.
  bool seismogram_table() noexcept {
    if (!seismograms_.names.has_data()) return true;
    if (!comment(u"#seismograms_start") || !comment(u"!\tName\tSrc_Group\tSrc_ID\tRec_Group")) return false;
    for (uint64_t e = 0; e < seismograms_.names.count; ++e) {
      // This index and the group index read through it were range-checked by indices_valid before
      // the writer was created.
      const uint64_t src = static_cast<uint64_t>(seismograms_.source.data[e]);
      WString row;
      cell(row, copy_wstring(seismograms_.names.data[e]));
      cell(row, copy_wstring(sources_.group_names.data[sources_.group.data[src]]));
      cell(row, number_of(sources_.id.data[src]));
      cell(row, copy_wstring(receivers_.group_names.data[seismograms_.receiver_group.data[e]]));
      if (!row_done(row)) return false;
    }
    return comment(u"#seismograms_end");
  }

  // Here the receiver is a single point, so its group is found through the point and its ID gets a
  // cell too, whereas a seismogram row names just the group.
  bool time_table() noexcept {
    if (!times_.source.has_data()) return true;
    if (!comment(u"#arrivaltime_start") || !comment(u"! \tSrc_Group\tSrc_ID\tRec_Group\tRec_ID\tTimeEx\tTimeTh")) {
      return false;
    }
    for (uint64_t i = 0; i < times_.source.count; ++i) {
      const uint64_t src = static_cast<uint64_t>(times_.source.data[i]);
      const uint64_t rec = static_cast<uint64_t>(times_.receiver.data[i]);
      WString row;
      cell(row, copy_wstring(sources_.group_names.data[sources_.group.data[src]]));
      cell(row, number_of(sources_.id.data[src]));
      cell(row, copy_wstring(receivers_.group_names.data[receivers_.group.data[rec]]));
      cell(row, number_of(receivers_.id.data[rec]));
      cell(row, format_double(times_.time_ex.data[i]));
      cell(row, format_double(times_.time_th.data[i]));
      if (!row_done(row)) return false;
    }
    return comment(u"#arrivaltime_end");
  }

  // Writes one surface as a block of its own; the topography and layer forms differ only in their
  // tags. The number of rows is that of the x values.
  bool surface_block(uint64_t s, bool topography) noexcept {
    if (!comment(topography ? u"#topo_start" : u"#layer_start") || !comment(u"! X\tY\tZ")) return false;
    for (uint64_t p = 0; p < surfaces_.surface_x.data[s].count; ++p) {
      WString row;
      cell(row, format_double(surfaces_.point_x(s, p)));
      cell(row, format_double(surfaces_.point_y(s, p)));
      cell(row, format_double(surfaces_.point_z(s, p)));
      if (!row_done(row)) return false;
    }
    return comment(topography ? u"#topo_end" : u"#layer_end");
  }

  // The first surface flagged as topography is written first, under the topo tags; the rest follow
  // as layers in their stored order, including any later flagged one. With flags 0, 1, 1, surface
  // 1 becomes the topography and surfaces 0 and 2 become layers.
  bool surface_tables() noexcept {
    int64_t topography = -1;
    for (uint64_t s = 0; s < surfaces_.surface_count() && topography < 0; ++s) {
      if (surfaces_.topography_flag(s)) topography = static_cast<int64_t>(s);
    }
    if (topography >= 0 && !surface_block(static_cast<uint64_t>(topography), true)) return false;
    for (uint64_t s = 0; s < surfaces_.surface_count(); ++s) {
      // Surfaces without points are skipped among the layers. If no surface was flagged,
      // topography is still -1 and equals no index, so none is left out on that account.
      if (static_cast<int64_t>(s) == topography || !surfaces_.surface_x.data[s].has_data()) continue;
      if (!surface_block(s, false)) return false;
    }
    return true;
  }

  // Writes the three coordinates of each node. The empty fourth cell still brings its separator,
  // so each row ends in a tab after z.
  bool mesh_table() noexcept {
    if (grid_.nodes.rows == 0) return true;
    if (!comment(u"#mesh_node_start") || !comment(u"!\t\tX\tY\tZ\tType")) return false;
    for (uint64_t r = 0; r < grid_.nodes.rows; ++r) {
      WString row;
      cell(row, format_double(grid_.nodes.at(r, 0)));
      cell(row, format_double(grid_.nodes.at(r, 1)));
      cell(row, format_double(grid_.nodes.at(r, 2)));
      cell(row, WString{});  // the Type column stays empty
      if (!row_done(row)) return false;
    }
    return comment(u"#mesh_node_end");
  }

  // Depends on vs having data at all, even if its entries are all -1: then the Vs column is
  // missing, but the table is still written with one row per entry. Heading and rows test the same
  // flags in the same order, which is also the order of the numbers in model_keys.
  bool model_table() noexcept {
    if (!grid_.vs.has_data()) return true;
    WString head = text(u"!");
    if (has_.vs) head.append(text(u"\tVs"));
    if (has_.vp) head.append(text(u"\tVp"));
    if (has_.density) head.append(text(u"\tDENSITY"));
    const uint64_t entity_columns = grid_.entities.has_data() ? grid_.entities.cols : 0;
    // Each entity column needs a name for the heading. A mismatch fails the save before the start
    // tag of this block is written.
    if (entity_columns != 0 && entity_columns != grid_.entity_names.count) return false;
    for (uint64_t c = 0; c < entity_columns; ++c) {
      head.append(text(u"\t"));
      head.append(grid_.entity_names.data[c]);
    }
    if (!comment(u"#model_start") || !line(std::move(head))) return false;
    // Rows are joined by hand here and written with line, so the cell counter takes no part and
    // stays at 0.
    for (uint64_t r = 0; r < grid_.vs.count; ++r) {
      WString row;
      if (has_.vs) row = format_double(grid_.vs.data[r]);
      if (has_.vp) row = concat_wstring(concat_wstring(std::move(row), text(u"\t")), format_double(grid_.vp.data[r]));
      if (has_.density) {
        row = concat_wstring(concat_wstring(std::move(row), text(u"\t")), format_double(grid_.density.data[r]));
      }
      for (uint64_t c = 0; c < entity_columns; ++c) {
        row = concat_wstring(concat_wstring(std::move(row), text(u"\t")), format_double(grid_.entities.at(r, c)));
      }
      if (!line(std::move(row))) return false;
    }
    return comment(u"#model_end");
  }

  TextFile& f_;
  const ProjectDate date_;
  const SeismicSettings& s_;
  const SeismicPointSet& sources_;
  const SeismicPointSet& receivers_;
  const SeismogramList& seismograms_;
  const ArrivalTimeTable& times_;
  const SurfaceSet& surfaces_;
  const SeismicGrid& grid_;
  const Presence has_;
  // Number of cells already in the current row, shared by cell and row_done; it is 0 between rows.
  uint64_t cells_in_row_ = 0;
};

}  // namespace

// Gives the calendar day in the local time zone. The C library counts years from 1900 and months
// from 0, so 124 and 0 become 2024 and 1; the day of the month already starts at 1.
ProjectDate local_project_date(std::time_t moment) noexcept {
  std::tm t{};
  localtime_r(&moment, &t);
  return ProjectDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

bool save_seismic_project(ProgressNode& progress, const WString& path, const ProjectDate& date,
                          const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers,
                          const SeismogramList& seismograms, const ArrivalTimeTable& arrival_times,
                          const SurfaceSet& surfaces, const SeismicGrid& grid) noexcept {
  // An already aborted progress ends the call before anything is logged or written.
  if (progress_is_aborted(progress)) return false;
  reset_progress(progress);
  program_log_message(concat_wstring(text(u"Saving project: "), path));
  const Presence has{present(grid.vs), present(grid.vp), present(grid.density)};
  bool written = false;
  // The checks run before write_file_replacing is called, so parts that do not fit together never
  // reach the file. In that case written stays false and the failure is reported just like a
  // failed write.
  if (indices_valid(sources, receivers, seismograms, arrival_times, surfaces, grid, has)) {
    written = write_file_replacing(path, [&](TextFile& f) {
      // The writer lives only inside this call, and its result tells write_file_replacing whether
      // the content is complete.
      ProjectWriter writer(f, date, settings, sources, receivers, seismograms, arrival_times, surfaces, grid, has);
      return writer.write();
    });
  }
  // Failed checks and failed writes both end here: the error is logged with the path, then the
  // progress is aborted, so the caller sees false and an aborted progress together.
  if (!written) {
    program_log_error(save_error_text(path));
    abort_progress(progress);
    return false;
  }
  return complete_progress(progress);
}
