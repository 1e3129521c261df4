// docs/classes.md lists every class that a header of the desktop program
// defines, folder by folder in the order of cmake/folder_order.txt: its
// tables are made here from the headers and must equal the committed file,
// so a class added, renamed, moved or removed without the document fails.
// BRELITH_DOCS_UPDATE=1 writes the tables again (the text above the first
// table is the document's own and stays).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace classes_doc_test {

namespace {

namespace fs = std::filesystem;

// The text the compiler sees of a header, with comments, string and
// character literals and preprocessor lines (with their continuations)
// turned into spaces: a class named there is no definition of the file.
std::string code_only(const std::string& text) {
  std::string out = text;
  const size_t n = text.size();
  size_t i = 0;
  bool line_start = true;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k) {
      if (out[k] != '\n') out[k] = ' ';
    }
  };
  while (i < n) {
    const char c = text[i];
    if (line_start && (c == ' ' || c == '\t')) {
      ++i;
      continue;
    }
    if (line_start && c == '#') {
      size_t end = i;
      while (end < n && (text[end] != '\n' || (end > 0 && text[end - 1] == '\\'))) ++end;
      blank(i, end);
      i = end;
      continue;
    }
    line_start = c == '\n';
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      blank(i, end == std::string::npos ? n : end);
      i = end == std::string::npos ? n : end;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? n : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
      const size_t open = text.find('(', i + 2);
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
      const size_t stop = end == std::string::npos ? n : end + close.size();
      blank(i, stop);
      i = stop;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      size_t k = i + 1;
      while (k < n && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
      blank(i, k + 1);
      i = k + 1;
    } else {
      ++i;
    }
  }
  return out;
}

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The classes a header defines: `class Name [final] [: bases] {`, neither
// a declaration (`class Name;`, `friend class Name;`), a template's
// parameter (`template <class T>`), a type named in passing (`class Name*`)
// nor an `enum class`.
std::vector<std::string> defined_classes(const std::string& header_text) {
  const std::string code = code_only(header_text);
  std::vector<std::string> names;
  const size_t n = code.size();
  for (size_t at = code.find("class"); at != std::string::npos; at = code.find("class", at + 5)) {
    if ((at > 0 && is_word(code[at - 1])) || (at + 5 < n && is_word(code[at + 5]))) continue;
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
    if (before >= 4 && code.compare(before - 4, 4, "enum") == 0) continue;
    size_t i = at + 5;
    while (i < n && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    const size_t name_begin = i;
    while (i < n && is_word(code[i])) ++i;
    if (i == name_begin) continue;
    const std::string name = code.substr(name_begin, i - name_begin);
    while (i < n && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    if (code.compare(i, 5, "final") == 0 && !(i + 5 < n && is_word(code[i + 5]))) {
      i += 5;
      while (i < n && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    }
    if (i >= n) continue;
    if (code[i] == '{') {
      names.push_back(name);
    } else if (code[i] == ':' && !(i + 1 < n && code[i + 1] == ':')) {
      const size_t end = code.find_first_of("{;", i);
      if (end != std::string::npos && code[end] == '{') names.push_back(name);
    }
  }
  return names;
}

struct Row {
  bool toolkit = false;  // in a ui/ folder
  std::string file;      // from the root
  std::string name;
  bool operator<(const Row& other) const {
    return std::tie(toolkit, file, name) < std::tie(other.toolkit, other.file, other.name);
  }
};

// The desktop folders of the build's order, bottom to top.
std::vector<std::string> desktop_folders(const fs::path& root) {
  std::vector<std::string> folders;
  std::ifstream in(root / "cmake" / "folder_order.txt");
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string folder = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (folder.rfind("code/", 0) == 0) folders.push_back(folder);
  }
  return folders;
}

// The tables of the document: one section per folder that defines classes,
// its toolkit-free files first, then its ui/ files, each by path, and a
// file's classes by name.
std::string tables(const fs::path& root) {
  std::string text;
  for (const std::string& folder : desktop_folders(root)) {
    std::set<Row> rows;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      const std::string file = entry.path().lexically_relative(root).generic_string();
      const bool toolkit = ("/" + file).find("/ui/") != std::string::npos;
      for (const std::string& name : defined_classes(testsupport::read_file_bytes(entry.path().string()))) {
        rows.insert({toolkit, file, name});
      }
    }
    if (rows.empty()) continue;
    text += "## " + folder + "/\n\n| Class | File |\n|---|---|\n";
    for (const Row& row : rows) text += "| `" + row.name + "` | `" + row.file + "` |\n";
    text += "\n";
  }
  if (!text.empty()) text.pop_back();  // one line end closes the file
  return text;
}

TEST(ClassesDoc, ClassDefinitionsAreFoundAndOthersAreNot) {
  const std::string header = R"(#pragma once
#define MAKE(name) \
  class name : public Base {};
// class InComment {};
/* class InBlock {}; */
const char* text = "class InString {";
class Declared;
template <class T>
class Templated : public Base<T> {};
class Plain {
  friend class Friend;
  class Nested final {};
};
enum class Colour { kRed };
class Derived final
    : public Base,
      public Other {
};
class Base::Qualified;
void f(class Passing* p);
)";
  EXPECT_EQ(defined_classes(header), (std::vector<std::string>{"Templated", "Plain", "Nested", "Derived"}));
}

TEST(ClassesDoc, ListsEveryClassOfTheHeaders) {
  const fs::path root = testsupport::source_root();
  const fs::path doc = root / "docs" / "classes.md";
  const std::string committed = testsupport::read_file_bytes(doc.string());
  const size_t first_table = committed.find("\n## ");
  ASSERT_NE(first_table, std::string::npos) << doc << " has no table";
  const std::string made = committed.substr(0, first_table + 1) + tables(root);
  const testsupport::MadeDocument check = testsupport::check_made_document(doc.string(), committed, made);
  if (check.written) GTEST_SKIP() << "wrote " << doc;
  // The rows that differ, not the whole document twice.
  EXPECT_TRUE(check.equal) << check.differences
                           << "BRELITH_DOCS_UPDATE=1 build/native/bin/code_tests --gtest_filter='ClassesDoc.*' "
                              "writes the document again";
}

}  // namespace

}  // namespace classes_doc_test
