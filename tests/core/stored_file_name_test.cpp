// Names read from stored files: which of them stay inside the folder they
// are joined to.
#include "core/stored_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace stored_file_name_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(StoredNames, OnlyNamesThatStayInTheFolderPass) {
  struct Case {
    std::u16string stored;
    bool bare, inside;
  };
  const Case cases[] = {
      {u"a.sg2", true, true},
      {u"sub/b.txt", false, true},
      {u"sub\\b.txt", false, true},
      {u"../x.sg2", false, false},
      {u"..\\x.sg2", false, false},
      {u"sub/../../x", false, false},
      {u"/etc/passwd", false, false},
      {u"\\etc\\passwd", false, false},
      {u"sub//x", false, false},
      {u"sub/", false, false},
      {u"./a.sg2", false, false},
      {u"..", false, false},
      {u".", false, false},
      {u"", false, false},
      {u" .. ", false, false},   // trimmed off a joined path
      {u"x/..\n", false, false},
      {u"..a", true, true},      // a name that only starts with dots
      {u"a b.sg2", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_bare_file_name(W(c.stored)), c.bare) << narrow(c.stored);
    EXPECT_EQ(is_path_inside_folder(W(c.stored)), c.inside) << narrow(c.stored);
  }
}

}  // namespace

}  // namespace stored_file_name_test
