// The extension a save chooser gives a name typed without one: that of the
// one file type its wildcard offers besides "all files".
#include "code/wxvtkpanel/save_file_type.h"

#include <gtest/gtest.h>

#include <string>

namespace save_file_type_test {

namespace {

std::u16string typed_into(const char16_t* wildcard, const char16_t* path) {
  const WString extension = single_file_type_extension(wstring_from_utf16(wildcard));
  return std::u16string(path_with_file_type(wstring_from_utf16(path), extension).view());
}

TEST(SaveFileType, OneFileTypeGivesItsExtensionToANameWithoutOne) {
  struct Case {
    const char16_t* wildcard;
    const char16_t* typed;
    const char16_t* saved;
  };
  const Case cases[] = {
      {u"DATA files (*.data)|*.data|All files (*.*)|*.*", u"/runs/saved_all", u"/runs/saved_all.data"},
      {u"CSV files (*.csv)|*.csv", u"/a.b/table", u"/a.b/table.csv"},
      {u"All files (*.*)|*.*|JSON files (*.json)|*.json", u"job", u"job.json"},
      // A name with a dot of its own stays as typed.
      {u"DATA files (*.data)|*.data", u"/runs/saved.all", u"/runs/saved.all"},
      {u"DATA files (*.data)|*.data", u"/runs/saved.", u"/runs/saved."},
      {u"DATA files (*.data)|*.data", u"/runs/", u"/runs/"},
      // Several types, a pattern of several extensions, only all files.
      {u"PNG (*.png)|*.png|BMP (*.bmp)|*.bmp", u"view", u"view"},
      {u"Images (*.png;*.bmp)|*.png;*.bmp", u"view", u"view"},
      {u"All files (*)|*", u"notes", u"notes"},
      {u"", u"notes", u"notes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_into(c.wildcard, c.typed), std::u16string(c.saved))
        << std::string(c.typed, c.typed + std::u16string(c.typed).size());
  }
}

TEST(SaveFileType, TheChosenTypeGivesItsExtensionToANameWithoutOne) {
  constexpr char16_t kImages[] = u"PNG image (*.png)|*.png|JPEG image (*.jpeg;*.jpg)|*.jpeg;*.jpg|All files (*)|*";
  struct Case {
    const char16_t* wildcard;
    int chosen;
    const char16_t* typed;
    const char16_t* saved;
  };
  const Case cases[] = {
      {kImages, 0, u"/shots/cap1", u"/shots/cap1.png"},
      {kImages, 1, u"/shots/cap1", u"/shots/cap1.jpeg"},
      {kImages, 1, u"/shots/cap1.png", u"/shots/cap1.png"},
      // All files chosen, or a chooser that reports no type: as typed.
      {kImages, 2, u"/shots/cap1", u"/shots/cap1"},
      {kImages, -1, u"/shots/cap1", u"/shots/cap1"},
      {u"XYZ file (*.xyz)|*.xyz|Google Earth (*.kml)|*.kml", 1, u"elec_kml", u"elec_kml.kml"},
      // All files chosen beside one type: that type's.
      {u"All files (*.*)|*.*|JSON files (*.json)|*.json", 0, u"job", u"job.json"},
      // A type without a plain extension adds none.
      {u"Logs (log*)|log*|Text (*.txt)|*.txt", 0, u"notes", u"notes"},
  };
  for (const Case& c : cases) {
    const WString extension = chosen_file_type_extension(wstring_from_utf16(c.wildcard), c.chosen);
    EXPECT_EQ(std::u16string(path_with_file_type(wstring_from_utf16(c.typed), extension).view()),
              std::u16string(c.saved))
        << c.chosen << " " << std::string(c.typed, c.typed + std::u16string(c.typed).size());
  }
}

}  // namespace

}  // namespace save_file_type_test
