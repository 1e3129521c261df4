#pragma once
// The solver's two-language message table: English (0) and Italian (1).
// The solver never changes the language, so every text it reports is the
// English one. The table, the active texts and the prefixes are built during
// static start-up and only read afterwards, from any thread.
#include <cstdint>
#include <string_view>

#include "core/wstring.h"

// The one text for a number, id or cell that does not parse; it has no
// Italian form in the table.
inline constexpr std::u16string_view kNoValidValue = u"Error: No valid value specified";

enum MessageId : uint32_t {
  // Names of the two languages (never reported).
  msg_language_name = 1,
  msg_language_code,
  msg_language_label,
  // General errors and warnings; 4 to 10 also exist as active texts.
  msg_error_memory,
  msg_error_software_bug,
  msg_error_load_file,
  msg_error_save_file,
  msg_error_invalid_file,
  msg_error_bad_parameter,
  msg_error_fatal,
  msg_warning_too_many_iterations,
  msg_multi_source_active,
  msg_warning_invalid_quadrupole_id,
  msg_error_model_needed,
  msg_error_no_data,
  msg_error_surfaces_crossing,
  msg_error_topography_crossing,
  msg_hint_flat_z_bottom,
  msg_error_mesh_x_elements,
  msg_error_mesh_y_elements,
  msg_error_mesh_z_elements,
  msg_error_mesh_creation,
  msg_warning_surface_topography_defined,
  // Column labels.
  msg_col_app_res,
  msg_col_ip,
  msg_col_k,
  msg_col_i,
  msg_col_stddev_ip,
  msg_col_stddev_ip_percent,
  msg_col_calc_app_res,
  msg_col_calc_ip,
  msg_col_calc_stddev_ip,
  msg_col_calc_stddev_ip_percent,
  msg_col_id,
  msg_col_el_a_id,
  msg_col_el_b_id,
  msg_col_el_m_id,
  msg_col_el_n_id,
  msg_col_x,
  msg_col_y,
  msg_col_z,
  msg_col_dist_tx_rx,
  msg_col_width_rx,
  msg_col_width_tx,
  msg_col_distance_factor,
  msg_col_v,
  msg_col_v_over_i,
  msg_col_stddev_v,
  msg_col_stddev_v_over_i,
  msg_col_stddev_v_percent,
  msg_col_stddev_v_over_i_percent,
  msg_col_calc_v,
  msg_col_calc_v_over_i,
  msg_col_calc_stddev_v,
  msg_col_calc_stddev_v_over_i,
  msg_col_calc_stddev_v_percent,
  msg_col_calc_stddev_v_over_i_percent,
  // Locale warning and conversion-table messages.
  msg_warning_decimal_separator,
  msg_error_electrode_id_null,
  msg_error_conversion_group_ids,
  msg_error_conversion_ids_not_unique,
  msg_error_empty_data_table,
  msg_error_columns_expected_4,
  msg_error_columns_expected_7,
  msg_error_conversion_initial_positions,
  msg_error_conversion_destination_positions,
};

inline constexpr uint32_t kMessageCount = 66;
inline constexpr uint32_t kLanguageCount = 2;

// One entry: element 0 English, element 1 Italian.
struct MessageEntry {
  WString text[kLanguageCount];
};

struct MessageTable {
  MessageEntry entries[kMessageCount + 1];  // indexed by MessageId; entry 0 unused
  // Entries 4 to 10 in the language current at start-up.
  WString error_memory;
  WString error_software_bug;
  WString error_load_file;
  WString error_save_file;
  WString error_invalid_file;
  WString error_bad_parameter;
  WString error_fatal;
  // Cable names are a prefix and the smallest free number from 1; no Italian form.
  WString cable_name_prefix;   // "Cable_"
  WString remote_name_prefix;  // "Rem_"
};

// 0 = English, 1 = Italian; 0 in the solver, which never changes it.
extern uint32_t message_language;

// Builds every entry, then the active texts in `language`, then the prefixes.
void build_message_table(MessageTable& table, uint32_t language) noexcept;

// The program's table, built during static start-up.
const MessageTable& message_table() noexcept;

// A new copy of the entry's text in the current language; the empty text
// when the entry is unknown or the copy cannot be made.
WString message_text(MessageId id) noexcept;
WString message_text(const MessageTable& table, MessageId id, uint32_t language) noexcept;
