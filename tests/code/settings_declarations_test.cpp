// Every setting of the program settings document is declared once
// (code/wxvtkpanel/settings/setting.h): no two declarations share a key or a name,
// and no other text of the program spells a declared key, so a key's kind
// and default cannot be written a second time beside a reader. Each names
// its owner, and docs/settings.md lists them by owner from here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/test_support.h"

namespace settings_declarations_test {

namespace {


using Source = testsupport::SourceFile;

const std::vector<Source>& program_sources() {
  static const std::vector<Source> sources = testsupport::source_files("code");
  return sources;
}

// The lines of text that hold part (the regular expressions run on those only).
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    const size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t end = text.find('\n', at);
    out.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    at = end;
  }
  return out;
}

struct Declaration {
  std::string name;
  std::string key;
  std::string where;
  std::string kind;      // the template argument
  std::string owner;
  std::string fallback;  // as written; empty: the kind's default
};

std::string folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const char kDeclarationStart[] = "inline constexpr ProgramSetting<";

// Declarations name their key as a literal or as a char16_t constant.
std::vector<Declaration> declarations() {
  std::map<std::string, std::string> constants;
  const std::regex constant(R"re(inline constexpr char16_t (\w+)\[\] = u"([^"]*)")re");
  for (const Source& s : program_sources()) {
    for (const std::string& line : lines_with(s.text, "inline constexpr char16_t")) {
      std::smatch m;
      if (std::regex_search(line, m, constant)) constants[m[1]] = m[2];
    }
  }
  std::vector<Declaration> out;
  const std::regex declared(
      R"re(inline constexpr ProgramSetting<(\w+)> (\w+)\{(?:u"([^"]*)"|(\w+)), u"([^"]*)"(?:, ([^}]*))?\};)re");
  for (const Source& s : program_sources()) {
    for (const std::string& line : lines_with(s.text, kDeclarationStart)) {
      std::smatch m;
      if (!std::regex_search(line, m, declared)) continue;
      out.push_back({m[2], m[3].matched ? std::string(m[3]) : constants[m[4]], s.path, m[1], m[5], m[6]});
    }
  }
  return out;
}

size_t declaration_lines() {
  size_t n = 0;
  for (const Source& s : program_sources()) n += lines_with(s.text, kDeclarationStart).size();
  return n;
}

std::string kind_text(const std::string& kind) {
  if (kind == "bool") return "true or false";
  if (kind == "double") return "number";
  if (kind == "WString") return "text";
  if (kind == "WStringArray") return "list of texts";
  if (kind == "DoubleArray") return "list of numbers";
  return kind;
}

// The document's tables: one section per owner, its settings by key (both
// in alphabetical order, case aside).
std::string settings_tables(std::vector<Declaration> all) {
  std::sort(all.begin(), all.end(), [](const Declaration& a, const Declaration& b) {
    return std::tuple(folded(a.owner), folded(a.key)) < std::tuple(folded(b.owner), folded(b.key));
  });
  std::string text;
  for (size_t i = 0; i < all.size(); ++i) {
    const Declaration& d = all[i];
    if (i == 0 || d.owner != all[i - 1].owner) {
      text += (i == 0 ? "## " : "\n## ") + d.owner + "\n\n| Key | Kind | Default | Declared in |\n|---|---|---|---|\n";
    }
    const std::string fallback = d.fallback.empty() ? (d.kind == "WString" ? "empty" : "empty list") : d.fallback;
    text += "| `" + d.key + "` | " + kind_text(d.kind) + " | " + fallback + " | `" + d.where + "` |\n";
  }
  return text;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

TEST(SettingsDeclarations, EachKeyAndNameDeclaredOnce) {
  const std::vector<Declaration> all = declarations();
  ASSERT_GE(all.size(), 20u);  // the scan found the declarations
  std::map<std::string, std::string> keys, names;
  for (const Declaration& d : all) {
    EXPECT_FALSE(d.key.empty()) << d.name << " in " << d.where << ": key not found";
    EXPECT_TRUE(keys.emplace(d.key, d.where).second) << d.key << " declared in " << keys[d.key] << " and " << d.where;
    EXPECT_TRUE(names.emplace(d.name, d.where).second) << d.name << " declared twice";
  }
}

// The owner stands in the declaration itself: a line of the tree that
// declares a setting but does not read as key, owner and default fails.
TEST(SettingsDeclarations, EachDeclarationNamesItsOwner) {
  const std::vector<Declaration> all = declarations();
  EXPECT_EQ(all.size(), declaration_lines()) << "a declaration does not read as {key, u\"owner\"[, default]};";
  for (const Declaration& d : all) EXPECT_FALSE(d.owner.empty()) << d.name << " in " << d.where << " has no owner";
}

TEST(SettingsDeclarations, DocumentListsTheSettingsByOwner) {
  const std::string doc = (testsupport::source_root() / "docs" / "settings.md").string();
  const std::string committed = testsupport::read_file_bytes(doc);
  const size_t first_table = committed.find("\n## ");
  ASSERT_NE(first_table, std::string::npos) << doc << " has no table";
  const std::string made = committed.substr(0, first_table + 1) + settings_tables(declarations());
  const testsupport::MadeDocument check = testsupport::check_made_document(doc, committed, made);
  if (check.written) GTEST_SKIP() << "wrote " << doc;
  EXPECT_TRUE(check.equal) << check.differences
                           << "BRELITH_DOCS_UPDATE=1 build/native/bin/code_tests "
                              "--gtest_filter='SettingsDeclarations.*' writes the document again";
}

TEST(SettingsDeclarations, NoOtherTextSpellsADeclaredKey) {
  for (const Declaration& d : declarations()) {
    const std::string literal = "u\"" + d.key + "\"";
    size_t uses = 0;
    std::string places;
    for (const Source& s : program_sources()) {
      const size_t n = count_of(s.text, literal);
      if (n == 0) continue;
      uses += n;
      places += " " + s.path;
    }
    EXPECT_EQ(uses, 1u) << d.key << " spelt in" << places;
  }
}

}  // namespace settings_declarations_test
