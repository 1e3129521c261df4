// Checks over the whole catalogue table: completeness of every entry and,
// for the translated texts, the shape that joining code relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "code/i18n/message_catalog.h"
#include "core/ascii_text.h"
#include "generated/i18n/catalog_listing.h"
#include "i18n_test_text.h"
#include "generated/i18n/catalog/language_data.h"
#include "generated/i18n/catalog/last_entries.h"

namespace catalog_table_test {

namespace {

// What callers rely on when they join a text with values or show it on
// several lines: the blanks and breaks at both ends, and the line breaks.
struct Shape {
  std::u16string lead;
  std::u16string trail;
  std::vector<std::u16string> breaks;
  bool operator==(const Shape&) const = default;
};

Shape shape_of(std::u16string_view t) {
  Shape s;
  size_t a = 0;
  while (a < t.size() && is_blank(t[a])) ++a;
  size_t b = t.size();
  while (b > a && is_blank(t[b - 1])) --b;
  s.lead = std::u16string(t.substr(0, a));
  s.trail = std::u16string(t.substr(b));
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
      s.breaks.push_back(u"\r\n");
      ++i;
    } else if (t[i] == u'\n') {
      s.breaks.push_back(u"\n");
    }
  }
  return s;
}

// Unit labels in square brackets ("[m]", "[Ohm*m]", "[%]").
std::vector<std::u16string_view> unit_labels(std::u16string_view t) {
  std::vector<std::u16string_view> units;
  for (size_t open = t.find(u'['); open != std::u16string_view::npos; open = t.find(u'[', open + 1)) {
    const size_t close = t.find(u']', open);
    if (close == std::u16string_view::npos) break;
    units.push_back(t.substr(open, close - open + 1));
  }
  return units;
}

TEST(CatalogTable, EveryEntryHasSixTextsAndNoMissingTranslation) {
  ASSERT_GT(std::size(catalog_listing), 0u);
  for (const auto& row : catalog_listing) {
    const std::u16string_view english = row.entry->text[kLangEnglish];
    for (uint32_t k = 0; k < kLanguageCount; ++k) {
      ASSERT_NE(row.entry->text[k], nullptr) << row.name;
      if (!english.empty()) {
        EXPECT_FALSE(std::u16string_view(row.entry->text[k]).empty()) << row.name << " language " << k;
      }
    }
  }
}

TEST(CatalogTable, HoldsAllEntriesInDefinitionOrder) {
  ASSERT_EQ(std::size(catalog_listing), 731u);
  EXPECT_EQ(kCatalogEntryCount, 731);
  EXPECT_EQ(catalog_listing[0].entry, &msg_language_names);
  EXPECT_EQ(catalog_listing[1].entry, &msg_language_codes);
  EXPECT_EQ(catalog_listing[729].entry, &msg_xxx);
  EXPECT_EQ(catalog_listing[730].entry, &msg_empty_inversion_label);
  // Entries with the same English text stay separate constants.
  const struct {
    const char* english;
    int count;
  } repeated[] = {{"Settings", 2}, {"Plane", 2}, {"Grid", 2}, {"Run Forward Model", 3}, {"", 2}};
  for (const auto& r : repeated) {
    int n = 0;
    for (const auto& row : catalog_listing) n += utf8(row.entry->text[kLangEnglish]) == r.english;
    EXPECT_EQ(n, r.count) << r.english;
  }
}

TEST(CatalogTable, EntryNamesAreUnique) {
  std::set<std::string> names;
  for (const auto& row : catalog_listing) EXPECT_TRUE(names.insert(row.name).second) << row.name;
}

TEST(CatalogTable, TranslationsKeepTheEnglishBreaksEndBlanksAndUnits) {
  for (const auto& row : catalog_listing) {
    if (row.fixed) continue;
    const std::u16string_view english = row.entry->text[kLangEnglish];
    const Shape want = shape_of(english);
    for (uint32_t k = 1; k < kLanguageCount; ++k) {
      const std::u16string_view text = row.entry->text[k];
      EXPECT_TRUE(shape_of(text) == want) << row.name << " language " << k << ": \"" << utf8(row.entry->text[k]) << "\"";
      for (std::u16string_view unit : unit_labels(english)) {
        EXPECT_NE(text.find(unit), std::u16string_view::npos) << row.name << " language " << k << " lacks a unit label";
      }
    }
  }
}

TEST(CatalogTable, TranslationsAreNotLeftInEnglishAcrossTheBoard) {
  // A text may stay English in some languages (technical labels, "Ok");
  // a translated entry whose five texts all equal the English one, while
  // the English has words, is most likely a forgotten translation.
  int untranslated = 0;
  for (const auto& row : catalog_listing) {
    if (row.same) continue;
    const std::u16string_view english = row.entry->text[kLangEnglish];
    bool all_same = true;
    for (uint32_t k = 1; k < kLanguageCount; ++k) all_same = all_same && english == row.entry->text[k];
    bool has_word = false;
    for (size_t i = 0; i + 3 < english.size() && !has_word; ++i) {
      has_word = english[i] >= u'a' && english[i] <= u'z' && english[i + 1] >= u'a' && english[i + 1] <= u'z' &&
                 english[i + 2] >= u'a' && english[i + 2] <= u'z' && english[i + 3] >= u'a' && english[i + 3] <= u'z';
    }
    if (all_same && has_word) {
      ++untranslated;
      ADD_FAILURE() << row.name << " reads \"" << utf8(row.entry->text[kLangEnglish]) << "\" in every language";
    }
  }
  EXPECT_EQ(untranslated, 0);
}

}  // namespace

}  // namespace catalog_table_test
