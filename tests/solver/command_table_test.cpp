/*
 * Checks the solver's command table and the helpers that read command parameters. Words pass
 * through wtext into find_command, and the specs that come back are compared with literal
 * identifiers, parameter limits and success texts. The last two tests leave the table aside and
 * check how single words turn into numbers and settings codes.
 */
#include "solver/command_table.h"

#include <gtest/gtest.h>

#include "solver/command_set.h"
#include "solver_test_text.h"

namespace command_table_test {

namespace {

TEST(CommandTable, HoldsTheTwentyOneWordsInOrderAfterTheEmptyEntry) {
  const std::u16string words[] = {
      u"TESTCOMMAND", u"RUNSCRIPT", u"SETMESSAGEPATH", u"EXPORTELECTRODES", u"LOADELECTRODES",
      u"GENERATESEQUENCE", u"SPATIALFILTERSEQUENCE", u"SAVESEQUENCE", u"LOADCONFIGURATION",
      u"SAVECONFIGURATION", u"LOADMESH", u"SAVEMESH", u"GENERATEMESH", u"OVERSAMPLEMESH",
      u"RUNFORWARDMODEL", u"RUNINVERSION", u"GENERATESENSITIVITY", u"UPDATESETTINGS",
      u"SAVEDIALOGMASK", u"IMPORT", u"EXPORT"};
  uint64_t count = 0;
  const CommandSpec* table = command_table_entries(count);
  // Asserted rather than expected, because the loop below indexes entries 1 to 21 and would read
  // past the end of a shorter table.
  ASSERT_EQ(count, 22u);
  EXPECT_EQ(table[0].id, CommandId::None);
  EXPECT_TRUE(table[0].word.empty());
  // Entry 0 is the empty one, so words[i] belongs to table[i + 1] and the identifier equals the
  // table index: RUNSCRIPT is words[1], entry 2, identifier 2.
  for (uint64_t i = 0; i < 21; ++i) {
    EXPECT_EQ(std::u16string(table[i + 1].word), words[i]);
    EXPECT_EQ(static_cast<uint64_t>(table[i + 1].id), i + 1);
    // Comparing addresses demands the table's own entry, not an equal copy.
    EXPECT_EQ(&find_command(wtext(words[i])), &table[i + 1]);
  }
}

TEST(CommandTable, MatchesExactlyAndCaseSensitively) {
  // Near misses on both sides: EXPORTS is one letter longer than a command, IMPOR one shorter, and
  // a trailing blank counts as part of the word.
  for (const std::u16string w : {u"", u"testcommand", u"TESTCOMMAND ", u"EXPORTS", u"IMPOR", u"#"}) {
    EXPECT_EQ(find_command(wtext(w)).id, CommandId::None) << std::string(w.begin(), w.end());
  }
}

TEST(CommandTable, ParameterLimitsAndSuccessTexts) {
  struct Case {
    std::u16string word;
    uint64_t min, max;
    std::u16string success;
  };
  const Case cases[] = {
      {u"TESTCOMMAND", 0, kNoParameterLimit, u""},
      {u"RUNSCRIPT", 1, 1, u"Script Finished"},
      {u"SETMESSAGEPATH", 3, 3, u""},
      {u"EXPORTELECTRODES", 2, 2, u""},
      {u"LOADELECTRODES", 1, 1, u"Electrodes Correctly Loaded"},
      {u"SAVECONFIGURATION", 1, 2, u"Configuration Correctly Saved"},
      {u"SAVEMESH", 1, kNoParameterLimit, u"Mesh Correctly Saved"},
      {u"GENERATEMESH", 0, 0, u"Mesh Correctly Generated"},
      {u"OVERSAMPLEMESH", 1, 3, u"Mesh Correctly Generated"},
      {u"SAVEDIALOGMASK", 2, 2, u"Mask Correctly Saved"},
      {u"EXPORT", 1, 1, u"File Correctly Exported"},
  };
  for (const Case& c : cases) {
    const CommandSpec& spec = find_command(wtext(c.word));
    EXPECT_EQ(spec.min_parameters, c.min) << std::string(c.word.begin(), c.word.end());
    EXPECT_EQ(spec.max_parameters, c.max) << std::string(c.word.begin(), c.word.end());
    EXPECT_EQ(std::u16string(spec.success_text), c.success) << std::string(c.word.begin(), c.word.end());
  }
}

// Two factors lie between the limits of 1 and 3 but still count as too few, so the minimum alone
// does not decide for this command.
TEST(CommandTable, OversampleMeshTakesOneOrThreeFactors) {
  const CommandSpec& spec = find_command(wtext(u"OVERSAMPLEMESH"));
  EXPECT_TRUE(too_few_parameters(spec, 0));
  EXPECT_FALSE(too_few_parameters(spec, 1));
  EXPECT_TRUE(too_few_parameters(spec, 2));
  EXPECT_FALSE(too_few_parameters(spec, 3));
  // Four exceeds the maximum, yet the answer is false: only a shortage is reported here, and an
  // excess must be checked separately.
  EXPECT_FALSE(too_few_parameters(spec, 4));
  EXPECT_FALSE(too_few_parameters(find_command(wtext(u"SAVEDIALOGMASK")), 2));
  EXPECT_TRUE(too_few_parameters(find_command(wtext(u"SAVEDIALOGMASK")), 1));
}

TEST(CommandWordsParsing, UnsignedWordsRefuseMinusSigns) {
  struct Case {
    std::u16string word;
    bool ok;
    uint64_t value;
  };
  // A leading blank is skipped and trailing text is ignored, so 12abc gives 12. A minus sign is
  // refused even where the value would be zero.
  const Case cases[] = {
      {u"3", true, 3}, {u" 7", true, 7}, {u"12abc", true, 12}, {u"0", true, 0},
      {u"-3", false, 0}, {u" -1", false, 0}, {u"-0", false, 0}, {u"two", false, 0}, {u"", false, 0},
  };
  for (const Case& c : cases) {
    uint64_t v = 0;
    EXPECT_EQ(parse_unsigned_word(wtext(c.word), v), c.ok) << std::string(c.word.begin(), c.word.end());
    // After a refusal the content of v is left open.
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

// Known words give 1 to 5, which leaves 0 free to mean an unknown word.
TEST(CommandWordsParsing, SettingsTypeWordsAreCaseSensitive) {
  EXPECT_EQ(settings_type_code(wtext(u"MESH")), 1u);
  EXPECT_EQ(settings_type_code(wtext(u"MODEL")), 2u);
  EXPECT_EQ(settings_type_code(wtext(u"FORWARDMODEL")), 3u);
  EXPECT_EQ(settings_type_code(wtext(u"INVERSION")), 4u);
  EXPECT_EQ(settings_type_code(wtext(u"SENSITIVITY")), 5u);
  EXPECT_EQ(settings_type_code(wtext(u"mesh")), 0u);
  EXPECT_EQ(settings_type_code(wtext(u"")), 0u);
}

}  // namespace

}  // namespace command_table_test
