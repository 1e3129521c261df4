/*
 * Tests saving a tree of SceneRecordNode objects to a JSON file with save_subtree_to_file and
 * reading it back with load_subtree_from_file. TestNode stands in for a real scene node: it writes
 * its key and one number, takes a record when the key equals its own, and can grow children from
 * records it is offered. A typical test saves one tree, loads the file into another and compares
 * values, load counts or raw bytes. Files are written inside a TempDir local to the test, so tests
 * share no state.
 */
#include "code/wxvtkpanel/scene/scene_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/json_members.h"
#include "core/text_file_load.h"
#include "support/test_support.h"
#include "tests/code/ert/report_capture.h"

namespace scene_files_test {

namespace {

using testsupport::read_file_bytes;
using testsupport::TempDir;
using testsupport::write_file_bytes;

WString W(std::u16string_view s) { return wstring_from_utf16(s); }
// Widens each char to one UTF-16 unit without decoding UTF-8, so it suits ASCII paths and messages
// only.
WString Wn(const std::string& s) {
  std::u16string u(s.begin(), s.end());
  return wstring_from_utf16(u);
}

// A node of the test scene: saves its key and one number, loads records of
// its key, and (as a container) makes children for records it is offered.
class TestNode : public SceneRecordNode {
 public:
  explicit TestNode(std::u16string key, double value = 0) : key_(std::move(key)), value_(value) {}

  // children_ gives the scene code its raw pointers while owned_ keeps the objects alive. Both
  // grow together, so the returned pointer stays valid as long as this node lives, even when
  // owned_ reallocates.
  TestNode* add(std::u16string key, double value = 0) {
    owned_.push_back(std::make_unique<TestNode>(std::move(key), value));
    children_.push_back(owned_.back().get());
    return owned_.back().get();
  }

  // The child starts with value 0 and gets its number later through its own load_record. It
  // inherits makes_children_, so a nested record can build the next level in turn.
  void create_child_from_record(WString key, JsonValue&, const WString&) override {
    if (makes_children_) add(std::u16string(key.view()))->makes_children_ = true;
  }
  // The folder is noted before the forced failure, and a failing call leaves key and record
  // untouched.
  bool save_record(WString& key, JsonValue& record, const WString& folder) override {
    seen_folder_ = std::u16string(folder.view());
    if (fail_save_) return false;
    key = W(key_);
    return set_json_member_number(record, W(u"value"), value_, true);
  }
  // A foreign key is refused before value_ and loads_ change, so loads_ counts accepted records,
  // not offers.
  bool load_record(WString key, JsonValue& record, const WString& folder) override {
    seen_folder_ = std::u16string(folder.view());
    if (key.view() != key_) return false;
    ++loads_;
    uint64_t it = 0;
    get_json_member_number(record, W(u"value"), value_, it);
    return true;
  }
  uint64_t record_child_count() const override { return children_.size(); }
  SceneRecordNode* record_child(uint64_t i) const override { return children_[i]; }
  bool shown_in_tree() const override { return shown_; }

  std::u16string key_;
  double value_;
  bool shown_ = true;
  bool fail_save_ = false;
  bool makes_children_ = false;
  int loads_ = 0;
  // Folder argument of the latest save or load call, kept even when that call returned false.
  std::u16string seen_folder_;
  std::vector<TestNode*> children_;
  std::vector<std::unique_ptr<TestNode>> owned_;
};

// root "scene" { a(1) { leaf(3) }, a(2), hidden(9), keyless(8) { b(7) } }
struct SampleScene {
  TestNode root{u"scene", 0.5};
  SampleScene() {
    root.add(u"a", 1)->add(u"leaf", 3);
    root.add(u"a", 2);
    root.add(u"hidden", 9)->shown_ = false;
    root.add(u"", 8)->add(u"b", 7);
  }
};

TEST(SceneFiles, FileLayoutIsByteExact) {
  TempDir dir;
  SampleScene scene;
  const std::string path = dir.file("scene.json");
  ASSERT_TRUE(save_subtree_to_file(&scene.root, Wn(path)));
  // Own members first, shown children in child order, duplicate keys kept,
  // a keyless child and a hidden one left out with their subtrees.
  EXPECT_EQ(read_file_bytes(path), read_file_bytes(testsupport::data_path("wxvtkpanel/sample_scene.json")));
}

TEST(SceneFiles, SaveLoadSaveGivesTheSameBytes) {
  TempDir dir;
  SampleScene scene;
  ASSERT_TRUE(save_subtree_to_file(&scene.root, Wn(dir.file("first.json"))));
  TestNode fresh(u"scene");
  // Without this flag the root would ignore the child records and stay childless.
  fresh.makes_children_ = true;
  ASSERT_TRUE(load_subtree_from_file(&fresh, Wn(dir.file("first.json"))));
  // Two children and not four: hidden(9) and the keyless node never reached the file, so loading
  // cannot bring them back.
  ASSERT_EQ(fresh.children_.size(), 2u);
  EXPECT_EQ(fresh.value_, 0.5);
  EXPECT_EQ(fresh.children_[0]->value_, 1);
  EXPECT_EQ(fresh.children_[1]->value_, 2);
  ASSERT_EQ(fresh.children_[0]->children_.size(), 1u);
  EXPECT_EQ(fresh.children_[0]->children_[0]->value_, 3);
  // Equal bytes show that the round trip kept child order, the duplicate key a and the numbers.
  ASSERT_TRUE(save_subtree_to_file(&fresh, Wn(dir.file("second.json"))));
  EXPECT_EQ(read_file_bytes(dir.file("first.json")), read_file_bytes(dir.file("second.json")));
}

TEST(SceneFiles, ExistingChildrenTakeRecordsBeforeNewOnesAreMade) {
  TempDir dir;
  TestNode saved(u"scene");
  for (double v : {1.0, 2.0, 3.0}) saved.add(u"a", v);
  ASSERT_TRUE(save_subtree_to_file(&saved, Wn(dir.file("s.json"))));

  TestNode target(u"scene");
  target.makes_children_ = true;
  // The target's children are shown, hidden, shown. Record 1 goes to the first, record 2 passes
  // over the hidden one to the third, and record 3 finds no shown child left, so it becomes a new
  // child at index 3.
  TestNode* first = target.add(u"a");
  TestNode* hidden = target.add(u"a");
  hidden->shown_ = false;
  TestNode* second = target.add(u"a");
  ASSERT_TRUE(load_subtree_from_file(&target, Wn(dir.file("s.json"))));
  // Duplicate keys go to the shown children in order, one record each; the
  // record left over makes a new child.
  EXPECT_EQ(first->value_, 1);
  EXPECT_EQ(second->value_, 2);
  EXPECT_EQ(hidden->loads_, 0);
  EXPECT_EQ(first->loads_, 1);
  ASSERT_EQ(target.children_.size(), 4u);
  EXPECT_EQ(target.children_[3]->value_, 3);

  // A node that makes no children ignores the extra record.
  TestNode plain(u"scene");
  TestNode* only = plain.add(u"a");
  ASSERT_TRUE(load_subtree_from_file(&plain, Wn(dir.file("s.json"))));
  EXPECT_EQ(only->value_, 1);
  EXPECT_EQ(plain.children_.size(), 1u);
}

TEST(SceneFiles, FailingSaveRecordWritesNoFile) {
  TempDir dir;
  SampleScene scene;
  const std::string path = dir.file("scene.json");
  write_file_bytes(path, "the user's old scene");
  // The failing node is leaf, two levels below the root, so its false has to travel up through a
  // and the root to the caller.
  scene.root.children_[0]->children_[0]->fail_save_ = true;  // deep in the tree
  EXPECT_FALSE(save_subtree_to_file(&scene.root, Wn(path)));
  EXPECT_EQ(read_file_bytes(path), "the user's old scene");
  // A failed write keeps the old file too.
  scene.root.children_[0]->children_[0]->fail_save_ = false;
  // A directory already sitting on the temporary name cannot be opened as a file, so the save
  // fails while the target still holds its old bytes.
  std::filesystem::create_directory(path + ".~tmp");
  EXPECT_FALSE(save_subtree_to_file(&scene.root, Wn(path)));
  EXPECT_EQ(read_file_bytes(path), "the user's old scene");
}

TEST(SceneFiles, LoadRefusalsAndBadFiles) {
  TempDir dir;
  SampleScene scene;
  ASSERT_TRUE(save_subtree_to_file(&scene.root, Wn(dir.file("scene.json"))));
  // Another key at the top: true, nothing loaded.
  TestNode other(u"elsewhere");
  // Making children is switched on so that an empty children_ proves the nested records were not
  // offered once the node had refused its key.
  other.makes_children_ = true;
  EXPECT_TRUE(load_subtree_from_file(&other, Wn(dir.file("scene.json"))));
  EXPECT_EQ(other.loads_, 0);
  EXPECT_TRUE(other.children_.empty());

  // One target goes through the three failing loads; 42 occurs in none of the files, so a partly
  // applied record would show.
  TestNode target(u"scene", 42);
  EXPECT_FALSE(load_subtree_from_file(&target, Wn(dir.file("missing.json"))));
  // Cut off inside a member, so it does not parse. The array file below is valid JSON, but its top
  // value is no object with a named scene.
  write_file_bytes(dir.file("broken.json"), "{\"scene\": {\"value\": ");
  EXPECT_FALSE(load_subtree_from_file(&target, Wn(dir.file("broken.json"))));
  write_file_bytes(dir.file("array.json"), "[1, 2]");
  EXPECT_FALSE(load_subtree_from_file(&target, Wn(dir.file("array.json"))));
  EXPECT_EQ(target.value_, 42);
  EXPECT_EQ(target.loads_, 0);
}

TEST(SceneFiles, EmptyKeyAndBothSeparators) {
  TempDir dir;
  TestNode keyless(u"");
  keyless.add(u"a", 4);
  // A path written with '\' reaches the same file; nodes get its folder.
  std::string windows_path = dir.file("sub") + "\\scene.json";
  ASSERT_TRUE(save_subtree_to_file(&keyless, Wn(windows_path)));
  const std::string path = dir.file("sub/scene.json");
  ASSERT_TRUE(std::filesystem::exists(path));
  // The folder ends in a separator and uses '/', although the path was given with a backslash.
  EXPECT_EQ(keyless.seen_folder_, std::u16string(Wn(dir.file("sub/")).view()));
  const std::string bytes = read_file_bytes(path);
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16, so ASCII characters after it take two
  // bytes, the second zero. The search below passes its length of 6 because a plain C string would
  // end at the first zero.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // The single top member has the empty name.
  EXPECT_NE(bytes.find(std::string("\"\0\"\0:\0", 6)), std::string::npos);

  // An empty key drops a child from its parent's record, but at the top of the file it is a usable
  // name, and the loading node matches it with its own empty key.
  TestNode loaded(u"");
  loaded.makes_children_ = true;
  ASSERT_TRUE(load_subtree_from_file(&loaded, Wn(windows_path)));
  ASSERT_EQ(loaded.children_.size(), 1u);
  EXPECT_EQ(loaded.children_[0]->value_, 4);
  EXPECT_EQ(loaded.seen_folder_, std::u16string(Wn(dir.file("sub/")).view()));
}


TEST(SceneFiles, DeeplyNestedSceneFromSomeoneElseLoadsWhole) {
  // 190 nested nodes with 5 000 characters of text each: about 1 MB.
  const int levels = 190;
  const std::string pad(5000, 'p');
  std::string text = "{\"scene\": {\"value\": 0";
  // Each turn opens one more object named n and leaves it open. The 190 of them, the scene object
  // and the outer one need 192 closing braces, hence levels + 2.
  for (int i = 1; i <= levels; ++i) text += ", \"pad\": \"" + pad + "\", \"n\": {\"value\": " + std::to_string(i);
  text += std::string(levels + 2, '}');
  TempDir dir;
  write_file_bytes(dir.file("deep.json"), text);
  TestNode root(u"scene", 42);
  root.makes_children_ = true;
  ASSERT_TRUE(load_subtree_from_file(&root, Wn(dir.file("deep.json"))));
  const TestNode* node = &root;
  // The value equals the depth: 0 at the root, which replaces the initial 42, up to 190 at the
  // innermost node. One load per node shows that no record was applied twice.
  for (int i = 0; i <= levels; ++i) {
    EXPECT_EQ(node->value_, i);
    EXPECT_EQ(node->loads_, 1);
    if (i == levels) {
      EXPECT_TRUE(node->children_.empty());
      break;
    }
    // The node would make a child for any key it is offered, so a size of one also shows that the
    // string member pad is not treated as a record. The ASSERT guards the index on the next line.
    ASSERT_EQ(node->children_.size(), 1u) << i;
    node = node->children_[0];
  }
}

TEST(SceneFiles, SceneOverTheSizeBoundIsRefusedWithTheLoadError) {
  TempDir dir;
  const std::string path = dir.file("huge.json");
  write_file_bytes(path, "{\"scene\": {\"value\": 1}}");
  // Grows the file to one byte past the bound, the smallest size that must be refused. The text at
  // its start is still a loadable scene, so the size is what the expected message has to name.
  std::filesystem::resize_file(path, kMaxJsonFileBytes + 1);
  TestNode root(u"scene", 42);
  root.makes_children_ = true;
  // Must exist before the load so that the error report of that call is captured.
  ReportCapture capture;
  EXPECT_FALSE(load_subtree_from_file(&root, Wn(path)));
  EXPECT_EQ(root.value_, 42);
  EXPECT_EQ(root.loads_, 0);
  const std::string expected = "Error: Can not load the file " + path + " (too large: more than 16 MB)";
  // Comparing the whole vector also fails when a second error is reported.
  EXPECT_EQ(ReportCapture::errors(), std::vector<std::u16string>{std::u16string(expected.begin(), expected.end())});
}

}  // namespace

}  // namespace scene_files_test
