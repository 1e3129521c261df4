/*
 * Turns a constant list of English and Italian texts into a table indexed by message id and hands
 * out copies of its entries. The first call to the table accessor builds the table, and a
 * namespace-scope reference makes that call during static initialisation. Building fills the
 * entries first, because the separate active error texts are then taken from them. Lookups check
 * the id, fall back to English for an unknown language and copy the text, so a caller never gets a
 * reference to an entry from them. The language variable is read once for the active texts but
 * again at each lookup by id alone.
 */
#include "core/message_table.h"

#include <string_view>

// A constant initialiser sets this before any dynamic initialisation runs, so the table build
// started by g_table_built reads a set value. A later change would affect message_text(id) but not
// the active texts, which are built only once.
uint32_t message_language = 0;

namespace {

// One row of the constant list. The views refer to string literals, which live as long as the
// program, so the list itself allocates nothing.
struct MessageSource {
  // Decides which table entry the row fills; the row's position in the list plays no part. Each id
  // from 1 to kMessageCount needs its own row, since a repeated id would overwrite the earlier
  // texts and leave another entry empty.
  MessageId id;
  // Leading line breaks and trailing spaces belong to the text: the load and save errors end in a
  // space.
  std::u16string_view english;
  std::u16string_view italian;
};

// Texts exactly as the solver reports them, spelling included.
constexpr MessageSource kMessages[kMessageCount] = {
    {msg_language_name, u"English", u"Italiano"},
    {msg_language_code, u"ENG", u"ITA"},
    {msg_language_label, u"Language", u"Lingua"},
    {msg_error_memory, u"Error: Memory", u"Errore: Memoria Insufficiente"},
    {msg_error_software_bug, u"Error: Software Bug", u"Errore: Bug Software"},
    {msg_error_load_file, u"Error: Can not load the file ", u"Errore: Impossibile caricare il file "},
    {msg_error_save_file, u"Error: Can not save the file ", u"Errore: Impossibile salvare il file "},
    {msg_error_invalid_file, u"Error: Invalid file ", u"Errore: File non riconosciuto"},
    {msg_error_bad_parameter, u"Error: Bad Parameter", u"Errore: Parametro non corretto"},
    {msg_error_fatal, u"Error: Fatal Error", u"Errore: Fatale"},
    {msg_warning_too_many_iterations, u"Warning: Too much iterations, bad accuracy probable",
     u"Attenzione: Troppe iterationi, probabile scarsa accuratezza"},
    {msg_multi_source_active, u"Multi Source mode is active", u"Modalit\u00E0 Multi Source \u00E8 ativa"},
    {msg_warning_invalid_quadrupole_id, u"Warning: Invalid quadrupole ID, skipped",
     u"Attenzione: ID di un quadripolo non valido, saltato"},
    {msg_error_model_needed, u"Error: A model is needed to proceed", u"Errore: E' necessario un modello per continuare"},
    {msg_error_no_data, u"Error: No data, can not run the inversion",
     u"Errore: Sono necessari dati per continuare l'inversione"},
    {msg_error_surfaces_crossing, u"Error: Topographic Surfuces are Crossing", u"Errore: La topografia si attraversa"},
    {msg_error_topography_crossing, u"Error: Topography is crossing", u"Errore: La Topografia si attraversa"},
    {msg_hint_flat_z_bottom, u"\r\nIt is suggested to try to avoid flat Z bottom",
     u"\r\nE' consigliato provare ad evitare il fondo Z piatto."},
    {msg_error_mesh_x_elements, u"Error: Mesh is needing more elements in the X axis",
     u"Errore: La Mesh richiede piu' elementi lungo l'asse X"},
    {msg_error_mesh_y_elements, u"Error: Mesh is needing more elements in the Y axis",
     u"Errore: La Mesh richiede piu' elementi lungo l'asse Y"},
    {msg_error_mesh_z_elements, u"Error: Mesh is needing more elements in the Z axis",
     u"Errore: La Mesh richiede piu' elementi lungo l'asse Z"},
    {msg_error_mesh_creation, u"Error: Mesh creation", u"Errore: Creazione Mesh Fallita"},
    {msg_warning_surface_topography_defined, u"Warning: Topografy on surface already definded, skipped",
     u"Attenzione: topografia sulla superficie gia' definita, saltata"},
    {msg_col_app_res, u"App Res [Ohm*m]", u"Res App [Ohm*m]"},
    {msg_col_ip, u"IP [mV/V]", u"IP [mV/V]"},
    {msg_col_k, u"K [m]", u"K [m]"},
    {msg_col_i, u"I [mA]", u"I [mA]"},
    {msg_col_stddev_ip, u"StdDev IP [mV/V]", u"StdDev IP [mV/V]"},
    {msg_col_stddev_ip_percent, u"StdDev IP [%]", u"StdDev IP [%]"},
    {msg_col_calc_app_res, u"Calc App Res [Ohm*m]", u"Res App Calc [Ohm*m]"},
    {msg_col_calc_ip, u"Calc IP [mV/V]", u"IP Calc [mV/V]"},
    {msg_col_calc_stddev_ip, u"Calc StdDev IP [mV/V]", u"StdDev IP Calc [mV/V]"},
    {msg_col_calc_stddev_ip_percent, u"Calc StdDev IP [%]", u"StdDev IP Calc [%]"},
    {msg_col_id, u"ID", u"ID"},
    {msg_col_el_a_id, u"El A ID", u"El A ID"},
    {msg_col_el_b_id, u"El B ID", u"El B ID"},
    {msg_col_el_m_id, u"El M ID", u"El M ID"},
    {msg_col_el_n_id, u"El N ID", u"El N ID"},
    {msg_col_x, u"X", u"X"},
    {msg_col_y, u"Y", u"Y"},
    {msg_col_z, u"Z", u"Z"},
    {msg_col_dist_tx_rx, u"Dist Tx-Rx [m]", u"Dist Tx-Rx [m]"},
    {msg_col_width_rx, u"Width Rx [m]", u"Larghezza Rx [m]"},
    {msg_col_width_tx, u"Width Tx [m]", u"Larghezza Tx [m]"},
    {msg_col_distance_factor, u"Distance Factor (N)", u"Fattore Distanza (N)"},
    {msg_col_v, u"V [mV]", u"V [mV]"},
    {msg_col_v_over_i, u"V/I [Ohm]", u"V/I [Ohm]"},
    {msg_col_stddev_v, u"StdDev V [V]", u"StdDev V [V]"},
    {msg_col_stddev_v_over_i, u"StdDev V/I [Ohm]", u"StdDev V/I [Ohm]"},
    {msg_col_stddev_v_percent, u"StdDev V [%]", u"StdDev V [%]"},
    {msg_col_stddev_v_over_i_percent, u"StdDev V/I [%]", u"StdDev V/I [%]"},
    {msg_col_calc_v, u"Calc V [V]", u"V Calc [V]"},
    {msg_col_calc_v_over_i, u"Calc V/I [Ohm]", u"V/I Calc [Ohm]"},
    {msg_col_calc_stddev_v, u"Calc StdDev V [V]", u"StdDev V Calc [V]"},
    {msg_col_calc_stddev_v_over_i, u"Calc StdDev V/I [Ohm]", u"StdDev V/I Calc [Ohm]"},
    {msg_col_calc_stddev_v_percent, u"Calc StdDev V [%]", u"StdDev V Calc [%]"},
    {msg_col_calc_stddev_v_over_i_percent, u"Calc StdDev V/I [%]", u"StdDev V/I Calc [%]"},
    {msg_warning_decimal_separator,
     u"Warning: Check international settings!\r\nThe decimal separator needs to be the char '.'",
     u"Attenzione: Controllare le impostazioni internazionali!\r\nIl separatore decimale deve essere il carattere '.'"},
    {msg_error_electrode_id_null, u"Error: Electrode ID must be not null",
     u"Errore: Gli ID degli elettrodi non possono essere nulli"},
    {msg_error_conversion_group_ids,
     u"Error: Bad conversion table format: each electrode in a group must have an unique ID",
     u"Errore: Formato tabella di conversione errato: ogni elettrodo in un gruppo deve avere un ID univoco"},
    {msg_error_conversion_ids_not_unique, u"Error: The IDs in the conversion table are not unique",
     u"Errore: gli ID nella tabella di conversione non sono univoci"},
    {msg_error_empty_data_table, u"Error: Empty data table", u"Errore: Tabella vuota"},
    {msg_error_columns_expected_4, u"Error: Bad number of columns, expected 4",
     u"Errore: Numero di colonne errato, previsto 4"},
    {msg_error_columns_expected_7, u"Error: Bad number of columns, expected 7",
     u"Errore: Numero di colonne errato, previsto 7"},
    {msg_error_conversion_initial_positions, u"Error: The initial positions in the conversion table are not unique",
     u"Errore: le posizioni iniziali nella tabella di conversione non sono univoche"},
    {msg_error_conversion_destination_positions,
     u"Error: The destination positions in the conversion table are not unique",
     u"Errore: le posizioni di destinazione nella tabella di conversione non sono univoche"},
};

// Does not check the id, so callers must pass 1 to kMessageCount. A language outside the table
// selects English: 1 gives element 1, while 2 or more gives element 0. The reference points into
// the table and is valid only as long as the table is.
const WString& entry_text(const MessageTable& table, uint32_t id, uint32_t language) {
  return table.entries[id].text[language < kLanguageCount ? language : 0];
}

// Initialising this reference forces the build at static start-up instead of at the first message.
const MessageTable& g_table_built = message_table();

}  // namespace

void build_message_table(MessageTable& table, uint32_t language) noexcept {
  // At start-up there is no channel to report a shortage to: a text that
  // cannot be made stays empty and is reported as the empty text.
  for (const auto& m : kMessages) {
    // Indexing by id leaves entry 0 untouched, so ids are used without subtracting 1; this is why
    // the array holds kMessageCount + 1 entries.
    table.entries[m.id].text[0] = wstring_from_utf16(m.english);
    table.entries[m.id].text[1] = wstring_from_utf16(m.italian);
  }
  // The order here must follow the enum from msg_error_memory to msg_error_fatal, because the loop
  // below pairs texts with ids by counting up.
  WString* active[] = {&table.error_memory,       &table.error_software_bug,  &table.error_load_file,
                       &table.error_save_file,    &table.error_invalid_file, &table.error_bad_parameter,
                       &table.error_fatal};
  // Starts at 4, so error_memory receives entry 4, error_software_bug entry 5, and so on until
  // error_fatal receives entry 10.
  uint32_t id = msg_error_memory;
  for (WString* text : active) text->assign(entry_text(table, id++, language));
  // The prefixes are the same in both languages and sit outside the entries, so no message id
  // reaches them.
  table.cable_name_prefix = wstring_from_utf16(u"Cable_");
  table.remote_name_prefix = wstring_from_utf16(u"Rem_");
}

// Static initialisers elsewhere may call this before g_table_built is set, since the table is
// built on first use.
const MessageTable& message_table() noexcept {
  static MessageTable table;
  // The initialiser of a local static runs exactly once, and other threads arriving meanwhile wait
  // for it, so no caller receives a half-built table. The comma expression runs the build and then
  // yields true. It must stay below the table's own declaration, which it fills.
  static const bool built = (build_message_table(table, message_language), true);
  (void)built;
  return table;
}

WString message_text(const MessageTable& table, MessageId id, uint32_t language) noexcept {
  // This test must come before entry_text, which indexes without checking. Ids 1 and 66 pass; 0
  // and 67 give the empty text.
  if (id < 1 || id > kMessageCount) return WString();
  return copy_wstring(entry_text(table, id, language));
}

WString message_text(MessageId id) noexcept { return message_text(message_table(), id, message_language); }
