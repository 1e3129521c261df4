// The record table's two walks over a node of stand-in widgets: rows in
// order, absent widgets left out or failing the save, a failing widget
// stopping the save, value rows refusing a load.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "code/wxvtkpanel/scene/record_fields.h"
#include "core/json_members.h"

namespace record_fields_test {

namespace {

// Stands in for a widget: it records each call in the node's log, so that tests can compare the
// order of the walk. Only saving can be made to fail.
struct FakeTool {
  std::vector<std::u16string>* log = nullptr;
  bool fails = false;
  bool save_value(WString key, JsonValue&) {
    log->push_back(u"save " + std::u16string(key.view()));
    return !fails;
  }
  bool load_record(WString key, JsonValue&, const WString&) {
    log->push_back(u"load " + std::u16string(key.view()));
    return true;
  }
};

// The tools hold pointers to this node's own log, so a copied node would go on writing to the log
// of the original.
struct FakeNode {
  std::vector<std::u16string> log;
  FakeTool first{&log};
  FakeTool second{&log};
  // Null stands for a widget that the node does not have.
  FakeTool* optional = nullptr;
  bool refuse = false;
};

bool save_value(FakeNode& node, const WString& key, JsonValue&, const WString&) {
  node.log.push_back(u"value " + std::u16string(key.view()));
  return true;
}
// Unlike save_value, this can refuse, which is how a value row stops a load halfway.
bool load_value(FakeNode& node, const WString& key, JsonValue&, const WString&) {
  node.log.push_back(u"value " + std::u16string(key.view()));
  return !node.refuse;
}

using Field = RecordField<FakeNode, FakeTool>;
// member takes a widget held directly, like first, and one held by pointer, like optional.
constexpr std::array<Field, 2> kHead = {Field::member<&FakeNode::first>(u"a"),
                                        Field::member<&FakeNode::optional>(u"b")};
constexpr std::array<Field, 2> kTail = {Field::value(u"c", save_value, load_value),
                                        Field::member<&FakeNode::second>(u"d")};
// Joined at compile time in the order a, b, c, d, which is the order that the expected logs rely
// on.
constexpr auto kFields = join_fields(kHead, kTail);
constexpr RecordTable<FakeNode, FakeTool> kTable{u"node", kFields};

// The same pointer member as in kHead, but of a kind whose absence is an error and not a row to
// leave out.
constexpr std::array<Field, 1> kRequired = {
    Field::member<&FakeNode::optional>(u"b", Field::Kind::kRequiredWidget)};

TEST(RecordFields, SaveAndLoadWalkTheSameRowsInOrder) {
  FakeNode node;
  FakeTool extra{&node.log};
  JsonValue record;
  WString key;
  ASSERT_TRUE(kTable.save(node, key, record, WString()));
  // save hands back the record's key through its parameter; load later accepts the record only
  // under that key.
  EXPECT_EQ(std::u16string(key.view()), u"node");
  EXPECT_EQ(node.log, (std::vector<std::u16string>{u"save a", u"value c", u"save d"}));  // no widget b

  node.log.clear();
  node.optional = &extra;
  ASSERT_TRUE(kTable.load(node, wstring_from_utf16(u"node"), record, WString()));
  EXPECT_EQ(node.log, (std::vector<std::u16string>{u"load a", u"load b", u"value c", u"load d"}));
}

TEST(RecordFields, RefusalsAndFailuresStopTheWalk) {
  struct Case {
    const char* name;
    bool first_fails;
    bool refuse;
    const char16_t* key;
    bool saved;
    bool loaded;
    std::vector<std::u16string> log;
  };
  // In the first case the failed save leaves "save a" in the log, and the load then adds its own
  // lines. That load succeeds because FakeTool does not look at fails when loading.
  const Case cases[] = {
      {"failing widget stops the save", true, false, u"node", false, true,
       {u"save a", u"load a", u"value c", u"load d"}},
      {"refusing value stops the load", false, true, u"node", true, false, {u"load a", u"value c"}},
      {"another key reads nothing", false, false, u"other", true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNode node;
    node.first.fails = c.first_fails;
    node.refuse = c.refuse;
    JsonValue record;
    WString key;
    EXPECT_EQ(kTable.save(node, key, record, WString()), c.saved);
    // After a successful save its lines are dropped, so the expected log holds the load alone;
    // after a failed one they stay as proof of where it stopped.
    if (c.saved) node.log.clear();
    EXPECT_EQ(kTable.load(node, wstring_from_utf16(c.key), record, WString()), c.loaded);
    EXPECT_EQ(node.log, c.log);
  }
}

TEST(RecordFields, ARequiredWidgetThatIsAbsentFailsTheSave) {
  FakeNode node;
  JsonValue record;
  // The widget pointer is still null, so the walk must report failure and write nothing to the
  // log.
  EXPECT_FALSE(save_record_fields(node, std::span<const Field>(kRequired), record, WString()));
  FakeTool present{&node.log};
  node.optional = &present;
  EXPECT_TRUE(save_record_fields(node, std::span<const Field>(kRequired), record, WString()));
  // One line in all: the first, failed save left none behind.
  EXPECT_EQ(node.log, (std::vector<std::u16string>{u"save b"}));
}

}  // namespace

}  // namespace record_fields_test
