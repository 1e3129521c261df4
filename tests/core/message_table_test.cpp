/*
 * Checks the texts that are looked up by message id and language, where 0 is English and 1 is
 * Italian, and the active texts such as error_memory, which build_message_table sets for one
 * language. Lookups that name no table or language are expected to answer in English. Comparisons
 * are character for character, so a change to spelling, accents, blanks or line ends in a text
 * must be made here too.
 */
#include "core/message_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace message_table_test {

TEST(MessageTable, SolverTextsAreEnglish) {
  EXPECT_EQ(message_language, 0u);
  EXPECT_TRUE(message_text(msg_language_name).view() == u"English");
  EXPECT_TRUE(message_table().error_memory.view() == u"Error: Memory");
  EXPECT_TRUE(message_text(msg_error_no_data).view() == u"Error: No data, can not run the inversion");
}

TEST(MessageTable, ActiveTextsFollowTheLanguageOfStartUp) {
  // A table of its own, so the shared one that other tests read stays English.
  MessageTable italian;
  build_message_table(italian, 1);
  EXPECT_TRUE(message_text(italian, msg_language_name, 1).view() == u"Italiano");
  EXPECT_TRUE(italian.error_memory.view() == u"Errore: Memoria Insufficiente");
  EXPECT_TRUE(italian.error_fatal.view() == u"Errore: Fatale");
  EXPECT_TRUE(message_text(italian, msg_language_name, 0).view() == u"English")
      << "entries keep both languages";
}

TEST(MessageTable, TextsKeepTheirExactCharacters) {
  struct Case {
    MessageId id;
    uint32_t language;
    std::u16string_view text;
  };
  // Closing blanks count: the English "Error: Invalid file " ends with one, its Italian partner
  // does not.
  const Case cases[] = {
      {msg_error_load_file, 0, u"Error: Can not load the file "},
      {msg_error_load_file, 1, u"Errore: Impossibile caricare il file "},
      {msg_error_save_file, 0, u"Error: Can not save the file "},
      {msg_error_invalid_file, 0, u"Error: Invalid file "},
      {msg_error_invalid_file, 1, u"Errore: File non riconosciuto"},
      {msg_multi_source_active, 1, u"Modalit\u00E0 Multi Source \u00E8 ativa"},
      {msg_hint_flat_z_bottom, 0, u"\r\nIt is suggested to try to avoid flat Z bottom"},
      {msg_warning_decimal_separator, 0,
       u"Warning: Check international settings!\r\nThe decimal separator needs to be the char '.'"},
      {msg_error_surfaces_crossing, 0, u"Error: Topographic Surfuces are Crossing"},
      {msg_warning_surface_topography_defined, 0, u"Warning: Topografy on surface already definded, skipped"},
      {msg_col_app_res, 1, u"Res App [Ohm*m]"},
      {msg_col_calc_stddev_v_over_i_percent, 0, u"Calc StdDev V/I [%]"},
      {msg_error_conversion_destination_positions, 1,
       u"Errore: le posizioni di destinazione nella tabella di conversione non sono univoche"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(message_text(message_table(), c.id, c.language).view() == c.text) << "entry " << c.id;
  }
}

TEST(MessageTable, EveryEntryHasBothTextsAndSharedLabelsAreEqual) {
  // Ids start at 1; 0 stands for no message.
  for (uint32_t id = 1; id <= kMessageCount; ++id) {
    for (uint32_t lang = 0; lang < kLanguageCount; ++lang) {
      EXPECT_FALSE(message_text(message_table(), static_cast<MessageId>(id), lang).is_empty_text()) << id;
    }
  }
  // Entries whose text is the same in both languages. They are listed by number, so an entry
  // inserted before them shifts the ids and this list has to follow.
  for (uint32_t id : {25u, 26u, 27u, 28u, 29u, 34u, 35u, 36u, 37u, 38u, 39u, 40u, 41u, 42u, 46u, 47u, 48u, 49u, 50u,
                      51u}) {
    const auto m = static_cast<MessageId>(id);
    EXPECT_TRUE(message_text(message_table(), m, 0).view() == message_text(message_table(), m, 1).view()) << id;
  }
  // Ties the last id to the count, so that the loop above reaches the final entry.
  EXPECT_EQ(static_cast<uint32_t>(msg_error_conversion_destination_positions), kMessageCount);
  // The ids just outside the range, 0 and count + 1, must give an empty text and not read past the
  // table.
  EXPECT_TRUE(message_text(static_cast<MessageId>(0)).is_empty_text());
  EXPECT_TRUE(message_text(static_cast<MessageId>(kMessageCount + 1)).is_empty_text());
}

TEST(MessageTable, CableNamePrefixes) {
  EXPECT_TRUE(message_table().cable_name_prefix.view() == u"Cable_");
  EXPECT_TRUE(message_table().remote_name_prefix.view() == u"Rem_");
}

}  // namespace message_table_test
