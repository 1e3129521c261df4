/*
 * Builds, reads and writes JSON documents and compares the results byte for byte, so the layout
 * with its CRLF line ends and the fifteen-digit numbers are pinned down here. Data goes from the
 * set_json_member_* setters or from parse_json_document into the parallel names and values arrays
 * of a JsonValue, and from there through write_json_value into text or through find_json_member
 * into a typed JsonItem. Tests that make allocations fail share the switch behind alloc_fail_nth
 * and alloc_fail_next, which must go back to 0 before other code runs.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/json_members.h"
#include "core/text_file.h"
#include "support/test_support.h"

namespace json_test {

namespace {

using testsupport::data_path;
using testsupport::read_file_bytes;

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

std::string bytes_of(const WString& text) {
  std::string out;
  for (char16_t c : text.view()) out.push_back(static_cast<char>(c));
  return out;
}

// The loop variable is unsigned so that a byte such as 0xE9 widens to 0x00E9. A signed char would
// be sign-extended to 0xFFE9 and bytes_of could no longer show the difference.
WString from_bytes(const std::string& bytes) {
  std::u16string u;
  for (unsigned char c : bytes) u.push_back(c);
  return W(u);
}

// The document text after it went through the program's own file writer.
std::string saved_bytes(const WString& text) {
  // The directory object has to live until the file is read; the return value is built before the
  // local is destroyed.
  testsupport::TempDir dir;
  const std::string path = dir.file("doc.json");
  // EXPECT is used in the helpers because gtest's ASSERT macros return without a value and do not
  // compile in a function that returns one.
  EXPECT_TRUE(write_text_file(copy_wstring(text), wstring_from_narrow(path.c_str())));
  return read_file_bytes(path);
}

// Clearing the members and the position first lets a test parse several texts into the same
// JsonValue without the earlier members being counted again.
bool parse(const std::u16string& text, JsonValue& into, uint64_t& pos) {
  JsonValue::init_text_buffers(into);
  pos = 0;
  return parse_json_document(into, W(text), pos);
}

TEST(JsonWrite, EveryMemberKindInTheProgramsLayout) {
  JsonValue child;
  set_json_member_integer(child, W(u"k"), 1);
  JsonValue inner;
  set_json_member_text(inner, W(u"deep"), W(u"yes"));
  set_json_member_object(child, W(u"Inner"), inner);

  JsonValue doc;
  set_json_member_text(doc, W(u"Name"), W(u"a\"b/c\td"));
  set_json_member_integer(doc, W(u"Count"), 42);
  // The last argument chooses between replacing a member of the same name (true) and appending a
  // further one (false). The three numbers test the fifteen-digit format: 0.1 has no exact binary
  // form, 1e20 has 21 digits, and a third never ends.
  set_json_member_number(doc, W(u"Scale"), 0.1, false);
  set_json_member_number(doc, W(u"Big"), 1e20, false);
  set_json_member_number(doc, W(u"Third"), 1.0 / 3, false);
  set_json_member_bool(doc, W(u"On"), 1, false);
  set_json_member_null(doc, W(u"Nothing"));
  set_json_member_number_list(doc, W(u"Values"), make_array<double>({1.5, 2}), false);
  WStringArray words;
  // The array needs its two elements before the lines below index into it, hence the assertion
  // that stops the test.
  ASSERT_TRUE(words.resize(2));
  words.data[0] = W(u"x");
  words.data[1] = W(u"y z");
  set_json_member_text_list(doc, W(u"Words"), words, false);
  set_json_member_bool_list(doc, W(u"Flags"), make_array<uint8_t>({1, 0}));
  set_json_member_number_list(doc, W(u"Empty"), DoubleArray(), false);
  set_json_member_object(doc, W(u"Child"), child);
  set_json_member_object(doc, W(u"Leaf"), JsonValue());

  // Going through a real file also covers what the file writer does to the text, which a
  // comparison in memory would miss.
  EXPECT_EQ(saved_bytes(write_json_value(doc)), read_file_bytes(data_path("core/json/all_kinds.json")));
}

TEST(JsonWrite, SmallestObjects) {
  // An object without members has no line break inside its braces, unlike the one-member object
  // below.
  EXPECT_EQ(bytes_of(write_json_value(JsonValue())), "{}");
  JsonValue one;
  ASSERT_TRUE(set_json_member_integer(one, W(u"a"), 5));
  EXPECT_EQ(bytes_of(write_json_value(one)), "{\r\n\"a\": 5\r\n}");
  // This is 2^64 - 1, the largest unsigned 64-bit value. Its twenty digits prove that integers do
  // not pass through the fifteen-digit number format.
  ASSERT_TRUE(set_json_member_integer(one, W(u"a"), 18446744073709551615ull));  // replaces
  EXPECT_EQ(bytes_of(write_json_value(one)), "{\r\n\"a\": 18446744073709551615\r\n}");
}

TEST(JsonWrite, NumbersWithoutAJsonTextBecomeNull) {
  JsonValue doc;
  set_json_member_number(doc, W(u"nan"), std::nan(""), false);
  set_json_member_number(doc, W(u"inf"), std::numeric_limits<double>::infinity(), false);
  set_json_member_number_list(doc, W(u"l"), make_array<double>({1, std::nan("")}), false);
  const WString text = write_json_value(doc);
  // List elements stand on their own lines behind a tab, and so does the closing bracket, whereas
  // object members are not indented.
  EXPECT_EQ(bytes_of(text), "{\r\n\"nan\": null,\r\n\"inf\": null,\r\n\"l\": [\r\n\t1,\r\n\tnull\r\n\t]\r\n}");
  // And the document still reads.
  JsonValue back;
  // Reading back matters because the list now mixes a number with null. The reader leaves nulls
  // out of a number list, as ListsOfOneKind shows, so the text is accepted.
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(back, text, pos));
}

TEST(JsonWrite, NumberFormatAndReuse) {
  JsonValue doc;
  set_json_member_number(doc, W(u"x"), 0.1 + 0.2, true);
  // With true as the last argument the setter overwrites the value of x in place, so a single
  // member remains.
  set_json_member_number(doc, W(u"x"), 2.0 / 3, true);  // replaces the first
  EXPECT_EQ(bytes_of(write_json_value(doc)), "{\r\n\"x\": 0.666666666666667\r\n}");
  // A number becomes text at the moment it is set, using the format in force then. That is why x
  // keeps its fifteen digits below while y, set afterwards with three decimals, becomes 0.667.
  JsonValue::set_number_format(doc, W(u".3"), W(u"f"));
  set_json_member_number(doc, W(u"y"), 2.0 / 3, false);
  EXPECT_EQ(bytes_of(write_json_value(doc)), "{\r\n\"x\": 0.666666666666667,\r\n\"y\": 0.667\r\n}");
  // Besides dropping the members this puts the number format back to .15 and g, so a reused
  // document does not carry .3 and f along.
  JsonValue::init_text_buffers(doc);
  EXPECT_EQ(doc.names.count, 0u);
  EXPECT_EQ(doc.number_spec.view(), u".15");
  EXPECT_EQ(doc.number_type.view(), u"g");
}

TEST(JsonWrite, AllocationFailureStoresNothing) {
  JsonValue doc;
  set_json_member_integer(doc, W(u"a"), 1);
  // Built before the failure is armed, so that its own allocation is not the one that fails.
  const WString name = W(u"b");
  // Makes the first, second and later allocations inside the setter fail in turn. Once k exceeds
  // the number the setter needs, the call succeeds and appends another b, so the loop checks that
  // the arrays match and not a fixed count.
  for (int k = 1; k <= 6; ++k) {
    alloc_fail_nth(k);
    set_json_member_number(doc, name, 2, false);
    alloc_fail_nth(0);
    ASSERT_EQ(doc.names.count, doc.values.count) << k;
    // A name paired with a value that has no text would be a half-stored member, which the writer
    // could not turn into JSON.
    for (uint64_t i = 0; i < doc.values.count; ++i) EXPECT_TRUE(doc.values.data[i].has_data()) << k;
  }
  // The answer -1 means no index. Setting the switch back to 0 afterwards keeps an unused failure
  // from reaching a later test.
  alloc_fail_next(1);
  EXPECT_EQ(find_json_member_index(doc, name, false), -1);
  alloc_fail_next(0);
}

TEST(JsonRead, SameNameTwiceFoundInTurn) {
  JsonValue doc;
  set_json_member_number(doc, W(u"v"), 1, false);
  // False appends, so two members named v now exist side by side.
  set_json_member_number(doc, W(u"v"), 2, false);
  ASSERT_EQ(doc.names.count, 2u);
  JsonItem item;
  // start is the index where the search begins, and a hit moves it one past the member found: 0
  // becomes 1, then 2. Passing it back in unchanged is what walks through members of the same
  // name.
  uint64_t start = 0;
  ASSERT_TRUE(find_json_member(doc, W(u"v"), item, start));
  ASSERT_NE(item.number(), nullptr);
  EXPECT_EQ(*item.number(), 1);
  EXPECT_EQ(start, 1u);
  ASSERT_TRUE(find_json_member(doc, W(u"v"), item, start));
  EXPECT_EQ(*item.number(), 2);
  EXPECT_EQ(start, 2u);
  EXPECT_FALSE(find_json_member(doc, W(u"v"), item, start));
  // A failed search also resets the item, so the number 2 from the previous hit cannot be mistaken
  // for a result.
  EXPECT_EQ(item.kind, JsonKind::kNull);
  // Without the reset the search would begin past both members and its failure would say nothing
  // about the name w.
  start = 0;
  EXPECT_FALSE(find_json_member(doc, W(u"w"), item, start));
}

TEST(JsonRead, EscapesRoundTrip) {
  const std::u16string text = u"q\" s/ t\t b\b f\f n\n r\r \\ \u00e9";
  JsonValue doc;
  ASSERT_TRUE(set_json_member_text(doc, W(u"na/me"), W(text)));
  EXPECT_EQ(doc.names.data[0].view(), u"na\\/me");
  EXPECT_EQ(bytes_of(doc.values.data[0]), "\"q\\\" s\\/ t\\t b\\b f\\f n\\n r\\r \\\\ \xE9\"");
  JsonItem item;
  uint64_t start = 0;
  // The caller passes the plain name even though the stored one is na\/me, and the item hands back
  // the unescaped text.
  ASSERT_TRUE(find_json_member(doc, W(u"na/me"), item, start));
  ASSERT_NE(item.string(), nullptr);
  EXPECT_EQ(item.string()->view(), text);

  // Through a whole document and back.
  JsonValue back;
  uint64_t pos = 0;
  // The second pass starts from written text, so the reader has to undo the same escapes that the
  // setter produced.
  ASSERT_TRUE(parse_json_document(back, write_json_value(doc), pos));
  start = 0;
  ASSERT_TRUE(find_json_member(back, W(u"na/me"), item, start));
  EXPECT_EQ(item.string()->view(), text);
}

TEST(JsonRead, ListsOfOneKind) {
  struct Case {
    const char16_t* value;
    bool ok;
    JsonKind kind;
    uint64_t count;
  };
  // The first number, boolean or string fixes the kind and a different one later is refused. Nulls
  // are skipped, so [1, null, 2] counts 2. Objects and inner lists fix no kind, but an inner list
  // must still be valid by itself: [[1], ["x"]] passes and [[1, "x"]] does not. An empty list must
  // be written as [] without a space.
  const Case cases[] = {
      {u"[1, 2, 3]", true, JsonKind::kNumberList, 3},
      {u"[1, \"a\"]", false, JsonKind::kNull, 0},
      {u"[1, null, 2]", true, JsonKind::kNumberList, 2},
      {u"[]", true, JsonKind::kNull, 0},
      {u"[ ]", false, JsonKind::kNull, 0},
      {u"[true,false,true]", true, JsonKind::kBooleanList, 3},
      {u"[\"a\",\"b\"]", true, JsonKind::kStringList, 2},
      {u"[{\"a\":1}, null]", true, JsonKind::kNull, 0},  // no element fixes a kind
      {u"[[1], [\"x\"]]", true, JsonKind::kNull, 0},
      {u"[[1, \"x\"]]", false, JsonKind::kNull, 0},
      {u"[true, 1]", false, JsonKind::kNull, 0},
      {u"[1 2]", false, JsonKind::kNull, 0},
      {u"[1,", false, JsonKind::kNull, 0},
  };
  for (const auto& c : cases) {
    // The added space gives the reader a character after the value, which ScalarValues shows it
    // needs.
    const WString text = concat_wstring(W(c.value), W(u" "));
    uint64_t pos = 0;
    JsonValue context;
    JsonItem item;
    EXPECT_EQ(parse_json_value(context, text, pos, item.payload, item.kind), c.ok) << bytes_of(W(c.value));
    if (!c.ok) continue;
    EXPECT_EQ(item.kind, c.kind);
    // The accessors double as tests of the kind: the count is compared when one yields a list, and
    // rows of kind kNull are checked by kind alone.
    if (item.number_list()) {
      EXPECT_EQ(item.number_list()->count, c.count);
    }
    if (item.boolean_list()) {
      EXPECT_EQ(item.boolean_list()->count, c.count);
    }
    if (item.string_list()) {
      EXPECT_EQ(item.string_list()->count, c.count);
    }
  }
}

TEST(JsonRead, ScalarValues) {
  struct Case {
    const char16_t* value;
    bool ok;
    JsonKind kind;
    double number;
  };
  // The number column serves booleans too, with 1 for true and 0 for false. A value must be
  // followed by at least one more character, so "true" fails and "true " passes. In "12abc" the
  // letter ends the number, whereas "12" reaches the end of the text while digits are still being
  // collected.
  const Case cases[] = {
      {u"-1.5e2 ", true, JsonKind::kNumber, -150},
      {u"12abc", true, JsonKind::kNumber, 12},  // the number ends at the first other character
      {u"true ", true, JsonKind::kBoolean, 1},
      {u"false,", true, JsonKind::kBoolean, 0},
      {u"null}", true, JsonKind::kNull, 0},
      {u"true", false, JsonKind::kNull, 0},     // a character must follow
      {u"nul ", false, JsonKind::kNull, 0},
      {u"tru ", false, JsonKind::kNull, 0},
      {u"12", false, JsonKind::kNull, 0},       // the end while collecting
      {u"inf ", false, JsonKind::kNull, 0},
      {u"- ", false, JsonKind::kNull, 0},
      {u"\"s\"", false, JsonKind::kNull, 0},   // nothing after the closing quote
      {u"\"s", false, JsonKind::kNull, 0},
      {u"   ", false, JsonKind::kNull, 0},
  };
  for (const auto& c : cases) {
    uint64_t pos = 0;
    JsonValue context;
    JsonItem item;
    const bool ok = parse_json_value(context, W(c.value), pos, item.payload, item.kind);
    EXPECT_EQ(ok, c.ok) << bytes_of(W(c.value));
    // If the outcome differs from the expected one, the line above has already reported it and the
    // item holds nothing worth comparing.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(item.kind, c.kind) << bytes_of(W(c.value));
    if (item.number()) {
      EXPECT_EQ(*item.number(), c.number);
    }
    if (item.boolean()) {
      EXPECT_EQ(*item.boolean(), c.number);
    }
  }
}

TEST(JsonRead, DocumentShapes) {
  struct Case {
    std::u16string text;
    bool ok;
    uint64_t members;
  };
  // Commas are treated loosely: a trailing, lone or doubled one is skipped. A missing one is an
  // error, as are an unquoted name, a missing colon and a root that is not an object. Text after
  // the closing brace is ignored.
  const Case cases[] = {
      {u"{\"a\": 1, \"b\": 2,}", true, 2},  // a comma before the brace
      {u"{\"a\": 1} and more", true, 1},
      {u"  \r\n{}", true, 0},
      {u"{,}", true, 0},
      {u"{\"a\":1,,\"b\":2}", true, 2},
      {u"{a: 1}", false, 0},
      {u"{\"a\" 1}", false, 0},
      {u"{\"a\": 1", false, 0},  // the number runs into the end of the text
      {u"{\"a\": }", false, 0},
      {u"[1, 2]", false, 0},
      {u"", false, 0},
      {u"{", false, 0},
      {u"{\"a\": 1 \"b\": 2}", false, 1},
  };
  for (const auto& c : cases) {
    JsonValue doc;
    uint64_t pos = 0;
    EXPECT_EQ(parse(c.text, doc, pos), c.ok) << bytes_of(W(c.text));
    // The count is checked after failures as well. In the last row the member a was stored before
    // the missing comma was noticed, and it stays in the document.
    EXPECT_EQ(doc.names.count, c.members) << bytes_of(W(c.text));
  }
  JsonValue doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse(u"{\"a\": 1} tail", doc, pos));
  // The object {"a": 1} is eight characters long, at positions 0 to 7, so 8 is the position of the
  // blank before tail.
  EXPECT_EQ(pos, 8u) << "pos ends just after the closing brace";
}

TEST(JsonRead, ForeignLayoutIsWrittenBackInTheProgramsLayout) {
  // Bytes are widened one to one without decoding, so characters above 0x7F come back unchanged
  // when the text is saved.
  const WString text = from_bytes(read_file_bytes(data_path("core/json/messy_input.json")));
  JsonValue doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_document(doc, text, pos));
  // The spacing of the input is not kept: members are stored separately and laid out afresh by the
  // writer.
  EXPECT_EQ(saved_bytes(write_json_value(doc)), read_file_bytes(data_path("core/json/messy_output.json")));
}

TEST(JsonRead, NestedObjectsAndNumberPrecision) {
  JsonValue doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse(u"{\"o\": {\"p\": {\"v\": 0.123456789012345678}}}", doc, pos));
  JsonItem o;
  uint64_t start = 0;
  ASSERT_TRUE(find_json_member(doc, W(u"o"), o, start));
  ASSERT_NE(o.object(), nullptr);
  JsonValue outer;
  // The inner object is copied into a JsonValue of its own, and the next search runs on that copy.
  ASSERT_TRUE(JsonValue::copy_construct(outer, *o.object()));
  JsonItem p;
  start = 0;
  ASSERT_TRUE(find_json_member(outer, W(u"p"), p, start));
  ASSERT_NE(p.object(), nullptr);
  // The number had eighteen decimals. Cut to fifteen significant digits, ...345678 is rounded up
  // to ...346.
  EXPECT_EQ(bytes_of(write_json_value(*p.object())), "{\r\n\"v\": 0.123456789012346\r\n}");
}

TEST(JsonRead, DeepNestingFailsWithoutExhaustingTheStack) {
  std::u16string deep = u"{\"a\": ";
  // Neither this text nor the next is ever closed, so both must be refused anyway. The point is
  // that the call returns at all, which a reader using one stack frame per level could not promise
  // at 100000 levels.
  for (int i = 0; i < 100000; ++i) deep += u"[";
  JsonValue doc;
  uint64_t pos = 0;
  EXPECT_FALSE(parse(deep, doc, pos));
  std::u16string objects;
  for (int i = 0; i < 100000; ++i) objects += u"{\"a\": ";
  EXPECT_FALSE(parse(objects, doc, pos));
  // Moderate nesting still reads.
  std::u16string fine = u"{\"a\": ";
  // Fifty lists inside an object, closed properly this time, show that the depth limit leaves room
  // for ordinary documents.
  for (int i = 0; i < 50; ++i) fine += u"[";
  fine += u"1";
  for (int i = 0; i < 50; ++i) fine += u"]";
  fine += u"}";
  EXPECT_TRUE(parse(fine, doc, pos));
}

TEST(JsonValueRecord, CopiesAreDeep) {
  JsonValue a;
  set_json_member_text(a, W(u"k"), W(u"v"));
  JsonValue::set_number_format(a, W(u".3"), W(u"f"));
  JsonValue b;
  // The target starts with a member of its own, so the count of 1 below proves that assign
  // replaces the contents and does not add to them.
  set_json_member_null(b, W(u"old"));
  ASSERT_TRUE(JsonValue::assign(b, a));
  // Changing the source after the copy would show up in b if the two shared their arrays.
  set_json_member_null(a, W(u"later"));
  EXPECT_EQ(b.names.count, 1u);
  EXPECT_EQ(b.number_spec.view(), u".3");
  EXPECT_EQ(bytes_of(write_json_value(b)), "{\r\n\"k\": \"v\"\r\n}");
  JsonValue::destroy_text_buffers(b);
  EXPECT_EQ(b.names.count, 0u);
  // Destroying leaves the number format empty too, unlike init_text_buffers, which fills in the
  // default.
  EXPECT_EQ(b.number_spec.count, 0u);
}

TEST(JsonItemPayloads, DestroyFreesAndResets) {
  // kind and payload belong together: the kind tells how the untyped pointer has to be freed, so
  // the two must be passed on and reset as a pair.
  JsonKind kind = JsonKind::kNull;
  void* payload = nullptr;
  JsonValue context;
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_value(context, W(u"[\"a\", \"b\"] "), pos, payload, kind));
  EXPECT_EQ(kind, JsonKind::kStringList);
  pos = 0;
  // Parsing into the same item frees what it held first.
  ASSERT_TRUE(parse_json_value(context, W(u"{\"x\": 1} "), pos, payload, kind));
  EXPECT_EQ(kind, JsonKind::kObject);
  // Both variables are taken by reference and cleared, which is what makes the second call below
  // find nothing to free.
  destroy_json_value(kind, payload);
  EXPECT_EQ(kind, JsonKind::kNull);
  EXPECT_EQ(payload, nullptr);
  destroy_json_value(kind, payload);  // harmless again
  EXPECT_EQ(bytes_of(json_bool_text(true)), "true");
  EXPECT_EQ(bytes_of(json_bool_text(false)), "false");
}


// ---- documents a hostile sender could make ----

// The first object member of that name, taken out as the getters do.
JsonValue object_member(JsonValue& doc, std::u16string_view name) {
  // A missing member is reported but does not stop the test; the caller then gets an empty object.
  JsonValue out;
  uint64_t it = 0;
  EXPECT_TRUE(get_json_member_object(doc, W(name), out, it)) << bytes_of(W(name));
  return out;
}

double number_member(JsonValue& doc, std::u16string_view name) {
  // NaN equals nothing, so after a failed lookup the caller's comparison fails as well and cannot
  // pass by chance.
  double value = std::nan("");
  EXPECT_TRUE(get_json_member_number_from_start(doc, W(name), value)) << bytes_of(W(name));
  return value;
}

// levels objects nested through members "a", the innermost holding "v": 7.
std::u16string nested_objects(int levels) {
  // The loops run levels - 1 times because the innermost object counts as a level: for 3 the text
  // is {"a": {"a": {"v": 7}}}.
  std::u16string text;
  for (int i = 1; i < levels; ++i) text += u"{\"a\": ";
  text += u"{\"v\": 7}";
  for (int i = 1; i < levels; ++i) text += u"}";
  return text;
}

// The same document in the program's layout.
std::string nested_objects_layout(int levels) {
  // Nested objects are not indented, so every level adds the same characters whatever its depth.
  std::string text;
  for (int i = 1; i < levels; ++i) text += "{\r\n\"a\": ";
  text += "{\r\n\"v\": 7\r\n}";
  for (int i = 1; i < levels; ++i) text += "\r\n}";
  return text;
}

// A value counts as a level: the innermost number of n nested objects is at
// depth n, and depth kMaxJsonDepth is refused.
TEST(JsonHostile, NestingUpToTheDepthLimitReadsAndDeeperIsRefused) {
  struct Case {
    int levels;
    bool ok;
  };
  // The first three rows sit right at the limit, where an error of one would show; 5000 levels
  // stand for a text far deeper.
  const Case cases[] = {{kMaxJsonDepth - 2, true}, {kMaxJsonDepth - 1, true}, {kMaxJsonDepth, false}, {5000, false}};
  for (const Case& c : cases) {
    JsonValue doc;
    uint64_t pos = 0;
    ASSERT_EQ(parse(nested_objects(c.levels), doc, pos), c.ok) << c.levels;
    if (!c.ok) continue;
    EXPECT_EQ(bytes_of(write_json_value(doc)), nested_objects_layout(c.levels)) << c.levels;
    // Down level by level, as the scene reader goes.
    JsonValue at;
    // Works on a copy because the walk overwrites its variable at each step, and levels - 1 steps
    // lead to the innermost object.
    ASSERT_TRUE(JsonValue::assign(at, doc));
    for (int level = 1; level < c.levels; ++level) at = object_member(at, u"a");
    EXPECT_EQ(number_member(at, u"v"), 7);
  }
  // The same limit for a value read on its own.
  JsonValue context;
  JsonItem item;
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_value(context, W(nested_objects(kMaxJsonDepth - 1) + u" "), pos, item.payload, item.kind));
  pos = 0;
  EXPECT_FALSE(parse_json_value(context, W(nested_objects(kMaxJsonDepth) + u" "), pos, item.payload, item.kind));
}

TEST(JsonHostile, LongStringsAndManyMembersReadWhole) {
  // One string of eight million characters, escapes at both ends.
  const size_t length = 8u << 20;
  // body is the expected decoded string. The escapes \t and \" take two characters each in the
  // text but one here, which is why length - 2 plain characters go between them.
  std::u16string body(length, u'x');
  body.front() = u'\t';
  body.back() = u'"';
  std::u16string text = u"{\"s\": \"\\t";
  text.append(length - 2, u'x');
  text += u"\\\"\"}";
  JsonValue doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse(text, doc, pos));
  WString s;
  ASSERT_TRUE(get_json_member_text_from_start(doc, W(u"s"), s));
  // Compared as a plain boolean so that a failure does not print two strings of eight million
  // characters.
  EXPECT_TRUE(s.view() == body);

  // 100 000 members, each a number, a text or an empty object, kept in order.
  const int members = 100000;
  std::u16string many = u"{";
  for (int i = 0; i < members; ++i) {
    // The kind follows i % 3: number, text, empty object. The comma after the last member is
    // allowed, as DocumentShapes shows.
    std::string line = "\"m";
    line.append(std::to_string(i)).append("\": ");
    line.append(i % 3 == 0 ? std::to_string(i) : i % 3 == 1 ? "\"t\"" : "{}").append(",");
    many.append(line.begin(), line.end());
  }
  many += u"}";
  ASSERT_TRUE(parse(many, doc, pos));
  ASSERT_EQ(doc.names.count, static_cast<uint64_t>(members));
  WString name;
  JsonItem item;
  uint64_t it = 0;
  for (int i = 0; i < members; ++i) {
    // next_member advances the position in it by itself, so the loop never sets it and relies on
    // the stored order.
    ASSERT_TRUE(doc.next_member(name, item, it)) << i;
    ASSERT_EQ(bytes_of(name), std::string(1, 'm').append(std::to_string(i)));
    const JsonKind kind = i % 3 == 0 ? JsonKind::kNumber : i % 3 == 1 ? JsonKind::kString : JsonKind::kObject;
    ASSERT_EQ(item.kind, kind) << i;
  }
  double last = 0;
  // This is the last member, so the search has to pass 99999 others; 99999 is divisible by 3,
  // which makes it a number.
  ASSERT_TRUE(get_json_member_number_from_start(doc, W(u"m99999"), last));
  EXPECT_EQ(last, 99999);
}

TEST(JsonSharedObjects, CopiesAndLookupsNeverChangeTheDocument) {
  JsonValue doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse(u"{\"o\": {\"p\": {\"v\": 1}, \"w\": 2}, \"n\": 3}", doc, pos));
  // Kept as the reference for the check further down that doc did not change.
  const std::string layout = bytes_of(write_json_value(doc));
  EXPECT_EQ(layout, "{\r\n\"o\": {\r\n\"p\": {\r\n\"v\": 1\r\n},\r\n\"w\": 2\r\n},\r\n\"n\": 3\r\n}");

  // A copy whose object member is replaced by a number, by the setter and
  // by a writer that stores its own text at the member's index.
  JsonValue copy;
  ASSERT_TRUE(JsonValue::assign(copy, doc));
  ASSERT_TRUE(set_json_member_number(copy, W(u"o"), 5, true));
  EXPECT_EQ(bytes_of(write_json_value(copy)), "{\r\n\"o\": 5,\r\n\"n\": 3\r\n}");
  ASSERT_TRUE(JsonValue::assign(copy, doc));
  const int64_t index = find_json_member_index(copy, W(u"o"), true);
  ASSERT_EQ(index, 0);
  // Writes the value text directly, without a setter. The writer and the lookup must then go by
  // this text and not by the object that was parsed for the member.
  copy.values.data[index] = W(u"[]");
  EXPECT_EQ(bytes_of(write_json_value(copy)), "{\r\n\"o\": [],\r\n\"n\": 3\r\n}");
  JsonItem item;
  uint64_t start = 0;
  ASSERT_TRUE(find_json_member(copy, W(u"o"), item, start));
  // An empty list fixes no kind, so [] reads as kNull.
  EXPECT_EQ(item.kind, JsonKind::kNull);

  // An object taken out and changed.
  JsonValue o = object_member(doc, u"o");
  // Both edits go to the object taken out. The document must still write its old layout, and
  // taking o out again must give w as 2, not 9.
  ASSERT_TRUE(set_json_member_number(o, W(u"w"), 9, true));
  ASSERT_TRUE(set_json_member_null(o, W(u"p")));
  EXPECT_EQ(bytes_of(write_json_value(doc)), layout);
  JsonValue again = object_member(doc, u"o");
  EXPECT_EQ(number_member(again, u"w"), 2);

  // What was taken out outlives the document.
  JsonValue::destroy_text_buffers(doc);
  // doc has just been emptied, so the nested object p has to be reachable through again alone.
  JsonValue p = object_member(again, u"p");
  EXPECT_EQ(number_member(p, u"v"), 1);

  // Written into another document, a parsed object keeps its layout.
  JsonValue outer;
  ASSERT_TRUE(set_json_member_object(outer, W(u"x"), again));
  EXPECT_EQ(bytes_of(write_json_value(outer)), "{\r\n\"x\": {\r\n\"p\": {\r\n\"v\": 1\r\n},\r\n\"w\": 2\r\n}\r\n}");
}

TEST(JsonRead, AllocationFailureWhileParsingKeepsMembersInStep) {
  const WString text = W(u"{\"a\": 1, \"o\": {\"p\": {\"v\": [1, 2]}, \"s\": \"t\"}, \"q\": {}, \"b\": true}");
  std::string whole;
  {
    // A run without failures supplies the text that the final round of the loop has to reproduce.
    JsonValue doc;
    uint64_t pos = 0;
    ASSERT_TRUE(parse_json_document(doc, text, pos));
    whole = bytes_of(write_json_value(doc));
  }
  bool finished = false;
  // Each round lets a later allocation fail, which takes the parser through its failure points one
  // by one. If a parse needed 60 allocations, round 61 would be the first to complete undisturbed
  // and end the loop.
  for (int k = 1; k <= 400 && !finished; ++k) {
    JsonValue doc;
    uint64_t pos = 0;
    alloc_fail_nth(k);
    const uint64_t before = alloc_count();
    const bool ok = parse_json_document(doc, text, pos);
    finished = alloc_count() - before < static_cast<uint64_t>(k);  // the failure was never reached
    alloc_fail_nth(0);
    // Whatever was read before the failure stays, but a name without its value, or the reverse,
    // would shift the pairs that follow.
    ASSERT_EQ(doc.names.count, doc.values.count) << k;
    EXPECT_LE(doc.objects.count, doc.names.count) << k;
    if (finished) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(bytes_of(write_json_value(doc)), whole);
    }
  }
  // Confirms that 400 rounds were enough to get past the last allocation; otherwise some failure
  // points would have gone untested.
  EXPECT_TRUE(finished);
}

}  // namespace

}  // namespace json_test
