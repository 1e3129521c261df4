// Converter plug-ins: names, chooser filters, messages, and loading real
// shared libraries built for the tests (converting, failing, without the
// entry point) beside a file that is no library.
#include "code/home/converter_plugins_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/utf8_text.h"
#include "support/test_support.h"

namespace converter_plugins_logic_test {

namespace {

namespace fs = std::filesystem;
// Literals in these tests are UTF-16 already, while paths from std::filesystem come as UTF-8 bytes
// and go through wpath, which decodes them.
WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }

// The two functions are independent: one checks prefix and suffix exactly, the other cuts by
// count, 10 units in front and 3 behind. "Converter_X.so.1" has 16 units, so units 10 to 12
// remain, "X.s". "Converter_.so" has exactly 13 and gives an empty name yet still counts as a
// plug-in, and "Short.so" with 8 is too short to cut and also gives an empty name.
TEST(ConverterNames, BetweenPrefixAndSuffix) {
  struct Case {
    std::u16string_view file;
    bool plugin;
    std::u16string_view name;
  };
  const Case cases[] = {
      {u"Converter_Lippmann.so", true, u"Lippmann"},
      {u"Converter_X.so", true, u"X"},
      {u"Converter_.so", true, u""},
      {u"converter_X.so", false, u"X"},  // the name of any text is cut the same way
      {u"Converter_X.so.1", false, u"X.s"},
      {u"Converter_X.dll", false, u"X."},
      {u"Short.so", false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_converter_file_name(c.file), c.plugin) << std::string(c.file.begin(), c.file.end());
    EXPECT_EQ(converter_name(w(c.file)).view(), c.name) << std::string(c.file.begin(), c.file.end());
  }
}

// The order of the filter entries does not follow the name: "mpt_lippmann_ares" still lists
// Lippmann, MPT, ARES, with "All files" closing the list.
TEST(ConverterFilters, SearchWordsInAnyCaseInFixedOrder) {
  struct Case {
    std::u16string_view name, filter;
  };
  const Case cases[] = {
      {u"LIPPMANN_4point", u"Lippmann files (*.tx0)|*.tx0|All files (*.*)|*.*"},
      {u"Plain", u"All files (*.*)|*.*"},
      {u"AresMpt", u"MPT files (*.data)|*.data|ARES files (*.3dm)|*.3dm|All files (*.*)|*.*"},
      {u"mpt_lippmann_ares",
       u"Lippmann files (*.tx0)|*.tx0|MPT files (*.data)|*.data|ARES files (*.3dm)|*.3dm|All files (*.*)|*.*"},
  };
  for (const Case& c : cases) EXPECT_EQ(converter_file_filter(w(c.name)).view(), c.filter);
}

TEST(ConverterMessages, UpToTheFirstNulOrNineHundredNinetyNineUnits) {
  // The constant counts bytes and a char16_t takes two, hence the half. Zero-filling makes the
  // buffer an empty message and also ends "ok" after its second unit.
  char16_t buffer[kConverterBufferBytes / 2] = {};
  EXPECT_EQ(converter_message(buffer).view(), u"");
  buffer[0] = u'o';
  buffer[1] = u'k';
  EXPECT_EQ(converter_message(buffer).view(), u"ok");
  // No terminator is left anywhere in the buffer, so the length has to come from the cap and not
  // from a NUL.
  for (char16_t& c : buffer) c = u'x';
  EXPECT_EQ(converter_message(buffer).length(), kConverterMessageUnits);
  // An empty message still leaves the blank line after the file name.
  EXPECT_EQ(converter_failure_text(w(u"Mpt"), w(u"/data/run 1.data"), WString()).view(),
            u"Mpt\r\nFile: run 1.data\r\n\r\n");
  // The path is cut at backslashes as well as slashes, whatever the platform.
  EXPECT_EQ(converter_failure_text(w(u"Mpt"), w(u"C:\\a\\b.tx0"), w(u"bad")).view(), u"Mpt\r\nFile: b.tx0\r\n\r\nbad");
}

// A program folder holding the test plug-ins under converter names.
struct PluginFolder {
  testsupport::TempDir dir;
  // Ends in a slash so that callers can append a bare file name.
  std::string folder() const { return dir.path().string() + "/"; }
  // Copying lets one built library appear under several names. copy_file throws when the target
  // exists, so a name can be added once per folder.
  void add(const std::string& kind, const std::string& name) const {
    fs::copy_file(std::string(BRELITH_TEST_PLUGIN_DIR) + "/test_converter_" + kind + ".so", folder() + name);
  }
};

// Listing goes by name and file kind, and usable_converters then tries what was listed. Six
// entries are made: Other.so lacks the prefix and Converter_Folder.so is a directory, which leaves
// 4; the text file and the library without the entry point then drop out, which leaves 2.
TEST(ConverterLoading, OnlyLibrariesWithTheEntryPointAreUsable) {
  PluginFolder f;
  f.add("converts", "Converter_Good.so");
  f.add("fails", "Converter_Bad.so");
  f.add("no_entry", "Converter_NoEntry.so");
  testsupport::write_file_bytes(f.folder() + "Converter_Text.so", "not a library");
  f.add("converts", "Other.so");
  fs::create_directory(f.folder() + "Converter_Folder.so");
  const WStringArray listed = list_converter_files(wpath(f.folder()));
  EXPECT_EQ(listed.count, 4u);
  const WStringArray usable = usable_converters(listed);
  std::vector<std::u16string> names;
  for (uint64_t i = 0; i < usable.count; ++i) names.emplace_back(usable.data[i].view());
  // Directory order is unspecified, so the names are sorted before they are compared by position.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], std::u16string(wpath(f.folder() + "Converter_Bad.so").view()));
  EXPECT_EQ(names[1], std::u16string(wpath(f.folder() + "Converter_Good.so").view()));
  // Plug-ins load by absolute path only.
  EXPECT_EQ(list_converter_files(w(u"relative/")).count, 0u);
  ConverterLibrary library;
  EXPECT_FALSE(library.load(w(u"Converter_Good.so")));
}

TEST(ConverterLoading, ConvertsOrReportsTheConvertersMessage) {
  PluginFolder f;
  f.add("converts", "Converter_Good.so");
  f.add("fails", "Converter_Bad.so");
  testsupport::write_file_bytes(f.folder() + "in.tx0", "raw");
  WString message;
  ConverterLibrary good, bad;
  ASSERT_TRUE(good.load(wpath(f.folder() + "Converter_Good.so")));
  // The converted copy lands beside the input, under the input's name with ".converted" added.
  EXPECT_TRUE(good.convert(wpath(f.folder() + "in.tx0"), message));
  EXPECT_EQ(testsupport::read_file_bytes(f.folder() + "in.tx0.converted"), "converted\n");
  ASSERT_TRUE(bad.load(wpath(f.folder() + "Converter_Bad.so")));
  EXPECT_FALSE(bad.convert(wpath(f.folder() + "in.tx0"), message));
  EXPECT_EQ(std::u16string(message.view()), u"Unknown format: " + std::u16string(wpath(f.folder() + "in.tx0").view()));
  // This file is not created; the failing plug-in answers its name with a message that reaches the
  // cap, so the length shows the cut.
  EXPECT_FALSE(bad.convert(wpath(f.folder() + "long.tx0"), message));
  EXPECT_EQ(message.length(), kConverterMessageUnits);
}

}  // namespace

}  // namespace converter_plugins_logic_test
