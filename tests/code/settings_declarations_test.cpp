// Every setting of the program settings document is declared once
// (code/wxvtkpanel/setting.h): no two declarations share a key or a name,
// and no other text of the program spells a declared key, so a key's kind
// and default cannot be written a second time beside a reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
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
};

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
  const std::regex declared(R"re(inline constexpr ProgramSetting<\w+> (\w+)\{(?:u"([^"]*)"|(\w+)))re");
  for (const Source& s : program_sources()) {
    for (const std::string& line : lines_with(s.text, "inline constexpr ProgramSetting<")) {
      std::smatch m;
      if (!std::regex_search(line, m, declared)) continue;
      out.push_back({m[1], m[2].matched ? std::string(m[2]) : constants[m[3]], s.path});
    }
  }
  return out;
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
