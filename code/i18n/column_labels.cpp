/*
 * Gives a quadrupole column's label in the current language, found either by the column's number
 * or by its English text. Both lookups share one table of catalogue entries and read the language
 * at the moment of the call.
 */
#include "code/i18n/column_labels.h"

#include <iterator>
#include <string_view>

#include "code/i18n/message_catalog.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/measurement_columns.h"

namespace {

// The catalogue entries of the 34 quadrupole columns, in column order: the
// one list of their labels, whatever order a panel shows them in.
const MessageEntry* const kColumnEntries[] = {
    &msg_v_i_ohm,
    &msg_app_res_ohm_m,
    &msg_ip_mv_v,
    &msg_k_m,
    &msg_v_mv,
    &msg_i_ma,
    &msg_stddev_v_mv,
    &msg_stddev_v_i_ohm,
    &msg_stddev_v_perc,
    &msg_stddev_v_i_perc,
    &msg_stddev_ip_mv_v,
    &msg_stddev_ip_perc,
    &msg_calc_v_mv,
    &msg_calc_v_i_ohm,
    &msg_calc_app_res_ohm_m,
    &msg_calc_ip_mv_v,
    &msg_calc_stddev_v_mv,
    &msg_calc_stddev_v_perc,
    &msg_calc_stddev_v_i_ohm,
    &msg_calc_stddev_v_i_perc,
    &msg_calc_stddev_ip_mv_v,
    &msg_calc_stddev_ip_perc,
    &msg_id,
    &msg_el_a_id,
    &msg_el_b_id,
    &msg_el_m_id,
    &msg_el_n_id,
    &msg_x,
    &msg_y,
    &msg_z,
    &msg_dist_tx_rx_m,
    &msg_width_rx_m,
    &msg_width_tx_m,
    &msg_distance_factor_n,
};

}  // namespace

WString column_label(uint32_t column) noexcept {
  // Column 33 is the last one; 34 and above give an empty label instead of a read past the table.
  if (column >= std::size(kColumnEntries)) return WString();
  return wstring_from_utf16(tr(*kColumnEntries[column]));
}

WString translated_column_label(const char16_t* english) noexcept {
  if (english == nullptr) return WString();
  const std::u16string_view text(english);
  for (const MessageEntry* entry : kColumnEntries) {
    // Slot 0 of an entry is its English text, whatever the current language; the comparison is
    // exact and the first equal entry wins.
    if (text == entry->text[0]) return wstring_from_utf16(tr(*entry));
  }
  return wstring_from_utf16(text);
}
