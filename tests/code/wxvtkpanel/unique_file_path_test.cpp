// Data files beside a saved scene: free temporary names, and storing a file
// under its wanted name, a free variant or an identical copy already there.
#include <gtest/gtest.h>

#include "code/wxvtkpanel/unique_file_path.h"
#include "support/test_support.h"

namespace {

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}

TEST(UniqueFolderPath, SmallestFreeNumber) {
  testsupport::TempDir dir;
  EXPECT_EQ(narrow(make_unique_folder_path(w8(dir.file("scene.json")))), dir.file("tmp_1.tmp"));
  testsupport::write_file_bytes(dir.file("tmp_1.tmp"), "x");
  EXPECT_EQ(narrow(make_unique_folder_path(w8(dir.file("scene.json")))), dir.file("tmp_2.tmp"));
}

TEST(UniqueFilePath, FreeNameTakesACopy) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("tmp_1.tmp"), "png");
  WString target = w8(dir.file("image.png"));
  ASSERT_TRUE(make_unique_file_path(w8(dir.file("tmp_1.tmp")), target));
  EXPECT_EQ(narrow(target), dir.file("image.png"));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("image.png")), "png");
}

TEST(UniqueFilePath, IdenticalVariantIsReusedAndTheSourceDeleted) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("image.png"), "other");
  testsupport::write_file_bytes(dir.file("image_1.png"), "png");
  testsupport::write_file_bytes(dir.file("tmp_1.tmp"), "png");
  WString target = w8(dir.file("image.png"));
  ASSERT_TRUE(make_unique_file_path(w8(dir.file("tmp_1.tmp")), target));
  EXPECT_EQ(narrow(target), dir.file("image_1.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("tmp_1.tmp")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("image.png")), "other");
}

TEST(UniqueFilePath, FailedCopyLeavesTheTargetUnchanged) {
  testsupport::TempDir dir;
  WString target = w8(dir.file("image.png"));
  EXPECT_FALSE(make_unique_file_path(w8(dir.file("missing.tmp")), target));
  EXPECT_EQ(narrow(target), dir.file("image.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("image.png")));
}

}  // namespace
