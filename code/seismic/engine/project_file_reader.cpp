#include "code/seismic/engine/project_file_reader.h"

#include <string_view>
#include <utility>

#include "code/seismic/engine/engine_texts.h"
#include "code/seismic/engine/project_seismograms.h"
#include "code/seismic/engine/project_value_checks.h"
#include "core/alloc.h"
#include "core/ascii_text.h"
#include "core/grow_buffer.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/program_log.h"
#include "core/text_file.h"

namespace {

// ---------------------------------------------------------------- settings

enum class Check {
  column,
  column_required,
  count,
  positive_integer,
  real,
  positive_real,
  nonnegative_real,
  on_off,
  real_list,
  positive_real_list,
  positive_integer_list,
  nonnegative_integer_list,
  word_list,
  boundary,
  reference_point,
};

struct KeyCheck {
  std::u16string_view key;
  Check check;
};

// Every setting key of the file with its check; members missing here (the
// arrival-time inversion's own settings) are no keys of the file.
constexpr KeyCheck kKeyChecks[] = {
    {u"sources_group_col", Check::column}, {u"sources_id_col", Check::column},
    {u"sources_elev_col", Check::column}, {u"sources_borehole_col", Check::column},
    {u"sources_x_dir_col", Check::column}, {u"sources_y_dir_col", Check::column},
    {u"sources_z_dir_col", Check::column}, {u"receivers_group_col", Check::column},
    {u"receivers_id_col", Check::column}, {u"receivers_ch_col", Check::column},
    {u"receivers_elev_col", Check::column}, {u"receivers_borehole_col", Check::column},
    {u"receivers_x_dir_col", Check::column}, {u"receivers_y_dir_col", Check::column},
    {u"receivers_z_dir_col", Check::column}, {u"seism_name_col", Check::column},
    {u"seism_src_group_col", Check::column}, {u"seism_src_id_col", Check::column},
    {u"arrivaltime_src_group_col", Check::column}, {u"arrivaltime_src_id_col", Check::column},
    {u"arrivaltime_rec_group_col", Check::column}, {u"arrivaltime_time_ex_col", Check::column},
    {u"arrivaltime_time_th_col", Check::column}, {u"mesh_node_type_col", Check::column},
    {u"model_vs_col", Check::column}, {u"model_vp_col", Check::column}, {u"model_dens_col", Check::column},
    {u"sources_x_pos_col", Check::column_required}, {u"sources_y_pos_col", Check::column_required},
    {u"sources_z_pos_col", Check::column_required}, {u"receivers_x_pos_col", Check::column_required},
    {u"receivers_y_pos_col", Check::column_required}, {u"receivers_z_pos_col", Check::column_required},
    {u"seism_rec_group_col", Check::column_required}, {u"arrivaltime_rec_id_col", Check::column_required},
    {u"topo_x_col", Check::column_required}, {u"topo_y_col", Check::column_required},
    {u"topo_z_col", Check::column_required}, {u"layer_x_col", Check::column_required},
    {u"layer_y_col", Check::column_required}, {u"layer_z_col", Check::column_required},
    {u"mesh_node_x_col", Check::column_required}, {u"mesh_node_y_col", Check::column_required},
    {u"mesh_node_z_col", Check::column_required},
    {u"adsorbing_layer_num", Check::count}, {u"mesh_node_x_size", Check::count},
    {u"mesh_node_y_size", Check::count}, {u"mesh_node_z_size", Check::count},
    {u"addictional_gaussing_nodes", Check::count}, {u"max_num_iterations", Check::count},
    {u"max_num_iterations_ip", Check::count}, {u"fl_anis", Check::count}, {u"fl_diss", Check::count},
    {u"fl_hrmp", Check::count}, {u"fl_fti", Check::count}, {u"fl_ips", Check::count}, {u"fl_dsc", Check::count},
    {u"m_tx", Check::count}, {u"pad", Check::count}, {u"wnd", Check::count},
    {u"maximum_number_of_checkpoints", Check::count}, {u"maximum_checkpoints_buffer_dim", Check::count},
    {u"max_internal_pcg_rho", Check::positive_integer}, {u"max_internal_pcg_ip", Check::positive_integer},
    {u"reweight_iterations_rho", Check::positive_integer}, {u"reweight_iterations_ip", Check::positive_integer},
    {u"foreground_x_min", Check::real}, {u"foreground_y_min", Check::real}, {u"foreground_z_min", Check::real},
    {u"descent_step", Check::real}, {u"f_fmin_desired", Check::real}, {u"f_fmax_desired", Check::real},
    {u"wndp", Check::real}, {u"misfit_perc_limit", Check::real},
    {u"seism_default_sampling", Check::positive_real}, {u"source_central_freq", Check::positive_real},
    {u"source_amplitude", Check::positive_real}, {u"record_length", Check::positive_real},
    {u"time_step", Check::positive_real}, {u"inv_final_time", Check::positive_real},
    {u"inv_triad_angle", Check::positive_real}, {u"inv_freq_min", Check::positive_real},
    {u"inv_freq_max", Check::positive_real}, {u"inv_freq_step", Check::positive_real},
    {u"inv_vs_min", Check::positive_real}, {u"inv_vs_max", Check::positive_real},
    {u"inv_pcg_tolerance_rho", Check::positive_real}, {u"inv_pcg_tolerance_ip", Check::positive_real},
    {u"optimal_rough_factor_rho", Check::positive_real}, {u"optimal_rough_factor_ip", Check::positive_real},
    {u"rough_multiplier_rho", Check::positive_real}, {u"rough_multiplier_ip", Check::positive_real},
    {u"initial_rough_rho", Check::positive_real}, {u"initial_rough_ip", Check::positive_real},
    {u"x_rough_weight", Check::positive_real}, {u"y_rough_weight", Check::positive_real},
    {u"z_rough_weight", Check::positive_real}, {u"res_noise_percent", Check::positive_real},
    {u"res_noise_constant", Check::positive_real}, {u"ip_noise_percent", Check::positive_real},
    {u"ip_noise_constant", Check::positive_real},
    {u"inv_initial_time", Check::nonnegative_real}, {u"inv_smooth_factor", Check::nonnegative_real},
    {u"flat_grid", Check::on_off}, {u"use_obj_in_topography", Check::on_off},
    {u"update_z_surface_obj", Check::on_off}, {u"flat_z_bottom", Check::on_off},
    {u"adapt_grid_to_obj", Check::on_off}, {u"add_anomalies_to_flat_grid", Check::on_off},
    {u"use_high_resolution", Check::on_off}, {u"use_parallel_computation", Check::on_off},
    {u"inv_filterdata", Check::on_off}, {u"inv_computedefaultmodel", Check::on_off},
    {u"inv_autoadjust_vs_min_max", Check::on_off}, {u"constrain_to_starting", Check::on_off},
    {u"constrain_to_ref", Check::on_off}, {u"use_robust_inv", Check::on_off},
    {u"foreground_x_max", Check::real_list}, {u"foreground_y_max", Check::real_list},
    {u"foreground_z_max", Check::real_list},
    {u"dim_grid_x", Check::positive_real_list}, {u"dim_grid_y", Check::positive_real_list},
    {u"dim_grid_z", Check::positive_real_list}, {u"depth_of_investigation", Check::positive_real_list},
    {u"background_vs", Check::positive_real_list}, {u"background_vp", Check::positive_real_list},
    {u"background_dens", Check::positive_real_list},
    {u"model_entity_col", Check::positive_integer_list}, {u"rough_trials_iter", Check::positive_integer_list},
    {u"ips", Check::nonnegative_integer_list}, {u"model_entity_name", Check::word_list},
    {u"boundary_conds", Check::boundary}, {u"layer_ref", Check::reference_point},
    {u"atinv_initializemodel", Check::on_off}, {u"atinv_usesourcedelay", Check::on_off},
    {u"atinv_usefastevolution", Check::on_off}, {u"atinv_max_num_iterations", Check::count},
    {u"atinv_smooth_factor", Check::count}, {u"atinv_therror", Check::nonnegative_real},
};

bool check_of(std::u16string_view key, Check& check) noexcept {
  for (const KeyCheck& k : kKeyChecks) {
    if (k.key == key) {
      check = k.check;
      return true;
    }
  }
  return false;
}

template <class Int>
bool read_integer_setting(Check check, const WString& key, const WString& value, Int& target) noexcept {
  int64_t v = 0;
  bool ok = false;
  switch (check) {
    case Check::column: ok = read_column_number(key, value, v); break;
    case Check::column_required:
      ok = read_positive_integer(key, value, v);
      v -= 1;
      break;
    case Check::count: ok = read_nonnegative_integer(key, value, v); break;
    case Check::positive_integer: ok = read_positive_integer(key, value, v); break;
    default: break;
  }
  if (ok) target = static_cast<Int>(v);
  return ok;
}

bool read_setting(Check check, const WString& key, const WString& value, int64_t& target) noexcept {
  return read_integer_setting(check, key, value, target);
}

bool read_setting(Check check, const WString& key, const WString& value, uint64_t& target) noexcept {
  return read_integer_setting(check, key, value, target);
}

bool read_setting(Check check, const WString& key, const WString& value, double& target) noexcept {
  switch (check) {
    case Check::real: return read_real(key, value, target);
    case Check::positive_real: return read_positive_real(key, value, target);
    case Check::nonnegative_real: return read_nonnegative_real(key, value, target);
    default: return false;
  }
}

bool read_setting(Check, const WString& key, const WString& value, bool& target) noexcept {
  return read_switch(key, value, target);
}

bool read_setting(Check check, const WString& key, const WString& value, DoubleArray& target) noexcept {
  if (check == Check::positive_real_list) return read_positive_real_list(key, value, target);
  DoubleArray v;
  if (!read_real_list(key, value, v)) return false;
  if (check == Check::reference_point && v.has_data()) {
    if (v.count == 1 && v.data[0] == -1.0) {
      v.release();
    } else if (v.count != 2) {
      program_log_error(concat_wstring(wstring_from_narrow("Error: Needed 2 values (coordinate x and y) for "), key));
      return false;
    }
  }
  target = std::move(v);
  return true;
}

bool read_setting(Check check, const WString& key, const WString& value, Int64Array& target) noexcept {
  switch (check) {
    case Check::positive_integer_list: {
      Int64Array v;
      if (!read_positive_integer_list(key, value, v)) return false;
      // The entity columns are columns: stored zero-based.
      if (key.view() == u"model_entity_col") {
        for (uint64_t i = 0; i < v.count; ++i) v.data[i] -= 1;
      }
      target = std::move(v);
      return true;
    }
    case Check::nonnegative_integer_list: return read_nonnegative_integer_list(key, value, target);
    case Check::boundary: return read_boundary_conds(key, value, target);
    default: return false;
  }
}

bool read_setting(Check, const WString& key, const WString& value, WStringArray& target) noexcept {
  return read_word_list(key, value, target);
}

bool read_setting(Check, const WString&, const WString&, Matrix&) noexcept { return false; }

// An anomaly key appends one box row, flagged 1.0 by the "_to_flat_grid" form.
bool read_anomaly_key(SeismicSettings& s, const WString& key, const WString& value, bool& known) noexcept {
  struct Anomaly {
    std::u16string_view key;
    AnomalyTable SeismicSettings::*table;
    double flag;
  };
  static constexpr Anomaly kAnomalies[] = {
      {u"vs_anomaly", &SeismicSettings::vs_anomaly, 0.0},
      {u"vs_anomaly_to_flat_grid", &SeismicSettings::vs_anomaly, 1.0},
      {u"vp_anomaly", &SeismicSettings::vp_anomaly, 0.0},
      {u"vp_anomaly_to_flat_grid", &SeismicSettings::vp_anomaly, 1.0},
      {u"dens_anomaly", &SeismicSettings::dens_anomaly, 0.0},
      {u"dens_anomaly_to_flat_grid", &SeismicSettings::dens_anomaly, 1.0},
  };
  for (const Anomaly& a : kAnomalies) {
    if (a.key != key.view()) continue;
    known = true;
    Matrix row;
    if (!read_anomaly(key, value, row)) return false;
    row.at(0, 0) = a.flag;
    if ((s.*a.table).has_data() ? !(s.*a.table).append_matrix_rows(row) : !(s.*a.table).assign(row)) {
      program_log_error(memory_error_text());
      return false;
    }
    return true;
  }
  return true;
}

// known: whether the key is a setting key at all.
bool read_setting_key(SeismicSettings& s, const WString& key, const WString& value, bool& known) noexcept {
  known = false;
  if (!read_anomaly_key(s, key, value, known)) return false;
  if (known) return true;
  Check check{};
  if (!check_of(key.view(), check)) return true;
  known = true;
  // An arrival-time key found in the file counts as set: a save keeps it.
  if (bool* set = arrival_time_set_flag(s.atinv_set, key.view())) *set = true;
#define SEISMIC_READ_MEMBER(type, name, ...) \
  if (same_text_ignoring_case(key.view(), u"" #name)) return read_setting(check, key, value, s.name);
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_READ_MEMBER)
#undef SEISMIC_READ_MEMBER
  return true;
}

// ---------------------------------------------------------------- tables

template <class T>
struct Table {
  GrowBuffer<T> cells;  // row after row
  uint64_t width = 0;
  uint64_t rows = 0;
  Table() noexcept = default;
  Table(Table&&) noexcept = default;
  Table& operator=(Table&&) noexcept = default;
  const T& at(uint64_t r, uint64_t c) const noexcept { return cells.storage.data[r * width + c]; }
};
using WordTable = Table<WString>;
using NumberTable = Table<double>;

enum class Block { none, sources, receivers, seismograms, arrivaltime, surface, mesh_node, model };

class ProjectReader {
 public:
  ProjectReader(ProgressNode& progress, const WString& path, SeismicSettings& settings, SeismicPointSet& sources,
                SeismicPointSet& receivers, SeismogramList& seismograms, ArrivalTimeTable& arrival_times,
                SurfaceSet& surfaces, SeismicGrid& grid) noexcept
      : progress_(progress), path_(path), s_(settings), sources_(sources), receivers_(receivers),
        seismograms_(seismograms), times_(arrival_times), surfaces_(surfaces), grid_(grid) {}

  bool read() noexcept {
    if (progress_is_aborted(progress_)) return false;
    reset_progress(progress_);
    program_log_message(concat_wstring(wstring_from_narrow("Loading project: "), path_));
    WStringArray lines;
    if (!read_text_file_lines(lines, copy_wstring(path_))) return fail_text(load_error_text(path_));
    if (!start_progress_steps(progress_, lines.count + 1)) return false;
    for (uint64_t i = 0; i < lines.count; ++i) {
      if (!set_progress_step(progress_, i)) return false;
      if (!read_line(lines.data[i].view())) return false;
    }
    if (!set_progress_step(progress_, lines.count)) return false;
    return finish();
  }

 private:
  bool fail_text(WString text) noexcept {
    program_log_error(text);
    abort_progress(progress_);
    return false;
  }
  bool fail(const char* text) noexcept { return fail_text(wstring_from_narrow(text)); }
  // The check has logged its message already.
  bool fail_quietly() noexcept {
    abort_progress(progress_);
    return false;
  }

  // ---- the line pass

  bool read_line(std::u16string_view raw) noexcept {
    const std::u16string_view line = trimmed(raw);
    if (line.empty() || line.front() == u'!') return true;
    if (line.front() == u'#') return read_tag(line.substr(1));
    if (open_ == Block::none) return fail("Error: Expected a tag");
    return read_row(line);
  }

  bool read_row(std::u16string_view line) noexcept {
    const WString text = wstring_from_utf16(line);
    switch (open_) {
      case Block::sources: return add_word_row(sources_table_, text);
      case Block::receivers: return add_word_row(receivers_table_, text);
      case Block::seismograms: return add_word_row(seismograms_table_, text);
      case Block::arrivaltime: return add_word_row(times_table_, text);
      case Block::surface: return add_number_row(surface_tables_.data[current_surface_], text);
      case Block::mesh_node: return add_number_row(mesh_table_, text);
      case Block::model: return add_number_row(model_table_, text);
      case Block::none: break;
    }
    return fail("Error: Expected a tag");
  }

  template <class T>
  bool add_cells(Table<T>& table, DynArray<T>& values) noexcept {
    if (table.rows == 0) {
      table.width = values.count;
    } else if (values.count != table.width) {
      return fail("Error: Wrong line length");
    }
    for (uint64_t c = 0; c < values.count; ++c) {
      if (!table.cells.push(std::move(values.data[c]))) return fail_text(memory_error_text());
    }
    ++table.rows;
    return true;
  }

  bool add_word_row(WordTable& table, const WString& text) noexcept {
    WStringArray words;
    if (!split_whitespace(copy_wstring(text), words)) return fail("Error: No valid value specified");
    return add_cells(table, words);
  }

  bool add_number_row(NumberTable& table, const WString& text) noexcept {
    DoubleArray values;
    if (!parse_double_list(copy_wstring(text), values)) return fail("Error: No valid value specified");
    return add_cells(table, values);
  }

  bool read_tag(std::u16string_view tag) noexcept {
    if (trimmed(tag).empty()) return true;
    const WString key = folded_key(tag);
    const size_t equals = tag.find(u'=');
    std::u16string_view value_view;
    if (equals != std::u16string_view::npos) {
      value_view = tag.substr(equals + 1);
      value_view = value_view.substr(0, value_view.find(u'!'));
    }
    const std::u16string_view k = key.view();
    if ((k.size() >= 6 && k.substr(0, 6) == u"velm3d") || k == u"version_number" || k == u"date") return true;
    bool was_block = false;
    if (!read_block_tag(key, was_block)) return false;
    if (was_block) return true;
    bool known = false;
    if (!read_setting_key(s_, key, wstring_from_utf16(value_view), known)) return fail_quietly();
    if (known) return true;
    if (k == u"topo_id" || k == u"topo_count" || k == u"resistivity_model_type") return true;
    program_log_message(concat_wstring(wstring_from_narrow("Warning: Skipped Unknown Tag "), key));
    return true;
  }

  bool read_block_tag(const WString& key, bool& was_block) noexcept {
    struct Name {
      std::u16string_view start, end;
      Block block;
    };
    static constexpr Name kBlocks[] = {
        {u"sources_start", u"sources_end", Block::sources},
        {u"receivers_start", u"receivers_end", Block::receivers},
        {u"seismograms_start", u"seismograms_end", Block::seismograms},
        {u"arrivaltime_start", u"arrivaltime_end", Block::arrivaltime},
        {u"topo_start", u"topo_end", Block::surface},
        {u"layer_start", u"layer_end", Block::surface},
        {u"mesh_node_start", u"mesh_node_end", Block::mesh_node},
        {u"model_start", u"model_end", Block::model},
    };
    for (const Name& n : kBlocks) {
      if (key.view() == n.start) {
        was_block = true;
        if (open_ != Block::none) return unexpected(key);
        open_ = n.block;
        if (n.block == Block::surface) return open_surface(n.start == u"topo_start");
        return true;
      }
      if (key.view() == n.end) {
        was_block = true;
        if (open_ != n.block) return unexpected(key);
        open_ = Block::none;
        return true;
      }
    }
    return true;
  }

  bool unexpected(const WString& key) noexcept {
    return fail_text(concat_wstring(wstring_from_narrow("Error: Unexpected tag "), key));
  }

  bool open_surface(bool topography) noexcept {
    if (!surface_tables_.append(NumberTable{})) return fail_text(memory_error_text());
    current_surface_ = surface_tables_.count - 1;
    if (topography && topography_surface_ < 0) topography_surface_ = static_cast<int64_t>(current_surface_);
    return true;
  }

  // ---- after the last line

  bool check_columns(std::initializer_list<std::pair<int64_t, const char*>> columns, uint64_t cells) noexcept {
    for (const auto& c : columns) {
      if (!check_table_column(c.first, wstring_from_narrow(c.second), cells)) return fail_quietly();
    }
    return true;
  }

  // Columns a table's rows cannot do without (the file format allows -1).
  bool require_columns(std::initializer_list<std::pair<int64_t, const char*>> columns) noexcept {
    for (const auto& c : columns) {
      if (c.first == -1) {
        return fail_text(concat_wstring(wstring_from_narrow("Error: Bad column index for "), wstring_from_narrow(c.second)));
      }
    }
    return true;
  }

  bool check_all_columns() noexcept {
    if (receivers_table_.rows > 0) {
      if (!check_columns({{s_.receivers_group_col, "receivers_group_col"},
                          {s_.receivers_id_col, "receivers_id_col"},
                          {s_.receivers_ch_col, "receivers_ch_col"},
                          {s_.receivers_x_pos_col, "receivers_x_pos_col"},
                          {s_.receivers_y_pos_col, "receivers_y_pos_col"},
                          {s_.receivers_z_pos_col, "receivers_z_pos_col"},
                          {s_.receivers_elev_col, "receivers_elev_col"},
                          {s_.receivers_borehole_col, "receivers_borehole_col"},
                          {s_.receivers_x_dir_col, "receivers_x_dir_col"},
                          {s_.receivers_y_dir_col, "receivers_y_dir_col"},
                          {s_.receivers_z_dir_col, "receivers_z_dir_col"}},
                         receivers_table_.width)) {
        return false;
      }
      receivers_.clear();
    }
    if (sources_table_.rows > 0) {
      if (!check_columns({{s_.sources_group_col, "sources_group_col"},
                          {s_.sources_id_col, "sources_id_col"},
                          {s_.sources_x_pos_col, "sources_x_pos_col"},
                          {s_.sources_y_pos_col, "sources_y_pos_col"},
                          {s_.sources_z_pos_col, "sources_z_pos_col"},
                          {s_.sources_elev_col, "sources_elev_col"},
                          {s_.sources_borehole_col, "sources_borehole_col"},
                          {s_.sources_x_dir_col, "sources_x_dir_col"},
                          {s_.sources_y_dir_col, "sources_y_dir_col"},
                          {s_.sources_z_dir_col, "sources_z_dir_col"}},
                         sources_table_.width)) {
        return false;
      }
      sources_.clear();
    }
    if (seismograms_table_.rows > 0) {
      if (!check_columns({{s_.seism_name_col, "seism_name_col"},
                          {s_.seism_src_group_col, "seism_src_group_col"},
                          {s_.seism_src_id_col, "seism_src_id_col"},
                          {s_.seism_rec_group_col, "seism_rec_group_col"}},
                         seismograms_table_.width) ||
          !require_columns({{s_.seism_src_group_col, "seism_src_group_col"}, {s_.seism_src_id_col, "seism_src_id_col"}})) {
        return false;
      }
      seismograms_.clear();
    }
    if (times_table_.rows > 0) {
      if (!check_columns({{s_.arrivaltime_src_group_col, "arrivaltime_src_group_col"},
                          {s_.arrivaltime_src_id_col, "arrivaltime_src_id_col"},
                          {s_.arrivaltime_rec_group_col, "arrivaltime_rec_group_col"},
                          {s_.arrivaltime_rec_id_col, "arrivaltime_rec_id_col"},
                          {s_.arrivaltime_time_ex_col, "arrivaltime_time_ex_col"},
                          {s_.arrivaltime_time_th_col, "arrivaltime_time_th_col"}},
                         times_table_.width) ||
          !require_columns({{s_.arrivaltime_src_group_col, "arrivaltime_src_group_col"},
                            {s_.arrivaltime_src_id_col, "arrivaltime_src_id_col"},
                            {s_.arrivaltime_rec_group_col, "arrivaltime_rec_group_col"}})) {
        return false;
      }
      times_.clear();
    }
    if (surface_tables_.count > 0) {
      for (uint64_t i = 0; i < surface_tables_.count; ++i) {
        const NumberTable& t = surface_tables_.data[i];
        if (t.rows == 0) continue;
        const bool topo = static_cast<int64_t>(i) == topography_index();
        const bool ok = topo ? check_columns({{s_.topo_x_col, "topo_x_col"}, {s_.topo_y_col, "topo_y_col"},
                                              {s_.topo_z_col, "topo_z_col"}},
                                             t.width)
                             : check_columns({{s_.layer_x_col, "layer_x_col"}, {s_.layer_y_col, "layer_y_col"},
                                              {s_.layer_z_col, "layer_z_col"}},
                                             t.width);
        if (!ok) return false;
      }
      surfaces_.clear();
    }
    if (!check_mesh_axis(s_.dim_grid_x, s_.foreground_x_max, s_.depth_of_investigation, wstring_from_narrow("x")) ||
        !check_mesh_axis(s_.dim_grid_y, s_.foreground_y_max, s_.depth_of_investigation, wstring_from_narrow("y")) ||
        !check_mesh_axis(s_.dim_grid_z, s_.foreground_z_max, s_.depth_of_investigation, wstring_from_narrow("z"))) {
      return fail_quietly();
    }
    if (mesh_table_.rows > 0) {
      if (!check_columns({{s_.mesh_node_x_col, "mesh_node_x_col"},
                          {s_.mesh_node_y_col, "mesh_node_y_col"},
                          {s_.mesh_node_z_col, "mesh_node_z_col"},
                          {s_.mesh_node_type_col, "mesh_node_type_col"}},
                         mesh_table_.width)) {
        return false;
      }
      grid_.clear();
    }
    if (model_table_.rows > 0) {
      if (!check_columns({{s_.model_vs_col, "model_vs_col"}, {s_.model_vp_col, "model_vp_col"},
                          {s_.model_dens_col, "model_dens_col"}},
                         model_table_.width)) {
        return false;
      }
      for (uint64_t i = 0; i < s_.model_entity_col.count; ++i) {
        if (!check_columns({{s_.model_entity_col.data[i], "model_entity_col"}}, model_table_.width)) return false;
      }
      if (s_.model_entity_name.count != s_.model_entity_col.count) return fail("Error: Wrong entity size");
      grid_.clear();
    }
    return true;
  }

  int64_t topography_index() const noexcept { return topography_surface_ < 0 ? 0 : topography_surface_; }

  // nx*ny*nz mesh rows and (nx-1)(ny-1)(nz-1) model rows; an overflowing
  // product can match no table.
  bool check_sizes() noexcept {
    if (mesh_table_.rows == 0 && model_table_.rows == 0) return true;
    const uint64_t nx = s_.mesh_node_x_size, ny = s_.mesh_node_y_size, nz = s_.mesh_node_z_size;
    uint64_t nxy = 0, nodes = 0;
    if (!checked_element_count(nx, ny, nxy) || !checked_element_count(nxy, nz, nodes) || mesh_table_.rows != nodes) {
      return fail("Error: Wrong mesh size");
    }
    uint64_t cxy = 0, cells = 0;
    const bool countable = nx > 0 && ny > 0 && nz > 0 && checked_element_count(nx - 1, ny - 1, cxy) &&
                           checked_element_count(cxy, nz - 1, cells);
    if (!countable || model_table_.rows != cells) return fail("Error: Wrong model size");
    return true;
  }

  // ---- points

  bool read_number_column(const WordTable& t, int64_t col, DoubleArray& out) noexcept {
    if (col == -1) return true;
    if (!out.resize(t.rows)) return fail_text(memory_error_text());
    for (uint64_t r = 0; r < t.rows; ++r) {
      if (!parse_double(copy_wstring(t.at(r, static_cast<uint64_t>(col))), out.data[r])) {
        return fail("Error: No valid value specified");
      }
    }
    return true;
  }

  // Positive ids counted from 1, stored from 0.
  bool read_id_column(const WordTable& t, int64_t col, Int64Array& out, const char* zero_message) noexcept {
    if (col == -1) return true;
    if (!out.resize(t.rows)) return fail_text(memory_error_text());
    for (uint64_t r = 0; r < t.rows; ++r) {
      uint64_t v = 0;
      if (!parse_uint64(copy_wstring(t.at(r, static_cast<uint64_t>(col))), v)) {
        return fail("Error: No valid value specified");
      }
      if (v == 0) return fail(zero_message);
      out.data[r] = static_cast<int64_t>(v - 1);
    }
    return true;
  }

  // The index of name in names (letter case ignored); -1 when absent.
  static int64_t find_group(const WStringArray& names, const WString& name) noexcept {
    for (uint64_t i = 0; i < names.count; ++i) {
      if (same_text_ignoring_case(names.data[i].view(), name.view())) return static_cast<int64_t>(i);
    }
    return -1;
  }

  struct PointColumns {
    int64_t group, id, channel, x, y, z, elev, borehole, dx, dy, dz;
  };

  bool read_points(const WordTable& t, const PointColumns& c, bool receivers, SeismicPointSet& set) noexcept {
    if (!read_number_column(t, c.x, set.x) || !read_number_column(t, c.y, set.y) ||
        !read_number_column(t, c.z, set.z) || !read_number_column(t, c.elev, set.elevation)) {
      return false;
    }
    if (c.borehole != -1) {
      if (!set.borehole.resize(t.rows)) return fail_text(memory_error_text());
      for (uint64_t r = 0; r < t.rows; ++r) {
        uint64_t v = 0;
        if (!parse_uint64(copy_wstring(t.at(r, static_cast<uint64_t>(c.borehole))), v) || (v != 1 && v != 2)) {
          return fail("Error: No valid value specified");
        }
        set.borehole.data[r] = v == 1 ? 1 : 0;
      }
    }
    if (!read_number_column(t, c.dx, set.dir_x) || !read_number_column(t, c.dy, set.dir_y) ||
        !read_number_column(t, c.dz, set.dir_z)) {
      return false;
    }
    if (c.group != -1) {
      if (!set.group.resize(t.rows)) return fail_text(memory_error_text());
      for (uint64_t r = 0; r < t.rows; ++r) {
        const WString& name = t.at(r, static_cast<uint64_t>(c.group));
        int64_t g = find_group(set.group_names, name);
        if (g < 0) {
          if (!set.group_names.push_back(name)) return fail_text(memory_error_text());
          g = static_cast<int64_t>(set.group_names.count - 1);
        }
        set.group.data[r] = g;
      }
    }
    const char* zero_id = receivers ? "Error: Only positive ids are valid for receivers"
                                    : "Error: Only positive ids are valid for sources";
    if (!read_id_column(t, c.id, set.id, zero_id)) return false;
    if (receivers && !read_id_column(t, c.channel, set.channel, "Error: Only positive ids are valid for electrodes")) {
      return false;
    }
    return fill_point_defaults(t.rows, receivers, set);
  }

  bool fill_point_defaults(uint64_t n, bool receivers, SeismicPointSet& set) noexcept {
    auto fill_if_empty = [&](auto& a, auto v) {
      if (a.has_data()) return true;
      if (!a.resize(n)) return false;
      a.fill(v);
      return true;
    };
    bool ok = true;
    if (!set.group.has_data()) {
      ok = set.group.resize(n) && set.group_names.push_back(wstring_from_narrow(receivers ? "Rec1" : "Src1"));
      set.group.fill(0);
    }
    if (ok && !set.id.has_data()) {
      ok = set.id.resize(n);
      set.id.iota();
    }
    if (ok && receivers && !set.channel.has_data()) {
      ok = set.channel.resize(n);
      set.channel.iota();
    }
    ok = ok && fill_if_empty(set.elevation, 0.0) && fill_if_empty(set.borehole, uint8_t{0}) &&
         fill_if_empty(set.dir_x, 0.0) && fill_if_empty(set.dir_y, 0.0) && fill_if_empty(set.dir_z, 1.0);
    if (!ok) return fail_text(memory_error_text());
    set.count = set.x.count;
    return true;
  }

  // The first point of group with id; -1 when there is none.
  static int64_t find_point(const SeismicPointSet& set, int64_t group, int64_t id) noexcept {
    const uint64_t n = set.group.count < set.id.count ? set.group.count : set.id.count;
    for (uint64_t p = 0; p < n; ++p) {
      if (set.group.data[p] == group && set.id.data[p] == id) return static_cast<int64_t>(p);
    }
    return -1;
  }

  // The source point of each row from its group and id columns.
  bool match_sources(const WordTable& t, int64_t group_col, int64_t id_col, const char* bad_group,
                     const char* bad_source, Int64Array& out) noexcept {
    Int64Array groups, ids;
    if (!groups.resize(t.rows) || !out.resize(t.rows)) return fail_text(memory_error_text());
    for (uint64_t r = 0; r < t.rows; ++r) {
      groups.data[r] = find_group(sources_.group_names, t.at(r, static_cast<uint64_t>(group_col)));
      if (groups.data[r] < 0) return fail(bad_group);
    }
    if (!read_id_column(t, id_col, ids, "Error: Only positive ids are valid for sources")) return false;
    for (uint64_t r = 0; r < t.rows; ++r) {
      out.data[r] = find_point(sources_, groups.data[r], ids.data[r]);
      if (out.data[r] < 0) return fail(bad_source);
    }
    return true;
  }

  bool read_seismograms() noexcept {
    const WordTable& t = seismograms_table_;
    if (s_.seism_name_col != -1) {
      if (!seismograms_.names.resize(t.rows)) return fail_text(memory_error_text());
      for (uint64_t r = 0; r < t.rows; ++r) {
        const WString& name = t.at(r, static_cast<uint64_t>(s_.seism_name_col));
        for (uint64_t q = 0; q < r; ++q) {
          if (same_text_ignoring_case(seismograms_.names.data[q].view(), name.view())) {
            return fail("Error: Seismogram file name already used");
          }
        }
        if (!seismograms_.names.data[r].assign(name)) return fail_text(memory_error_text());
      }
    }
    if (!match_sources(t, s_.seism_src_group_col, s_.seism_src_id_col, "Error: Seismogram use invalid source group name",
                       "Error: Seismogram use invalid source", seismograms_.source)) {
      return false;
    }
    if (!seismograms_.receiver_group.resize(t.rows)) return fail_text(memory_error_text());
    for (uint64_t r = 0; r < t.rows; ++r) {
      const int64_t g = find_group(receivers_.group_names, t.at(r, static_cast<uint64_t>(s_.seism_rec_group_col)));
      if (g < 0) return fail("Error: Seismogram use invalid receiver group name");
      seismograms_.receiver_group.data[r] = g;
    }
    if (s_.seism_name_col == -1) {
      if (!seismograms_.names.resize(t.rows)) return fail_text(memory_error_text());
      for (uint64_t r = 0; r < t.rows; ++r) {
        WString name = concat_wstring(wstring_from_narrow("Seismogram"), format_double(static_cast<double>(r + 1)));
        seismograms_.names.data[r] = concat_wstring(std::move(name), wstring_from_narrow(".sg2"));
      }
    }
    if (!load_project_seismograms(progress_, path_, s_, receivers_, seismograms_)) {
      return fail("Error: Can not load the seismogram(s)");
    }
    return true;
  }

  bool read_times_column(const WordTable& t, int64_t col, DoubleArray& out) noexcept {
    if (col != -1) return read_number_column(t, col, out);
    if (!out.resize(t.rows)) return fail_text(memory_error_text());
    out.fill(-1.0);
    return true;
  }

  bool read_arrival_times() noexcept {
    const WordTable& t = times_table_;
    if (!match_sources(t, s_.arrivaltime_src_group_col, s_.arrivaltime_src_id_col,
                       "Error: ArrivalTime use invalid source group name", "Error: ArrivalTime use invalid source",
                       times_.source)) {
      return false;
    }
    Int64Array groups, ids;
    if (!groups.resize(t.rows) || !times_.receiver.resize(t.rows)) return fail_text(memory_error_text());
    for (uint64_t r = 0; r < t.rows; ++r) {
      groups.data[r] = find_group(receivers_.group_names, t.at(r, static_cast<uint64_t>(s_.arrivaltime_rec_group_col)));
      if (groups.data[r] < 0) return fail("Error: ArrivalTime use invalid receivers group name");
    }
    if (!read_id_column(t, s_.arrivaltime_rec_id_col, ids, "Error: Only positive ids are valid for receivers")) {
      return false;
    }
    for (uint64_t r = 0; r < t.rows; ++r) {
      times_.receiver.data[r] = find_point(receivers_, groups.data[r], ids.data[r]);
      if (times_.receiver.data[r] < 0) return fail("Error: ArrivalTime use invalid receiver");
    }
    return read_times_column(t, s_.arrivaltime_time_ex_col, times_.time_ex) &&
           read_times_column(t, s_.arrivaltime_time_th_col, times_.time_th);
  }

  bool read_surfaces() noexcept {
    const uint64_t n = surface_tables_.count;
    if (!surfaces_.surface_x.resize(n) || !surfaces_.surface_y.resize(n) || !surfaces_.surface_z.resize(n) ||
        !surfaces_.is_topography.resize(n)) {
      return fail_text(memory_error_text());
    }
    for (uint64_t i = 0; i < n; ++i) {
      const NumberTable& t = surface_tables_.data[i];
      const bool topo = static_cast<int64_t>(i) == topography_index();
      const int64_t cols[3] = {topo ? s_.topo_x_col : s_.layer_x_col, topo ? s_.topo_y_col : s_.layer_y_col,
                               topo ? s_.topo_z_col : s_.layer_z_col};
      DoubleArray* outs[3] = {&surfaces_.surface_x.data[i], &surfaces_.surface_y.data[i], &surfaces_.surface_z.data[i]};
      for (int a = 0; a < 3; ++a) {
        if (!outs[a]->resize(t.rows)) return fail_text(memory_error_text());
        for (uint64_t r = 0; r < t.rows; ++r) outs[a]->data[r] = t.at(r, static_cast<uint64_t>(cols[a]));
      }
      surfaces_.is_topography.data[i] = topo ? 1 : 0;
    }
    return true;
  }

  bool read_grid() noexcept {
    const uint64_t nx = s_.mesh_node_x_size, ny = s_.mesh_node_y_size, nz = s_.mesh_node_z_size;
    if (!grid_.allocate(nx, ny, nz, nx - 1, ny - 1, nz - 1)) return fail_text(memory_error_text());
    grid_.nodes.fill(0.0);
    const NumberTable& m = mesh_table_;
    for (uint64_t r = 0; r < m.rows; ++r) {
      grid_.nodes.at(r, 0) = m.at(r, static_cast<uint64_t>(s_.mesh_node_x_col));
      grid_.nodes.at(r, 1) = m.at(r, static_cast<uint64_t>(s_.mesh_node_y_col));
      grid_.nodes.at(r, 2) = m.at(r, static_cast<uint64_t>(s_.mesh_node_z_col));
      if (s_.mesh_node_type_col != -1) {
        grid_.foreground.data[r] = m.at(r, static_cast<uint64_t>(s_.mesh_node_type_col)) == 1.0 ? 1 : 0;
      }
    }
    for (uint64_t k = 0; k + 1 < nz; ++k) {
      for (uint64_t j = 0; j + 1 < ny; ++j) {
        for (uint64_t i = 0; i + 1 < nx; ++i) {
          const uint64_t cell = grid_.cell_index(i, j, k);
          const uint64_t corners[8] = {grid_.node_index(i, j, k),         grid_.node_index(i + 1, j, k),
                                       grid_.node_index(i, j + 1, k),     grid_.node_index(i + 1, j + 1, k),
                                       grid_.node_index(i, j, k + 1),     grid_.node_index(i + 1, j, k + 1),
                                       grid_.node_index(i, j + 1, k + 1), grid_.node_index(i + 1, j + 1, k + 1)};
          for (uint64_t c = 0; c < 8; ++c) grid_.cells.at(cell, c) = static_cast<double>(corners[c]);
        }
      }
    }
    return read_model();
  }

  bool read_model() noexcept {
    const NumberTable& m = model_table_;
    const std::pair<int64_t, DoubleArray*> columns[] = {
        {s_.model_vs_col, &grid_.vs}, {s_.model_vp_col, &grid_.vp}, {s_.model_dens_col, &grid_.density}};
    for (const auto& c : columns) {
      if (c.first == -1) continue;
      for (uint64_t r = 0; r < m.rows; ++r) c.second->data[r] = m.at(r, static_cast<uint64_t>(c.first));
    }
    for (uint64_t e = 0; e < s_.model_entity_col.count; ++e) {
      DoubleArray column;
      if (!column.resize(m.rows)) return fail_text(memory_error_text());
      for (uint64_t r = 0; r < m.rows; ++r) column.data[r] = m.at(r, static_cast<uint64_t>(s_.model_entity_col.data[e]));
      if (!grid_.entities.append_column(std::move(column)) || !grid_.entity_names.push_back(s_.model_entity_name.data[e])) {
        return fail_text(memory_error_text());
      }
    }
    return true;
  }

  bool finish() noexcept {
    if (!check_all_columns() || !check_sizes()) return false;
    if (receivers_table_.rows > 0 &&
        !read_points(receivers_table_,
                     {s_.receivers_group_col, s_.receivers_id_col, s_.receivers_ch_col, s_.receivers_x_pos_col,
                      s_.receivers_y_pos_col, s_.receivers_z_pos_col, s_.receivers_elev_col, s_.receivers_borehole_col,
                      s_.receivers_x_dir_col, s_.receivers_y_dir_col, s_.receivers_z_dir_col},
                     true, receivers_)) {
      return false;
    }
    if (sources_table_.rows > 0 &&
        !read_points(sources_table_,
                     {s_.sources_group_col, s_.sources_id_col, -1, s_.sources_x_pos_col, s_.sources_y_pos_col,
                      s_.sources_z_pos_col, s_.sources_elev_col, s_.sources_borehole_col, s_.sources_x_dir_col,
                      s_.sources_y_dir_col, s_.sources_z_dir_col},
                     false, sources_)) {
      return false;
    }
    if (seismograms_table_.rows > 0 && !read_seismograms()) return false;
    if (times_table_.rows > 0 && !read_arrival_times()) return false;
    if (surface_tables_.count > 0 && !read_surfaces()) return false;
    if (mesh_table_.rows > 0 && model_table_.rows > 0) {
      if (!read_grid()) return false;
    } else {
      s_.mesh_node_x_size = 0;
      s_.mesh_node_y_size = 0;
      s_.mesh_node_z_size = 0;
    }
    return complete_progress(progress_);
  }

  ProgressNode& progress_;
  const WString& path_;
  SeismicSettings& s_;
  SeismicPointSet& sources_;
  SeismicPointSet& receivers_;
  SeismogramList& seismograms_;
  ArrivalTimeTable& times_;
  SurfaceSet& surfaces_;
  SeismicGrid& grid_;

  Block open_ = Block::none;
  WordTable sources_table_, receivers_table_, seismograms_table_, times_table_;
  DynArray<NumberTable> surface_tables_;
  uint64_t current_surface_ = 0;
  int64_t topography_surface_ = -1;
  NumberTable mesh_table_, model_table_;
};

}  // namespace

bool load_seismic_project(ProgressNode& progress, const WString& path, SeismicSettings& settings,
                          SeismicPointSet& sources, SeismicPointSet& receivers, SeismogramList& seismograms,
                          ArrivalTimeTable& arrival_times, SurfaceSet& surfaces, SeismicGrid& grid) noexcept {
  ProjectReader reader(progress, path, settings, sources, receivers, seismograms, arrival_times, surfaces, grid);
  return reader.read();
}
