/*
 * Checks how bytes become wide text, first for single strings and then for files. Valid UTF-8 is
 * decoded; the invalid samples come out as one character per byte. The string test sends each
 * sample through a decoder for narrow bytes, one for bytes already widened to characters, and the
 * validity check. The file test writes samples to a temporary folder and reads them through both
 * the line reader and the whole-file loader.
 */
#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_file.h"
#include "core/text_file_load.h"
#include "support/test_support.h"

namespace utf8_text_test {

namespace {

using testsupport::TempDir;

std::u16string text_of(const WString& s) { return std::u16string(s.view()); }

// Every byte of a narrow text as one character, as a file read byte by byte gives it.
std::u16string byte_chars(const std::string& bytes) {
  std::u16string out;
  // The unsigned loop variable keeps byte 0xE9 at 0x00E9; a signed char would be extended to
  // 0xFFE9.
  for (unsigned char b : bytes) out += static_cast<char16_t>(b);
  return out;
}

TEST(Utf8Text, DecodesSequencesAndKeepsStrayBytesAsThemselves) {
  struct Case {
    std::string bytes;
    std::u16string text;
    bool valid;
  };
  // In the valid rows E2 82 AC joins to U+20AC, and the four-byte sequence becomes the surrogate
  // pair D83D DE00. C0 AF would spell the slash in two bytes and ED A0 80 would be U+D800; UTF-8
  // forbids both, so their bytes stay separate characters.
  const std::vector<Case> cases = {
      {"plain", u"plain", true},
      {"caf\xc3\xa9 \xe2\x82\xac", u"caf\u00e9 \u20ac", true},
      {"\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82", u"\u043f\u0440\u043e\u0435\u043a\u0442", true},
      {"\xf0\x9f\x98\x80", u"\U0001F600", true},
      {"a\xe9z", u"a\u00e9z", false},                // Latin-1
      {"\xc3", u"\u00c3", false},                    // cut short
      {"\xc0\xaf", u"\u00c0\u00af", false},          // overlong
      {"\xed\xa0\x80", u"\u00ed\u00a0\u0080", false},  // a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(wstring_from_utf8(c.bytes)), c.text) << c.bytes;
    EXPECT_EQ(text_of(wstring_from_utf8_bytes(byte_chars(c.bytes))), c.text) << c.bytes;
    EXPECT_EQ(bytes_are_utf8(byte_chars(c.bytes)), c.valid) << c.bytes;
  }
  EXPECT_TRUE(wstring_from_utf8("").is_empty_text());
  EXPECT_FALSE(bytes_are_utf8(u"\u0100")) << "a character above 255 is no byte";
}

// A command file is decoded as a whole: one stray byte anywhere keeps every
// line one character per byte; a UTF-8 mark decodes whatever follows.
TEST(Utf8Text, CommandFilesDecodeWhenValidFollowTheirMarkAndElseStayBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  // In the Latin-1 row C3 A9 on the second line is valid by itself, yet stays two characters
  // because of the E9 on the first. Literals are split before "es" because e is a hex digit and
  // would be drawn into the escape.
  const std::vector<Case> cases = {
      {"UTF-8", "LOAD \"donn\xc3\xa9" "es.data\"\r\nSAVE \"\xd0\xbf.data\"",
       {u"LOAD \"donn\u00e9es.data\"", u"SAVE \"\u043f.data\""}},
      {"Latin-1", "LOAD \"donn\xe9" "es.data\"\nSAVE \"\xc3\xa9\"", {u"LOAD \"donn\u00e9es.data\"", u"SAVE \"\u00c3\u00a9\""}},
      {"UTF-8 mark", "\xEF\xBB\xBFLOAD \"\xc3\xa9\"\n\xe9", {u"LOAD \"\u00e9\"", u"\u00e9"}},
      {"UTF-16 mark", std::string("\xFF\xFE\xe9\x00\x3f\x04", 6), {u"\u00e9\u043f"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    testsupport::write_file_bytes(dir.file("s.txt"), c.bytes);
    const WString path = wstring_from_utf8(dir.file("s.txt"));
    WStringArray lines;
    // Each reader gets its own copy of the path, so the original is still there for the second
    // one.
    ASSERT_TRUE(read_text_file_lines(lines, copy_wstring(path), TextDecoding::kCommandFile)) << c.name;
    ASSERT_EQ(lines.count, c.lines.size()) << c.name;
    for (uint64_t i = 0; i < lines.count; ++i) EXPECT_EQ(text_of(lines.data[i]), c.lines[i]) << c.name << " " << i;
    WString whole;
    ASSERT_TRUE(load_command_json_file(whole, copy_wstring(path))) << c.name;
    // Only the start is compared, since this text also holds the later lines and the line ends
    // between them.
    EXPECT_EQ(text_of(whole).substr(0, c.lines[0].size()), c.lines[0]) << c.name;
  }
  // Data files keep one character per byte.
  testsupport::write_file_bytes(dir.file("d.txt"), "\xc3\xa9");
  WStringArray lines;
  // Without a decoding argument the reader does not decode, even though C3 A9 is valid UTF-8.
  ASSERT_TRUE(read_text_file_lines(lines, wstring_from_utf8(dir.file("d.txt"))));
  EXPECT_EQ(text_of(lines.data[0]), u"\u00c3\u00a9");
}

}  // namespace

}  // namespace utf8_text_test
