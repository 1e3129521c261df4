/*
 * Compares catalogue entries with literal texts in six languages, then checks the lookup and the
 * ways to choose a language. An entry holds one text for each language index, and tr returns the
 * one that current_language selects, a value shared by the whole program. Checks that read the
 * text array directly do not depend on that value; those that go through tr set it first or count
 * on English, which the fixture restores after each test. Texts pass through utf8 before they are
 * compared, so content and not addresses must match and failures are readable.
 */
#include "code/i18n/message_catalog.h"

#include <gtest/gtest.h>

#include <thread>

#include "i18n_test_text.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/cube_axes_and_value_limits.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/forward_solver.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/histogram_and_scatter_filters.h"
#include "generated/i18n/catalog/inversion.h"
#include "generated/i18n/catalog/language_data.h"
#include "generated/i18n/catalog/last_entries.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/position_rotation_and_scale.h"
#include "generated/i18n/catalog/property_widgets.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/sequence_generation.h"
#include "generated/i18n/catalog/start_list.h"
#include "generated/i18n/catalog/starting_model.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace message_catalog_test {

namespace {

// Pairs an entry with the texts it must hold. They have to be listed in index order, because
// expect_entry compares them position by position. A text left out at the end would be null and
// show up as "(null)" in the failure.
struct SampleEntry {
  const MessageEntry* entry;
  const char16_t* texts[kLanguageCount];  // English, Italian, French, Spanish, German, Russian
};

// Goes on after a mismatch, so one run reports each wrong language of an entry. The message names
// the entry by its expected English text, since an entry does not give its own name here.
void expect_entry(const SampleEntry& s) {
  for (uint32_t k = 0; k < kLanguageCount; ++k) {
    EXPECT_EQ(utf8(s.entry->text[k]), utf8(s.texts[k])) << "language " << k << " of \"" << utf8(s.texts[0]) << "\"";
  }
}

// Restores English after a test that changes the language.
class MessageCatalog : public ::testing::Test {
 protected:
  // GoogleTest calls this even when an ASSERT has ended the test early, so a language set there
  // does not reach the next test.
  void TearDown() override { current_language.store(kLangEnglish); }
};

// In these two entries slot k is no translation of a common word but the name or code of language
// k itself. The order of the slots therefore has to agree with the language constants.
TEST_F(MessageCatalog, LanguageNamesAndCodesInIndexOrder) {
  const SampleEntry cases[] = {
      {&msg_language_names, {u"English", u"Italiano", u"Français", u"Espagnol", u"Deutsch", u"Русский"}},
      {&msg_language_codes, {u"ENG", u"ITA", u"FRA", u"SPA", u"GER", u"RUS"}},
  };
  for (const auto& c : cases) expect_entry(c);
  // The chooser shows the names in index order whatever the current language.
  current_language.store(kLangRussian);
  // With Russian in force tr would give only the name in the Russian slot; reading by index still
  // reaches the others.
  EXPECT_EQ(utf8(msg_language_names.text[kLangEnglish]), "English");
  EXPECT_EQ(utf8(msg_language_names.text[kLangFrench]), "Français");
}

// The comparison is exact, so end blanks, line breaks and no-break spaces count. A no-break space
// becomes the two bytes C2 A0 and so never equals a plain blank.
TEST_F(MessageCatalog, TellingEntriesInAllSixLanguages) {
  const SampleEntry cases[] = {
      {&msg_language, {u"Language", u"Lingua", u"Langage", u"idioma", u"Sprache", u"Язык"}},
      {&msg_ok, {u"Ok", u"Ok", u"D'accord", u"Ok", u"Ok", u"Ok"}},
      {&msg_cancel, {u"Cancel", u"Annulla", u"Annuler", u"Cancelar", u"Absagen", u"Отменить"}},
      {&msg_yes, {u"Yes", u"Si", u"Oui", u"Sí", u"Ja", u"Да"}},
      {&msg_no, {u"No", u"No", u"Non", u"No", u"Nein", u"Нет"}},
      {&msg_x_m, {u"X [m]", u"X [m]", u"X [m]", u"X [m]", u"X [m]", u"X [m]"}},
      // The French text ends with a no-break space instead of a blank.
      {&msg_error_loading_the_file,
       {u"Error loading the file: ", u"Errore caricando il file: ", u"Erreur lors du chargement du fichier:\u00A0",
        u"Error al cargar el archivo: ", u"Fehler beim Laden der Datei: ", u"Ошибка загрузки файла: "}},
      {&msg_to_apply_the_new_setting_the_application,
       {u"To apply the new setting the application needs to be restarted.\r\nDo you want to continue?",
        u"Per applicare le modifiche l'applicazione dovrà essere riavviata.\r\nVuoi continuare?",
        u"Pour appliquer le nouveau paramètre, l'application doit être redémarrée.\r\nVoulez-vous continuer\u00A0?",
        u"Para aplicar la nueva configuración, es necesario reiniciar la aplicación.\r\n¿Desea continuar?",
        u"Um die neue Einstellung zu übernehmen, muss die Anwendung neu gestartet werden.\r\nMöchten Sie fortfahren?",
        u"Для применения новых параметров приложение нужно перезапустить.\r\nХотите продолжать?"}},
      {&msg_unable_to_restart,
       {u"Unable to restart!", u"Impossibile Riavviare!", u"Impossible de redémarrer\u00A0!", u"¡No se puede reiniciar!",
        u"Neustart nicht möglich!", u"Не перезапускается!"}},
  };
  for (const auto& c : cases) expect_entry(c);
}

// Entries whose translations differ in form from the English: end blanks
// dropped or kept, no-break spaces, units translated or not.
TEST_F(MessageCatalog, ViewPanelAndFilterEntriesAsGiven) {
  // The ends are uneven on purpose of the comparison: the first text closes with a colon and a
  // blank in English, with neither in Italian and with the colon alone in Spanish. An entry like
  // this passes the shape test in catalog_table_test.cpp only if its row is marked fixed, because
  // that test skips such rows.
  const SampleEntry cases[] = {
      {&msg_section_controls,
       {u"Section Controls: ", u"Opzioni della Sezione", u"Contrôles de section\u00A0:", u"Controles de sección:",
        u"Abschnittskontrollen:", u"Управление секциями"}},
      {&msg_warning_electrodes_may_be_duplicated,
       {u"Warning, some electrodes may be duplicated.\nRemoving them could speed up the inversion ",
        u"Attenzione, qualche elettrodo potrebbe essere duplicato.\nRimuovendoli l'inversione potrebbe essere velocizzata",
        u"Attention, certaines électrodes peuvent être dupliquées.\nLes supprimer pourrait accélérer l'inversion",
        u"Advertencia, algunos electrodos pueden estar duplicados.\nQuitarlos podría acelerar la inversión",
        u"Achtung, einige Elektroden können dupliziert werden.\nIhre Entfernung könnte die Inversion beschleunigen",
        u"Внимание, есть двойные электроды.\n Их удаление ускорит инверсию."}},
      {&msg_rho_noise_perc,
       {u"Rho noise [%]", u"Rumore Res [%]", u"Bruit Rho [%]", u"Ruido Rho [%]", u"Rho-Rauschen [%]", u"Rho шума [%]"}},
      {&msg_offset_px,
       {u"Offset [px]", u"Scostamento [px]", u"Décalage [px]", u"Desplazamiento [px]", u"Versatz [px]", u"Смещение [px]"}},
      {&msg_min, {u"Min", u"Min", u"Min", u"mínimo", u"Mindest", u"Мин"}},
      {&msg_min_m, {u"Min [m]", u"Min [m]", u"Min [m]", u"Mín. [m]", u"Min. [m]", u"Минимум [м]"}},
      {&msg_measurements_that_will_be_removed,
       {u"Measurements that will be removed: ", u"Misure che saranno rimosse: ", u"Mesures qui seront supprimées\u00A0:",
        u"Medidas que se eliminarán:", u"Messungen, die entfernt werden:", u"Измерения, которые будут убраны: "}},
      {&msg_create_a_new_preset,
       {u"<Create a new Preset>", u"<Crea un Nuovo Preset>", u"<Créer un nouveau préréglage>",
        u"<Crear un nuevo ajuste preestablecido>", u"<Neue Voreinstellung erstellen>", u"<Создать новую предустановку>"}},
  };
  for (const auto& c : cases) expect_entry(c);
}

TEST_F(MessageCatalog, AutomationAndImportEntriesAsGiven) {
  // Neighbouring literals join into one text without anything between them, so the blank at the
  // end of a piece belongs to the text and must stay when a long line is split anew.
  const SampleEntry cases[] = {
      {&msg_array_parameters,
       {u" Array Parameters", u"Parametri Array", u"  Paramètres de tableau", u"  Parámetros de matriz",
        u"  Array-Parameter", u"Параметры массива"}},
      {&msg_quadrupole_generated,
       {u"Quadrupole generated= ", u"Quadrupoli generati = ", u"Quadripôle généré =", u"Cuadrupolo generado=",
        u"Quadrupol erzeugt=", u"Генерируемый квадруполь= "}},
      {&msg_big_coordinates_translate_to_local,
       {u"Big coordinates found (graphical accuracy may be lost).\r\nDo you want to translate to local coordinates?",
        u"Individuate coordinate grandi (potrebbero degradare la restituzione grafica).\r\nVuoi traslare le coordinate in "
        u"un sistema locale?",
        u"Grandes coordonnées trouvées (la précision graphique peut être perdue).\r\nVoulez-vous traduire en coordonnées "
        u"locales\u00A0?",
        u"Se encontraron coordenadas grandes (es posible que se pierda la precisión gráfica).\r\n¿Desea traducir a "
        u"coordenadas locales?",
        u"Große Koordinaten gefunden (grafische Genauigkeit kann verloren gehen).\r\nMöchten Sie in lokale Koordinaten "
        u"übersetzen?",
        u"Найдены большие координаты (графическая точность может быть потеряна).\r\n Вы хотите перевести в локальные "
        u"координаты?"}},
      {&msg_rototranslation_ignored_on_export,
       {u"It seems it is also used a roto translation.\nPlease note that it will be not take into account during the "
        u"current export.",
        u"Stai usando una Roto-Traslazione.\nConsidera che sarà tralasciata durante il salvataggio.",
        u"Il semble qu'il s'agisse également d'une translation roto.\nVeuillez noter qu'elle ne sera pas prise en compte "
        u"lors de l'export en cours.",
        u"Parece que también se usa una traducción roto.\nTenga en cuenta que no se tendrá en cuenta durante la "
        u"exportación actual.",
        u"Anscheinend wird auch eine Roto-Übersetzung verwendet.\nBitte beachten Sie, dass dies beim aktuellen Export "
        u"nicht berücksichtigt wird.",
        u"Похоже, разворот уже был использован. \nУчтите, что он не будет учтен при текущем экспорте."}},
      {&msg_minus_x_pads, {u"-X Pads", u"-X Pads", u"-X Pads", u"-X Pads", u"-X Pads", u"-X"}},
      {&msg_background_resistivity_ohm_m,
       {u"Background Resistivity [Ohm*m]", u"Resistività di Background [Ohm*m]", u"Résistivité de fond [Ohm*m]",
        u"Resistividad de fondo [Ohm*m]", u"Hintergrundwiderstand [Ohm*m]", u"Фоновое удельное сопротивление [Ом*м]"}},
      {&msg_dirichlet, {u"Dirichlet", u"Dirichlet", u"Dirichlet", u"Dirichlet", u"Dirichlet", u"Дирихле"}},
      {&msg_rho, {u"Rho", u"Rho", u"Rho", u"Rho", u"Rho", u"Rho"}},
      {&msg_number_of_syscal_georesistivimeters,
       {u"Number of Syscal georesistivimeters", u"Numero di georesistivimetri Syscal",
        u"Nombre de géorésistivimètres Syscal", u"Número de georresistivímetros Syscal",
        u"Anzahl der Syscal-Georesistivimeter", u"Количество георезистиметров Syscal"}},
      {&msg_ostrale, {u"Ostrale", u"Ostrale", u"Ostrale", u"Ostrale", u"Ostrale", u"Ostrale"}},
      {&msg_xxx, {u"XXX", u"XXX", u"XXX", u"XXX", u"XXX", u"XXX"}},
      {&msg_empty_abs_k_value, {u"", u"", u"", u"", u"", u""}},
      {&msg_empty_inversion_label, {u"", u"", u"", u"", u"", u""}},
  };
  for (const auto& c : cases) expect_entry(c);
}

TEST_F(MessageCatalog, EmptyEntryYieldsTheEmptyTextInEveryLanguage) {
  for (uint32_t k = 0; k < kLanguageCount; ++k) {
    current_language.store(k);
    // Has to be an ASSERT and to come first, because the next line reads through the pointer. An
    // entry without words still yields a text that can be read, not a null pointer.
    ASSERT_NE(tr(msg_empty_inversion_label), nullptr);
    EXPECT_EQ(tr(msg_empty_inversion_label)[0], u'\0');
  }
}

TEST_F(MessageCatalog, IdenticalLabelsReadTheSameInEveryLanguage) {
  // Labels made of symbols, units or names, for which a translated slot would be a mistake.
  const MessageEntry* identical[] = {&msg_x_m, &msg_y_m,  &msg_z_m,         &msg_z_surf_m, &msg_id, &msg_tx,
                                     &msg_rx,  &msg_xy,   &msg_yz,          &msg_zx,       &msg_v_mv,
                                     &msg_stddev_v_perc, &msg_sorvane};
  for (const MessageEntry* e : identical) {
    // Starts at 1 because slot 0, the English text, is the reference for the others.
    for (uint32_t k = 1; k < kLanguageCount; ++k) EXPECT_EQ(utf8(e->text[k]), utf8(e->text[0]));
  }
}

// The first check sets no language and so relies on English being in force when the test begins.
// After that each store must show in the next call, so tr may not hold on to an earlier choice.
TEST_F(MessageCatalog, LookupFollowsTheCurrentLanguage) {
  EXPECT_EQ(utf8(tr(msg_cancel)), "Cancel");
  current_language.store(kLangGerman);
  EXPECT_EQ(utf8(tr(msg_cancel)), "Absagen");
  EXPECT_EQ(utf8(tr(msg_error_memory)), "Fehler: Speicher");
  current_language.store(kLangItalian);
  EXPECT_EQ(utf8(tr(msg_cancel)), "Annulla");
}

// French is the telling case for the Ok button: it reads "D'accord" there and "Ok" in the other
// five languages.
TEST_F(MessageCatalog, FrenchMessageBoxButtonLabels) {
  current_language.store(kLangFrench);
  EXPECT_EQ(utf8(tr(msg_yes)), "Oui");
  EXPECT_EQ(utf8(tr(msg_no)), "Non");
  EXPECT_EQ(utf8(tr(msg_ok)), "D'accord");
  EXPECT_EQ(utf8(tr(msg_cancel)), "Annuler");
}

// The same messages exist in two forms. The startup texts are plain constants that involve no
// lookup, while the catalogue entries follow the current language.
TEST_F(MessageCatalog, StartupErrorTextsStayEnglishInEveryLanguage) {
  const struct {
    const char16_t* startup;
    const MessageEntry* entry;
    const char* english;
  } cases[] = {
      {startup_error_memory, &msg_error_memory, "Error: Memory"},
      {startup_error_software_bug, &msg_error_software_bug, "Error: Software Bug"},
      {startup_error_load_file, &msg_error_can_not_load_the_file, "Error: Can not load the file "},
      {startup_error_save_file, &msg_error_can_not_save_the_file, "Error: Can not save the file "},
      {startup_error_invalid_file, &msg_error_invalid_file, "Error: Invalid file "},
      {startup_error_bad_parameter, &msg_error_bad_parameter, "Error: Bad Parameter"},
      {startup_error_fatal, &msg_error_fatal_error, "Error: Fatal Error"},
  };
  for (uint32_t lang = 0; lang < kLanguageCount; ++lang) {
    current_language.store(lang);
    for (const auto& c : cases) {
      // Repeated for each language, to show that changing the language does not touch the
      // constant.
      EXPECT_EQ(utf8(c.startup), c.english);
      // This shows only that tr picks the slot of the current language, whatever that slot says.
      // The wording itself is checked for German memory errors below.
      EXPECT_EQ(utf8(tr(*c.entry)), utf8(c.entry->text[lang]));
    }
  }
  // The two forms side by side: with German in force the constant stays English and the entry does
  // not.
  current_language.store(kLangGerman);
  EXPECT_EQ(utf8(startup_error_memory), "Error: Memory");
  EXPECT_EQ(utf8(tr(msg_error_memory)), "Fehler: Speicher");
}

// The whole code must match, capitals included. Lower case, a code that is too short or too long,
// a blank in front and an index written as a digit are all refused.
TEST_F(MessageCatalog, SettingSelectsLanguageOnlyByExactCode) {
  const struct {
    const char16_t* value;  // null: key missing or not a text
    bool selects;
    uint32_t index;
  } cases[] = {
      {u"ENG", true, kLangEnglish}, {u"ITA", true, kLangItalian}, {u"FRA", true, kLangFrench},
      {u"SPA", true, kLangSpanish}, {u"GER", true, kLangGerman},  {u"RUS", true, kLangRussian},
      {u"ger", false, 0},           {u"German", false, 0},        {u"GE", false, 0},
      {u"GERX", false, 0},          {u" GER", false, 0},          {u"4", false, 0},
      {u"", false, 0},              {nullptr, false, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from English, so index 0 after a refused value means that nothing changed.
    // This alone cannot tell a refusal from a fall back to English, which is why the check with
    // Spanish follows the loop.
    current_language.store(kLangEnglish);
    // The value may be null here; utf8 prints that as "(null)".
    EXPECT_EQ(set_language_from_setting(c.value), c.selects) << utf8(c.value);
    EXPECT_EQ(current_language.load(), c.index) << utf8(c.value);
  }
  // An unknown value leaves the language in force as it is.
  current_language.store(kLangSpanish);
  // The code "ger" differs from a valid one only by its case, and Spanish must stay in force after
  // it.
  EXPECT_FALSE(set_language_from_setting(u"ger"));
  EXPECT_EQ(current_language.load(), static_cast<uint32_t>(kLangSpanish));
}

// Each index must come back unchanged after it has been turned into its code and read again, or a
// stored choice would select another language at the next start.
TEST_F(MessageCatalog, LanguageCodeForStoringTheChoice) {
  for (uint32_t k = 0; k < kLanguageCount; ++k) {
    // 99 is no language index, so a call that reported success without writing its result would
    // fail the comparison with k.
    uint32_t back = 99;
    ASSERT_TRUE(language_index_from_code(language_code(k), back));
    EXPECT_EQ(back, k);
  }
  // The first index past the end gives null, so a caller with an unchecked index has to test the
  // result before using it.
  EXPECT_EQ(language_code(kLanguageCount), nullptr);
}

// The language is one value for the whole program and not one for each thread, so a thread that
// never set it still reads the Russian text.
TEST_F(MessageCatalog, LookupFromAnotherThreadSeesTheNewLanguage) {
  current_language.store(kLangRussian);
  const char16_t* seen = nullptr;
  std::thread reader([&] { seen = tr(msg_no); });
  // The join must come before seen is read: seen is a plain pointer written by the other thread,
  // and the join puts that write ahead of the check. A thread object destroyed without a join
  // would also end the program.
  reader.join();
  EXPECT_EQ(utf8(seen), "Нет");
}

}  // namespace

}  // namespace message_catalog_test
