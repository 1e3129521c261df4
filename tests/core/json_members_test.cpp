// Typed member getters, member iteration and the list setters of JSON
// documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_members.h"
#include "support/test_support.h"
#include "tests/core/container_test_util.h"

namespace json_members_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }

// EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a failed parse the test goes on with whatever doc holds.
JsonValue parse(std::u16string_view text) {
  JsonValue doc;
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(doc, w(text), pos));
  return doc;
}

// Appends a member with a raw value text (also one that does not parse).
void add_raw_member(JsonValue& doc, std::u16string_view name, std::u16string_view value) {
  // Names and raw value texts are parallel arrays in which index i of both makes up one member, so
  // the two appends belong together. Nothing is parsed here, which lets a test store a broken
  // value.
  doc.names.append(w(name));
  doc.values.append(w(value));
}

// Each unit is cut to one byte, so the result equals the file's bytes only while the document is
// ASCII.
std::string bytes_of(const WString& text) {
  std::string out;
  for (char16_t c : text.view()) out += static_cast<char>(c);
  return out;
}

TEST(JsonMembers, GettersPassOverMembersOfAnotherKind) {
  JsonValue doc = parse(u"{\"a\": \"text\", \"a\": 5, \"b\": true}");
  uint64_t it = 0;
  double number = 0;
  ASSERT_TRUE(get_json_member_number(doc, w(u"a"), number, it));
  EXPECT_EQ(number, 5);
  // The iterator is left one past the member found. Member 0 is a text and is skipped, member 1
  // holds the 5, so the next search would start at 2.
  EXPECT_EQ(it, 2u);
  it = 0;
  WString text;
  ASSERT_TRUE(get_json_member_text(doc, w(u"a"), text, it));
  EXPECT_EQ(text.view(), u"text");
  EXPECT_EQ(it, 1u);
  // From there on no further text member "a": nothing stored.
  text = w(u"kept");
  // The search goes on from index 1, where the remaining "a" is a number. Finding nothing must
  // leave the caller's text alone, so a default can be set before the call.
  EXPECT_FALSE(get_json_member_text(doc, w(u"a"), text, it));
  EXPECT_EQ(text.view(), u"kept");
  uint8_t flag = 0;
  it = 0;
  ASSERT_TRUE(get_json_member_bool(doc, w(u"b"), flag, it));
  EXPECT_EQ(flag, 1);
  // These variants take no iterator and search from the first member, whatever an earlier search
  // has reached.
  ASSERT_TRUE(get_json_member_number_from_start(doc, w(u"a"), number));
  ASSERT_TRUE(get_json_member_text_from_start(doc, w(u"a"), text));
  EXPECT_FALSE(get_json_member_number_from_start(doc, w(u"c"), number));
}

TEST(JsonMembers, ListAndObjectGetters) {
  JsonValue doc = parse(
      u"{\"n\": [1, 2.5], \"s\": [\"x\", \"y\"], \"f\": [true, false], \"e\": [], "
      u"\"o\": {\"k\": 3}}");
  uint64_t it = 0;
  // The stale 9 shows that the getter replaces the list and does not append to it.
  DoubleArray numbers = make_array<double>({9});
  ASSERT_TRUE(get_json_member_number_list(doc, w(u"n"), numbers, it));
  EXPECT_EQ(values_of(numbers), (std::vector<double>{1, 2.5}));
  it = 0;
  WStringArray strings;
  ASSERT_TRUE(get_json_member_text_list(doc, w(u"s"), strings, it));
  ASSERT_EQ(strings.count, 2u);
  EXPECT_EQ(strings.data[1].view(), u"y");
  it = 0;
  ByteArray flags;
  ASSERT_TRUE(get_json_member_byte_list(doc, w(u"f"), flags, it));
  EXPECT_EQ(values_of(flags), (std::vector<uint8_t>{1, 0}));
  // "[]" reads as null: neither a number list nor a text list.
  it = 0;
  EXPECT_FALSE(get_json_member_number_list(doc, w(u"e"), numbers, it));
  it = 0;
  EXPECT_FALSE(get_json_member_text_list(doc, w(u"e"), strings, it));
  // The failed read of "e" above must not clear the two numbers already stored.
  EXPECT_EQ(numbers.count, 2u);
  it = 0;
  JsonValue object;
  ASSERT_TRUE(get_json_member_object(doc, w(u"o"), object, it));
  double k = 0;
  ASSERT_TRUE(get_json_member_number_from_start(object, w(u"k"), k));
  EXPECT_EQ(k, 3);
  // The object read out brings its own number format, ".15", although the JSON text says nothing
  // about one.
  EXPECT_EQ(object.number_spec.view(), u".15");
}

TEST(JsonMembers, AMemberThatDoesNotParseEndsTheSearch) {
  JsonValue doc;
  add_raw_member(doc, u"a", u"{bad");
  add_raw_member(doc, u"a", u"4");
  uint64_t it = 0;
  double number = 0;
  // Member 0 has the right name but no valid value. The search stops there instead of going on to
  // the usable 4 in member 1, and the iterator stays at 0, on the member that failed.
  EXPECT_FALSE(get_json_member_number(doc, w(u"a"), number, it));
  EXPECT_EQ(it, 0u);
  // Starting behind the broken member is how a caller gets past it.
  it = 1;
  ASSERT_TRUE(get_json_member_number(doc, w(u"a"), number, it));
  EXPECT_EQ(number, 4);
}

TEST(JsonMembers, NextMemberVisitsMembersInStoredOrder) {
  JsonValue doc = parse(u"{\"x/y\": 1, \"b\": \"t\", \"c\": [true]}");
  WString name;
  JsonItem item;
  uint64_t it = 0;
  std::vector<std::u16string> names;
  std::vector<JsonKind> kinds;
  // The call that finds no further member returns false and also resets the item, so the kinds
  // must be collected inside the loop.
  while (doc.next_member(name, item, it)) {
    names.emplace_back(name.view());
    kinds.push_back(item.kind);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"x\\/y", u"b", u"c"}));  // the stored, escaped name
  EXPECT_EQ(kinds, (std::vector<JsonKind>{JsonKind::kNumber, JsonKind::kString, JsonKind::kBooleanList}));
  EXPECT_EQ(it, 3u);
  EXPECT_EQ(item.kind, JsonKind::kNull);  // the last payload is freed

  JsonValue bad;
  add_raw_member(bad, u"q", u"tru");
  it = 0;
  EXPECT_FALSE(bad.next_member(name, item, it));
  // The return value false alone does not tell a broken value from the end of the document. The
  // iterator does: here it stays on member 0, while after a full pass it equals the member count,
  // 3 above.
  EXPECT_EQ(it, 0u);
}

TEST(JsonMembers, ListSettersWriteTheProgramsLayout) {
  JsonValue doc;
  ASSERT_TRUE(write_number_array_text(doc, w(u"ids"), make_array<int64_t>({7})));
  ASSERT_TRUE(write_number_array_text(doc, w(u"none"), Int64Array()));
  ASSERT_TRUE(write_number_array_text(doc, w(u"ids"), make_array<int64_t>({1, 2})));  // replaced in place
  ASSERT_TRUE(write_number_array_text(doc, w(u"big"), make_array<int64_t>({-1})));
  // The last argument chooses between adding and replacing. With false, the second call adds
  // another member "flags" although one exists, so the document ends up with five members: ids,
  // none, big and flags twice.
  ASSERT_TRUE(set_json_member_byte_list(doc, w(u"flags"), make_array<uint8_t>({1, 0, 5}), false));
  ASSERT_TRUE(set_json_member_byte_list(doc, w(u"flags"), make_array<uint8_t>({0}), false));
  // The whole output is compared byte for byte with the stored file, so a change in spacing or
  // line ends fails too.
  EXPECT_EQ(bytes_of(write_json_value(doc)),
            testsupport::read_file_bytes(testsupport::data_path("json_members/list_setters.json")));

  uint64_t it = 0;
  ByteArray flags;
  ASSERT_TRUE(get_json_member_byte_list(doc, w(u"flags"), flags, it));
  // The getter stops at the first "flags", so the later {0} is not seen. The 5 was stored as true
  // and reads back as 1.
  EXPECT_EQ(values_of(flags), (std::vector<uint8_t>{1, 0, 1}));
  // With true, the first "flags" is overwritten in place. The count stays at five, and a search
  // from the start now finds {0, 0}.
  ASSERT_TRUE(set_json_member_byte_list(doc, w(u"flags"), make_array<uint8_t>({0, 0}), true));
  EXPECT_EQ(doc.names.count, 5u);
  it = 0;
  ASSERT_TRUE(get_json_member_byte_list(doc, w(u"flags"), flags, it));
  EXPECT_EQ(values_of(flags), (std::vector<uint8_t>{0, 0}));
}

}  // namespace

}  // namespace json_members_test
