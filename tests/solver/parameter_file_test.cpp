/*
 * Checks how JSON settings become typed values, first through the single getters and then through
 * the readers that fill whole request structures. Test text is parsed into a JsonValue, and a
 * getter looks up a key, converts the value and reports success. Numbers, booleans and lists may
 * also be written as text, and both spellings must give the same result. On failure a scalar
 * getter leaves its target as it was, whereas a list getter leaves an empty list. The file tests
 * cover the step before parsing, where differently encoded bytes must become the same text.
 */
#include "solver/parameter_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/command_requests.h"
#include "core/utf8_text.h"
#include "solver/shell_text.h"
#include "solver_test_text.h"
#include "support/test_support.h"
#include "tests/core/container_test_util.h"

namespace parameter_file_test {

namespace {

// Parsing starts at position 0. A parse failure is recorded but does not stop the test, so later
// checks may then run on an incomplete document. The failure message narrows each character to one
// byte, which suits the ASCII texts used here.
JsonValue document(const std::u16string& text) {
  JsonValue doc;
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(doc, wtext(text), pos)) << std::string(text.begin(), text.end());
  return doc;
}


TEST(ParameterFile, BoolTextTakesTheFirstDecidingCharacter) {
  struct Case {
    std::u16string text;
    bool ok, value;
  };
  // The word need not be spelled out: "0.5" is decided by its 0 and "  T" by the T after the
  // blanks. "yes" and the empty text decide nothing and are refused.
  const Case cases[] = {{u"true", true, true},  {u"True", true, true},  {u"1", true, true},
                        {u"false", true, false}, {u"off", true, false}, {u"0.5", true, false},
                        {u"yes", false, false},  {u"", false, false},   {u"  T", true, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a getter that reports success without
    // writing is caught.
    bool v = !c.value;
    EXPECT_EQ(parse_bool_text(wtext(c.text), v), c.ok) << std::string(c.text.begin(), c.text.end());
    if (c.ok) {
      EXPECT_EQ(v, c.value) << std::string(c.text.begin(), c.text.end());
    }
  }
}

TEST(ParameterFile, ScalarGettersTakeTheirKinds) {
  JsonValue doc = document(
      u"{\"b\": true, \"bs\": \"True\", \"bn\": 1, \"u\": 3.9, \"us\": \"7\", \"d\": 1.5, \"ds\": \"2.5e1\","
      u" \"s\": \"a\\/b\", \"n\": null, \"b\": false}");
  bool b = false;
  EXPECT_TRUE(get_bool_parameter(doc, u"b", b));
  EXPECT_TRUE(b) << "the first member of a repeated name counts";
  EXPECT_TRUE(get_bool_parameter(doc, u"bs", b));
  // Reset to false so that the check after the refused number shows that the target was not
  // touched.
  b = false;
  EXPECT_FALSE(get_bool_parameter(doc, u"bn", b)) << "a number is no boolean";
  EXPECT_FALSE(b);
  EXPECT_FALSE(get_bool_parameter(doc, u"missing", b));
  EXPECT_FALSE(get_bool_parameter(doc, u"B", b)) << "names are case-sensitive";

  uint64_t u = 0;
  EXPECT_TRUE(get_uint_parameter(doc, u"u", u));
  // Fractions are cut off, not rounded: 3.9 gives 3.
  EXPECT_EQ(u, 3u);
  EXPECT_TRUE(get_uint_parameter(doc, u"us", u));
  EXPECT_EQ(u, 7u);
  EXPECT_FALSE(get_uint_parameter(doc, u"n", u));

  double d = 0;
  EXPECT_TRUE(get_double_parameter(doc, u"d", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(get_double_parameter(doc, u"ds", d));
  EXPECT_EQ(d, 25.0);
  EXPECT_FALSE(get_double_parameter(doc, u"s", d));

  WString s;
  EXPECT_TRUE(get_string_parameter(doc, u"s", s));
  // The JSON text holds the escape \/, which stands for a plain slash.
  EXPECT_EQ(stext(s), u"a/b");
  EXPECT_FALSE(get_string_parameter(doc, u"d", s));
  EXPECT_EQ(stext(s), u"a/b") << "a failed getter leaves its target";
}

TEST(ParameterFile, UnsignedKeysRefuseNegativeAndHugeNumbers) {
  JsonValue doc = document(
      u"{\"neg\": -1, \"negs\": \"-5\", \"frac\": -0.5, \"huge\": 1e30, \"max\": 1e19,"
      u" \"word\": \"five\"}");
  // Starts at 42 so that the four refusals can be shown to leave the target unchanged.
  uint64_t u = 42;
  EXPECT_FALSE(get_uint_parameter(doc, u"neg", u));
  EXPECT_FALSE(get_uint_parameter(doc, u"negs", u));
  EXPECT_FALSE(get_uint_parameter(doc, u"huge", u));
  EXPECT_FALSE(get_uint_parameter(doc, u"word", u));
  EXPECT_EQ(u, 42u);
  // The sign is judged after the fraction is dropped: -0.5 becomes 0 and is accepted, while -1 is
  // refused.
  EXPECT_TRUE(get_uint_parameter(doc, u"frac", u));
  EXPECT_EQ(u, 0u);
  // 1e19 lies above the signed 64-bit limit of about 9.22e18 but below 2^64, about 1.84e19, so the
  // conversion must not pass through a signed integer.
  EXPECT_TRUE(get_uint_parameter(doc, u"max", u));
  EXPECT_EQ(u, 10000000000000000000u);
}

TEST(ParameterFile, UnsignedListsReadTheSameFromNumbersStringsAndRanges) {
  JsonValue doc = document(
      u"{\"nums\": [1, 2, 3], \"strs\": [\"1\", \"2\", \"3\"], \"range\": \"1:3\", \"neg_item\": \"-2 1:3\","
      u" \"neg_num\": [1, -1], \"bad_str\": [\"1\", \"x\"], \"neg_str\": [\"1\", \"-1\"], \"empty\": [],"
      u" \"huge\": \"1:2000000000\", \"blank\": \" \"}");
  const std::vector<uint64_t> expected = {1, 2, 3};
  // In a range text a negative item is dropped, so "-2 1:3" still gives 1, 2, 3. The same kind of
  // value inside a JSON array makes the whole list fail, as the next loop shows.
  for (std::u16string_view key : {u"nums", u"strs", u"range", u"neg_item"}) {
    DynArray<uint64_t> v;
    ASSERT_TRUE(get_uint_list_parameter(doc, key, v)) << std::string(key.begin(), key.end());
    EXPECT_EQ(values_of(v), expected) << std::string(key.begin(), key.end());
  }
  // One bad element refuses the list and no partial result remains. The range 1:2000000000 is
  // refused too, rather than expanded to two billion entries.
  for (std::u16string_view key : {u"neg_num", u"bad_str", u"neg_str", u"empty", u"huge"}) {
    DynArray<uint64_t> v;
    EXPECT_FALSE(get_uint_list_parameter(doc, key, v)) << std::string(key.begin(), key.end());
    EXPECT_FALSE(v.has_data()) << std::string(key.begin(), key.end());
  }
  DynArray<uint64_t> v;
  // A blank text is a valid empty list, unlike the empty array [] above, which is refused.
  EXPECT_TRUE(get_uint_list_parameter(doc, u"blank", v));
  EXPECT_FALSE(v.has_data());
}

TEST(ParameterFile, SignedListsKeepNegativeValues) {
  JsonValue doc = document(u"{\"range\": \"-2 1\", \"nums\": [-1.5, 2.9], \"strs\": [\"-4\", \"5\"], \"huge\": [1e19]}");
  Int64Array v;
  ASSERT_TRUE(get_int_list_parameter(doc, u"range", v));
  EXPECT_EQ(values_of(v), (std::vector<int64_t>{-2, 1}));
  ASSERT_TRUE(get_int_list_parameter(doc, u"nums", v));
  // Fractions are cut toward zero on both sides: -1.5 gives -1 and 2.9 gives 2.
  EXPECT_EQ(values_of(v), (std::vector<int64_t>{-1, 2}));
  ASSERT_TRUE(get_int_list_parameter(doc, u"strs", v));
  EXPECT_EQ(values_of(v), (std::vector<int64_t>{-4, 5}));
  // 1e19 does not fit a signed 64-bit value, although the unsigned getter accepts it.
  EXPECT_FALSE(get_int_list_parameter(doc, u"huge", v));
}

TEST(ParameterFile, BoolListsFromBooleansOrTexts) {
  JsonValue doc = document(u"{\"b\": [true, false], \"s\": [\"T\", \"off\"], \"bad\": [\"T\", \"yes\"], \"e\": []}");
  ByteArray v;
  ASSERT_TRUE(get_bool_list_parameter(doc, u"b", v));
  EXPECT_EQ(values_of(v), (std::vector<uint8_t>{1, 0}));
  ASSERT_TRUE(get_bool_list_parameter(doc, u"s", v));
  EXPECT_EQ(values_of(v), (std::vector<uint8_t>{1, 0}));
  EXPECT_FALSE(get_bool_list_parameter(doc, u"bad", v));
  // v held two values from the call before, so this shows that a failed list getter empties its
  // target.
  EXPECT_FALSE(v.has_data());
  EXPECT_FALSE(get_bool_list_parameter(doc, u"e", v)) << "an empty array reads as null";
}

TEST(ParameterFile, ByteOrderMarksReadLikePlainText) {
  testsupport::TempDir dir;
  const std::string plain = "{\"A\": \"x\"}\r\n";
  std::string utf16 = "\xff\xfe";
  // Each ASCII character becomes its low byte followed by a zero, matching the little-endian mark
  // FF FE. The braces build a two-byte string; a plain literal would end at the zero.
  for (char c : plain) utf16 += std::string{c, '\0'};
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"plain.json", plain}, {"utf8.json", "\xef\xbb\xbf" + plain}, {"utf16.json", utf16}};
  for (const auto& f : files) {
    testsupport::write_file_bytes(dir.file(f.name), f.bytes);
    WString text;
    ASSERT_TRUE(read_parameter_file(text, wstring_from_utf8(dir.file(f.name)))) << f.name;
    // The mark must be gone from the text, while the trailing CR LF must be kept.
    EXPECT_EQ(stext(text), u"{\"A\": \"x\"}\r\n") << f.name;
  }
  WString text;
  EXPECT_FALSE(read_parameter_file(text, wstring_from_utf8(dir.file("missing.json"))));
  JsonValue doc;
  EXPECT_FALSE(load_parameter_document(doc, wstring_from_utf8(dir.file("missing.json"))));
  testsupport::write_file_bytes(dir.file("list.json"), "[1]");
  // "[1]" is valid JSON, but a parameter document needs an object at its root.
  EXPECT_FALSE(load_parameter_document(doc, wstring_from_utf8(dir.file("list.json"))));
}

TEST(CommandRequests, SequenceParametersFromEveryKey) {
  JsonValue doc = document(
      u"{\"ArrayType_PP\": true, \"ArrayType_PD\": false, \"ArrayType_DD\": \"t\", \"ArrayType_EqDD\": false,"
      u" \"ArrayType_Wn\": false, \"ArrayType_Ws\": true, \"ArrayType_Gr\": false, \"ArrayPar_A\": \"1:3 -2\","
      u" \"ArrayPar_N\": \"-1 2:4:8\", \"ArrayPar_TXIncr\": 2, \"ModeDir_Hor\": true, \"ModeDir_Vert\": false,"
      u" \"ModeDir_Diag1\": false, \"ModeDir_Diag2\": true, \"ModeCable_TX_CC\": true, \"ModeCable_TX_XC\": false,"
      u" \"ModeCable_RX_CC\": false, \"ModeCable_RX_XC\": true, \"ModeCable_TXs\": [true, false, true],"
      u" \"ModeCable_RXs\": [\"0\", \"1\", \"1\"], \"ModeCable_OptimElName\": true, \"Filter_Kmin\": -1,"
      u" \"Filter_Kmax\": \"5000\", \"CreateReciprocals\": true}");
  SequenceParameters p;
  ASSERT_TRUE(read_sequence_parameters(doc, p));
  EXPECT_TRUE(p.ArrayType_PP && !p.ArrayType_PD && p.ArrayType_DD && p.ArrayType_Ws && !p.ArrayType_Gr);
  // The list is unsigned, so the -2 in "1:3 -2" is dropped.
  EXPECT_EQ(values_of(p.ArrayPar_A), (std::vector<uint64_t>{1, 2, 3}));
  // A three-part range reads start:step:end. "2:4:8" gives 2 and 6, since the next value, 10, is
  // past 8; the signed list keeps its -1.
  EXPECT_EQ(values_of(p.ArrayPar_N), (std::vector<int64_t>{-1, 2, 6}));
  EXPECT_EQ(p.ArrayPar_TXIncr, 2u);
  EXPECT_TRUE(p.ModeDir_Hor && !p.ModeDir_Vert && !p.ModeDir_Diag1 && p.ModeDir_Diag2);
  EXPECT_TRUE(p.ModeCable_TX_CC && !p.ModeCable_TX_XC && !p.ModeCable_RX_CC && p.ModeCable_RX_XC);
  EXPECT_EQ(values_of(p.ModeCable_TXs), (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(values_of(p.ModeCable_RXs), (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_TRUE(p.ModeCable_OptimElName);
  EXPECT_EQ(p.Filter_Kmin, -1.0);
  EXPECT_EQ(p.Filter_Kmax, 5000.0);
  // The JSON value is the boolean true, yet the field is compared as a number and must hold
  // exactly 1.
  EXPECT_EQ(p.CreateReciprocals, 1u);
  // The parameter structure holds list storage that is released by this call; afterwards the lists
  // must report no data.
  destroy_sequence_parameters(p);
  EXPECT_FALSE(p.ArrayPar_A.has_data());
  EXPECT_FALSE(p.ModeCable_RXs.has_data());
}

TEST(CommandRequests, SensitivityOptionalKeysKeepDefaults) {
  JsonValue doc = document(u"{\"Sensitivity_Quad_ID\": [0], \"Sensitivity_Abs\": true, \"Sensitivity_SavePot\": 7}");
  SensitivityOptions o;
  ASSERT_TRUE(read_sensitivity_options(doc, o));
  EXPECT_EQ(values_of(o.Sensitivity_Quad_ID), (std::vector<uint64_t>{0}));
  EXPECT_TRUE(o.Sensitivity_Abs);
  EXPECT_TRUE(o.Sensitivity_UseK);
  EXPECT_FALSE(o.Sensitivity_IgnoreSkip);
  // The value 7 is not a boolean, so this optional key falls back to its default without failing
  // the read.
  EXPECT_FALSE(o.Sensitivity_SavePot);
  JsonValue lacking = document(u"{\"Sensitivity_Quad_ID\": [1]}");
  SensitivityOptions o2;
  // Sensitivity_Abs is missing here and has no default, so the read as a whole fails.
  EXPECT_FALSE(read_sensitivity_options(lacking, o2));
}

TEST(CommandRequests, ImportAndExportNeedEveryKey) {
  JsonValue imp = document(
      u"{\"ConfigFilePath\": \"a.bin\", \"ConfigFileType\": \"bin\", \"ConvTablePath\": \"c.txt\", \"ImportLevel\": \"2\"}");
  ImportRequest r;
  ASSERT_TRUE(read_import_request(imp, r));
  EXPECT_EQ(stext(r.ConfigFilePath), u"a.bin");
  EXPECT_EQ(stext(r.ConvTablePath), u"c.txt");
  EXPECT_EQ(r.ImportLevel, 2u);
  // No key sets value_index, so it must keep its initial 0.
  EXPECT_EQ(r.value_index, 0u);
  JsonValue exp = document(u"{\"OutputFilePath\": \"o.txt\", \"ExportEntity\": \"E\", \"ExportMethod\": \"M\"}");
  ExportRequest e;
  // The three keys present are not enough; one absent required key is reported as failure.
  EXPECT_FALSE(read_export_request(exp, e));
}

}  // namespace

}  // namespace parameter_file_test
