/*
 * Asks for column labels by their English text and checks that the answer follows the shared
 * current language, which the fixture sets back to English afterwards.
 */
#include "code/i18n/column_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "code/i18n/message_catalog.h"

namespace column_labels_test {

namespace {

struct ColumnLabels : ::testing::Test {
  void TearDown() override { current_language.store(kLangEnglish); }
};

// Copies the characters, so the result outlives a temporary WString.
std::u16string str(const WString& s) { return std::u16string(s.view()); }

TEST_F(ColumnLabels, EnglishLabelsFollowTheCurrentLanguage) {
  EXPECT_EQ(str(translated_column_label(u"Width Rx [m]")), u"Width Rx [m]");
  current_language.store(kLangItalian);
  EXPECT_EQ(str(translated_column_label(u"Width Rx [m]")), u"Larghezza Rx [m]");
  EXPECT_EQ(str(translated_column_label(u"Distance Factor (N)")), u"Fattore di Distanza (N)");
  EXPECT_EQ(str(translated_column_label(u"V/I [Ohm]")), u"V/I [Ohm]");
  // Text that is no known label comes back unchanged.
  EXPECT_EQ(str(translated_column_label(u"not a column")), u"not a column");
}

}  // namespace

}  // namespace column_labels_test
