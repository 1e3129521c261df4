// Saved scene documents are read back by key: the rows of the nodes' record
// tables name their keys through the constants of code/i18n/scene_keys.h,
// never as literals, so a key is spelt once and a misspelt one cannot save
// under a new name unnoticed.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace record_keys_test {

TEST(RecordKeys, TableRowsNameTheirKeysByConstant) {
  const std::regex literal_key(R"re(Field::(member<[^>]*>|reach|value)\(\s*u")re");
  std::string places;
  size_t rows = 0;
  for (const testsupport::SourceFile& file : testsupport::source_files("code")) {
    if (file.text.find("Field::") == std::string::npos) continue;
    std::istringstream lines(file.text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.find("Field::") == std::string::npos) continue;
      ++rows;
      if (std::regex_search(line, literal_key)) places += "\n  " + file.path + ":" + std::to_string(number);
    }
  }
  EXPECT_GT(rows, 100u);  // the scan found the tables
  EXPECT_TRUE(places.empty()) << "record keys written as literals:" << places;
}

}  // namespace record_keys_test
