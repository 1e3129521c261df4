// Each node type's number is written once, in code/wxvtkpanel/nodes/node_type_ids.h:
// no other text of the program names a type number of its own, and the
// creator tables (node_creators.h) list their types by those names, so a
// table reads as types and a number cannot drift from its class.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace node_type_ids_test {

namespace {

using Source = testsupport::SourceFile;

const char kIdsHeader[] = "code/wxvtkpanel/nodes/node_type_ids.h";

const std::vector<Source>& program_sources() {
  static const std::vector<Source> sources = testsupport::source_files("code");
  return sources;
}

}  // namespace

TEST(NodeTypeIds, EachNumberHasOneNameInTheHeaderOfIds) {
  const std::regex named(R"re(^constexpr int (k\w*Type) = (\d+);)re");
  std::map<std::string, std::string> names_by_number;
  size_t found = 0;
  for (const Source& s : program_sources()) {
    for (size_t at = s.text.find("constexpr int k"); at != std::string::npos;
         at = s.text.find("constexpr int k", at + 1)) {
      const std::string line = s.text.substr(at, s.text.find('\n', at) - at);
      std::smatch m;
      if (!std::regex_search(line, m, named)) continue;
      const std::string name = m[1], number = m[2];
      if (s.path != kIdsHeader) {
        ADD_FAILURE() << s.path << " names type number " << number << " as " << name << "; " << kIdsHeader
                      << " names each";
        continue;
      }
      ++found;
      EXPECT_TRUE(names_by_number.emplace(number, name).second)
          << "type " << number << " named " << names_by_number[number] << " and " << name;
    }
  }
  EXPECT_GE(found, 80u);  // the scan found the header's names
}

TEST(NodeTypeIds, CreatorTablesListTypesByName) {
  const std::regex list(R"re(inline constexpr int (k\w+)\[\] = \{([^}]*)\})re");
  const std::regex number(R"re(\b\d+\b)re");
  size_t tables = 0;
  for (const Source& s : program_sources()) {
    if (s.text.find("inline constexpr NodeCreator ") == std::string::npos) continue;
    for (std::sregex_iterator m(s.text.begin(), s.text.end(), list), end; m != end; ++m) {
      ++tables;
      const std::string types = (*m)[2];
      EXPECT_FALSE(std::regex_search(types, number)) << s.path << ": " << (*m)[1] << " lists a bare number";
    }
  }
  EXPECT_GE(tables, 40u);  // the scan found the tables
}

}  // namespace node_type_ids_test
