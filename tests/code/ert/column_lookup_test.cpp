// Column lookups by label in any language of the desktop catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "ert/editing/quadrupole_columns.h"
#include "ert/model/data_columns.h"
#include "ert/model/run_settings.h"
#include "ert/model/derived_data.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/core/container_test_util.h"

namespace column_lookup_test {

namespace {

struct ColumnLookup : ::testing::Test {
  void TearDown() override { current_language.store(kLangEnglish); }
};

std::vector<double> column(const char16_t* label, const RunSettings& settings, const ElectrodeTable& electrodes,
                           const QuadrupoleTable& quadrupoles, const DerivedDataCache& derived) {
  DoubleArray values;
  column_values_by_label(wstring_from_utf16(label), settings, electrodes, quadrupoles, derived, values,
                         translated_column_label);
  return values_of(values);
}

// The desktop catalogue's Italian "Distance Factor (N)" differs from the
// message table's: the lookup seam makes every language find its column.
TEST_F(ColumnLookup, LabelInAnyLanguageFindsTheSameColumn) {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  fill_line_electrodes(electrodes, 10);
  fill_dipole_quadrupoles(quadrupoles, 10);
  DerivedDataCache derived;
  ASSERT_TRUE(update_dataset_statistics(derived, settings, electrodes, quadrupoles, 1));
  const std::vector<double> factors =
      column(u"Distance Factor (N)", settings, electrodes, quadrupoles, derived);
  const std::vector<double> currents = column(u"I [mA]", settings, electrodes, quadrupoles, derived);
  ASSERT_EQ(factors.size(), 7u);
  EXPECT_NE(factors, std::vector<double>(7, 0.0));
  struct Case {
    uint32_t language;
    const char16_t* distance_factor;
  };
  const Case cases[] = {{kLangItalian, u"Fattore di Distanza (N)"},
                        {kLangRussian, u"Коэффициент расстояния (N)"}};
  for (const Case& c : cases) {
    current_language.store(c.language);
    EXPECT_EQ(column(c.distance_factor, settings, electrodes, quadrupoles, derived), factors) << c.language;
    const WString current_label = translated_column_label(u"I [mA]");
    EXPECT_EQ(column(current_label.data, settings, electrodes, quadrupoles, derived), currents) << c.language;
    // The English label is no label of this language.
    EXPECT_EQ(column(u"Distance Factor (N)", settings, electrodes, quadrupoles, derived),
              std::vector<double>(7, 0.0))
        << c.language;
  }
}

// The catalogue's column labels and the library's English labels are two
// lists in column order: every column's English label must be the same in both.
TEST_F(ColumnLookup, CatalogueLabelsStandInTheLibrarysColumnOrder) {
  for (uint32_t c = 0; c < kColumnCount; ++c)
    EXPECT_EQ(column_label(c).view(), std::u16string_view(quadrupole_column_english_label(c))) << c;
  EXPECT_TRUE(column_label(kColumnCount).is_empty());
}

}  // namespace

}  // namespace column_lookup_test
