// Data files beside a saved scene: free temporary names, and storing a file
// under its wanted name, a free variant or an identical copy already there.
#include <gtest/gtest.h>

#include "code/wxvtkpanel/unique_file_path.h"
#include "support/test_support.h"

namespace unique_file_path_test {

namespace {

// Tests how files are named and stored next to a scene, mostly with real files in temporary
// folders. The cases build up from picking a free temporary name, through placing one file under a
// wanted path, to store_copy_beside_scene, which does the whole job and hands back a bare name. A
// taken name is settled by content: equal bytes mean the file there is reused, different bytes
// lead on to a numbered variant.
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
// Keeps just the low byte of each UTF-16 unit, so paths compared through it must be ASCII.
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}

TEST(UniqueFolderPath, SmallestFreeNumber) {
  testsupport::TempDir dir;
  EXPECT_EQ(narrow(make_unique_folder_path(w8(dir.file("scene.json")))), dir.file("tmp_1.tmp"));
  // Now that tmp_1.tmp exists, the same call has to move on to 2. The scene file is never written;
  // its path merely tells the folder.
  testsupport::write_file_bytes(dir.file("tmp_1.tmp"), "x");
  EXPECT_EQ(narrow(make_unique_folder_path(w8(dir.file("scene.json")))), dir.file("tmp_2.tmp"));
}

TEST(UniqueFilePath, FreeNameTakesACopy) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("tmp_1.tmp"), "png");
  WString target = w8(dir.file("image.png"));
  // The target goes in as the wanted path and comes out as the path really used.
  ASSERT_TRUE(make_unique_file_path(w8(dir.file("tmp_1.tmp")), target));
  EXPECT_EQ(narrow(target), dir.file("image.png"));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("image.png")), "png");
}

TEST(UniqueFilePath, IdenticalVariantIsReusedAndTheSourceDeleted) {
  testsupport::TempDir dir;
  // The wanted name is taken by other bytes and its first variant by the same bytes, so the search
  // must compare contents and go past the first taken name.
  testsupport::write_file_bytes(dir.file("image.png"), "other");
  testsupport::write_file_bytes(dir.file("image_1.png"), "png");
  testsupport::write_file_bytes(dir.file("tmp_1.tmp"), "png");
  WString target = w8(dir.file("image.png"));
  ASSERT_TRUE(make_unique_file_path(w8(dir.file("tmp_1.tmp")), target));
  EXPECT_EQ(narrow(target), dir.file("image_1.png"));
  // The identical copy stands in for the source, which is therefore removed.
  EXPECT_FALSE(std::filesystem::exists(dir.file("tmp_1.tmp")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("image.png")), "other");
}

TEST(UniqueFilePath, FailedCopyLeavesTheTargetUnchanged) {
  testsupport::TempDir dir;
  WString target = w8(dir.file("image.png"));
  EXPECT_FALSE(make_unique_file_path(w8(dir.file("missing.tmp")), target));
  EXPECT_EQ(narrow(target), dir.file("image.png"));
  // The wanted name was free, so a failed copy must not leave an empty file there.
  EXPECT_FALSE(std::filesystem::exists(dir.file("image.png")));
}

}  // namespace

namespace {

// Folders, ".." and absolute paths in a stored name never leave the scene's
// folder: only the name and extension count.
TEST(SceneSideFilePath, OnlyTheBareNameJoinsTheSceneFolder) {
  struct Case {
    const char* stored;
    const char* want;  // empty: refused
  };
  // Slashes and backslashes both end a folder part, and blanks and line ends around the name are
  // dropped. "pictures/" has nothing after its last separator and is refused like the dot names.
  const Case cases[] = {
      {"map.png", "/scenes/a/map.png"},
      {"sub/map.png", "/scenes/a/map.png"},
      {"../../etc/map.png", "/scenes/a/map.png"},
      {"..\\..\\map.png", "/scenes/a/map.png"},
      {"/etc/passwd", "/scenes/a/passwd"},
      {"C:\\data\\drawing.dxf", "/scenes/a/drawing.dxf"},
      {"  map.png\r\n", "/scenes/a/map.png"},
      {"..", ""},
      {".", ""},
      {"", ""},
      {"pictures/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(scene_side_file_path(w8("/scenes/a/scene.json"), w8(c.stored))), c.want) << c.stored;
  }
  // A scene path ending in a separator is a folder already, so no part of it is cut off.
  EXPECT_EQ(narrow(scene_side_file_path(w8("/scenes/a/"), w8("x.dxf"))), "/scenes/a/x.dxf");
}

TEST(StoreCopyBesideScene, CopiesReusesOrNumbersAndNeverLeavesTheTemporaryFile) {
  // With separate folders, whatever turns up in scene_dir was put there by the call under test.
  testsupport::TempDir source_dir, scene_dir;
  const std::string picture = source_dir.file("map.png");
  testsupport::write_file_bytes(picture, "picture one");
  const WString scene = w8(scene_dir.file("scene.json"));
  WString stored;

  ASSERT_TRUE(store_copy_beside_scene(w8(picture), scene, stored));
  EXPECT_EQ(narrow(stored), "map.png");
  EXPECT_EQ(testsupport::read_file_bytes(scene_dir.file("map.png")), "picture one");

  // Saved again: the identical copy is reused.
  ASSERT_TRUE(store_copy_beside_scene(w8(picture), scene, stored));
  EXPECT_EQ(narrow(stored), "map.png");
  EXPECT_FALSE(std::filesystem::exists(scene_dir.file("map_1.png")));

  // A different picture of the same name takes the first free variant.
  testsupport::write_file_bytes(picture, "picture two");
  // map.png still holds "picture one", which differs from the source now, so the copy becomes
  // map_1.png and the older file keeps its bytes.
  ASSERT_TRUE(store_copy_beside_scene(w8(picture), scene, stored));
  EXPECT_EQ(narrow(stored), "map_1.png");
  EXPECT_EQ(testsupport::read_file_bytes(scene_dir.file("map_1.png")), "picture two");
  EXPECT_EQ(testsupport::read_file_bytes(scene_dir.file("map.png")), "picture one");

  // A missing source fails and leaves only what was there.
  EXPECT_FALSE(store_copy_beside_scene(w8(source_dir.file("gone.png")), scene, stored));
  // The text was "map_1.png" after the previous call, so being empty shows that a failure clears
  // it.
  EXPECT_TRUE(stored.is_empty_text());
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scene_dir.path())) {
    // A temporary file left by any of the four calls would show up here by its extension.
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    ++files;
  }
  // Just map.png and map_1.png.
  EXPECT_EQ(files, 2u);
}

}  // namespace

}  // namespace unique_file_path_test
