/*
 * Checks the table that gives a node type number its caption, flags and title, and the naming
 * rules that keep captions in a tree distinct. The table tests look rows up by number and read
 * their texts under English and then Italian, through the shared current_language, which the
 * fixture puts back after each test. The naming tests need no window: a small list of captions
 * stands in for the tree and answers whether a name is taken.
 */
#include "code/wxvtkpanel/nodes/node_types.h"

#include <gtest/gtest.h>

#include <string>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/node_names.h"

namespace node_types_test {

namespace {

std::u16string U(const WString& w) { return std::u16string(w.view()); }

class NodeTypes : public ::testing::Test {
 protected:
  // The language is shared by the whole program, and the rows test can end with Italian set;
  // without this reset a later test would read Italian texts.
  void TearDown() override { current_language.store(kLangEnglish); }
};

TEST_F(NodeTypes, OnlyTableNumbersHaveARow) {
  for (int type : {-1, 24, 84, 1000}) EXPECT_EQ(node_type_info(type), nullptr) << type;
  for (int type = 0; type < kNodeTypeCount; ++type) {
    // The table is expected to have one gap: 24 lies below kNodeTypeCount but has no row, so
    // callers must be ready for null inside the range too.
    if (type != 24) {
      EXPECT_NE(node_type_info(type), nullptr) << type;
    }
  }
}

TEST_F(NodeTypes, CaptionsFlagsAndTitlesOfTellingRows) {
  const struct {
    int type;
    NodeCaption caption;
    const char16_t* english;
    const char16_t* italian;  // the same for fixed texts
    bool deletable;
    bool expand;
    const char16_t* title;
  } cases[] = {
      {kRootNodeType, NodeCaption::kCatalogue, u"Home", u"Home", false, false, u""},
      {kGlobalNodeType, NodeCaption::kCatalogue, u"Global", u"Globale", false, false, u""},
      {kPoint3DNodeType, NodeCaption::kUnique, u" ", u" ", true, true, u""},
      {kPointCloudNodeType, NodeCaption::kCatalogue, u"Point cloud", nullptr, false, true, u""},
      {kSectionNodeType, NodeCaption::kUnique, u"Section", u"Sezione", true, false, u""},
      {kErtRootNodeType, NodeCaption::kUnique, u"ERT Data", nullptr, true, true, u"Sorvane Studio"},
      {kSeismicModelLameNodeType, NodeCaption::kFixed, u"Model L (Lam\u00e9's first parameter)",
       u"Model L (Lam\u00e9's first parameter)", false, true, u""},
      {kErtModelNodeType, NodeCaption::kCatalogue, u"Model", nullptr, false, true, u"Sorvane Studio"},
      {kPenetrometerNodeType, NodeCaption::kUniqueNumbered, u"DPM", u"DPM", false, true, u""},
  };
  for (const auto& c : cases) {
    const NodeTypeInfo* info = node_type_info(c.type);
    // Stops the test here, because the checks below dereference info.
    ASSERT_NE(info, nullptr) << c.type;
    EXPECT_EQ(info->caption, c.caption) << c.type;
    EXPECT_EQ(info->deletable, c.deletable) << c.type;
    EXPECT_EQ(info->expand_parent, c.expand) << c.type;
    EXPECT_EQ(U(node_type_title(*info)), c.title) << c.type;
    current_language.store(kLangEnglish);
    EXPECT_EQ(U(node_type_base_text(*info)), c.english) << c.type;
    // A null Italian text means that the case pins the English caption alone.
    if (c.italian != nullptr) {
      current_language.store(kLangItalian);
      EXPECT_EQ(U(node_type_base_text(*info)), c.italian) << c.type;
    }
  }
}

TEST_F(NodeTypes, CheckBoxOnEveryTypeButRootAndCamera) {
  EXPECT_FALSE(node_type_has_check_box(0));
  EXPECT_FALSE(node_type_has_check_box(1));
  EXPECT_TRUE(node_type_has_check_box(2));
  EXPECT_TRUE(node_type_has_check_box(83));
}

TEST(NodeNames, SameNameFoldsOnlyAsciiCapitals) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool match;
  } cases[] = {
      {u"Section 1", u"section 1", true},  {u"SECTION", u"section", true}, {u"\u00c9cran", u"\u00e9cran", false},
      {u"Section", u"Section ", false},    {u"", u"", true},               {u"[a]", u"{a}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_text_ignoring_case(c.a, c.b), c.match) << std::string(c.a, c.a + 3);
}

// Captions present in a pretend tree.
struct Captions {
  std::vector<std::u16string> items;
  // Compares as same_text_ignoring_case does, so an existing "dpm 2" also blocks "DPM 2".
  bool used(const WString& name) const {
    for (const auto& i : items) {
      if (same_text_ignoring_case(i, name.view())) return true;
    }
    return false;
  }
  // Makes a caption and adds it to the list at once, so that the next call finds it taken. With
  // always set, the number is added even when the plain base is free.
  std::u16string make(const char16_t* base, bool always) {
    std::u16string made(make_unique_name(wstring_from_utf16(base), always,
                                         [this](const WString& n) { return used(n); })
                            .view());
    items.push_back(made);
    return made;
  }
};

TEST(NodeNames, UniqueCaptionsTakeTheSmallestFreeNumber) {
  Captions tree;
  EXPECT_EQ(tree.make(u"Section", false), u"Section");
  EXPECT_EQ(tree.make(u"Section", false), u"Section 1");
  EXPECT_EQ(tree.make(u"Section", false), u"Section 2");
  // The first one deleted: its plain caption is free again, and then number 1.
  tree.items.erase(tree.items.begin());
  // The new "Section" joins the end of the list, which leaves "Section 1" in front for the next
  // erase to remove.
  EXPECT_EQ(tree.make(u"Section", false), u"Section");
  tree.items.erase(tree.items.begin() + 0);  // "Section 1"
  EXPECT_EQ(tree.make(u"Section", false), u"Section 1");
  // Always numbered, and case-folded comparison against existing items.
  EXPECT_EQ(tree.make(u"DPM", true), u"DPM 1");
  // "DPM 1" exists and "dpm 2" counts as "DPM 2", so the next free number is 3.
  tree.items.push_back(u"dpm 2");
  EXPECT_EQ(tree.make(u"DPM", true), u"DPM 3");
  EXPECT_EQ(tree.make(u" ", false), u" ");
  // The base is itself one blank and the number follows another blank, hence two blanks before the
  // 1.
  EXPECT_EQ(tree.make(u" ", false), u"  1");
}

}  // namespace

}  // namespace node_types_test
