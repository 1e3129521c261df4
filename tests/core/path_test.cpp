/*
 * These tests pin down how paths are cleaned up, made absolute, split, given another extension,
 * created as folders, renamed, removed and encoded as UTF-8. The text functions are checked with
 * tables of input and expected output, without touching the disk. The file functions work on real
 * files below a temporary folder, and std::filesystem serves as the independent witness of what
 * happened. Small helpers convert between the string types of the library and those of the tests.
 */
#include "core/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace path_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }
WString Wn(const std::string& s) { return wstring_from_narrow(s.c_str()); }
// Each UTF-16 unit is cut to one char, so only ASCII text comes through unchanged.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(NormalizePath, SeparatorsAndBlanks) {
  struct Case {
    std::u16string in, out;
  };
  // Backslashes turn into slashes before anything else can matter to the caller, so a leading
  // backslash yields an absolute path. Blanks, tabs and line ends are cut at both ends only.
  const Case cases[] = {
      {u"  data/run/x.txt\t", u"data/run/x.txt"},
      {u"data\\run\\x.txt", u"data/run/x.txt"},
      {u"/data/x.txt", u"/data/x.txt"},       // absolute stays absolute
      {u"\\data\\x.txt", u"/data/x.txt"},
      {u"\r\n /srv/x \n", u"/srv/x"},
      {u"a b/c d", u"a b/c d"},               // inner blanks stay
      {u" \t", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_path(W(c.in)).view(), c.out) << narrow(c.in);
  // The count is checked as well as the view, because text made only of blanks must come back with
  // no elements at all.
  EXPECT_EQ(normalize_path(W(u"  ")).count, 0u);
}

TEST(IsRelativePath, OnlyALeadingSlashIsAbsolute) {
  struct Case {
    std::u16string path;
    bool relative;
  };
  // Only the first character decides. A drive letter such as "C:/a" is therefore relative, and so
  // is the empty path.
  const Case cases[] = {
      {u"/a", false}, {u"/", false},   {u"//srv/a", false}, {u"a/b", true},
      {u"C:/a", true}, {u"a:b", true}, {u"", true},         {u"./a", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_relative_path(W(c.path)), c.relative) << narrow(c.path);
}

TEST(AbsolutePath, RelativePathsStartInTheFolderGiven) {
  struct Case {
    std::u16string path, folder, out;
  };
  // A run of leading "./" is dropped, but ".." is kept and not resolved. A folder that already
  // ends in a slash gets no second one, an absolute path ignores the folder, and an empty path
  // stays empty instead of becoming the folder.
  const Case cases[] = {
      {u"start/line.data", u"/home/u", u"/home/u/start/line.data"},
      {u"line.data", u"/home/u/", u"/home/u/line.data"},
      {u"./././line.data", u"/home/u", u"/home/u/line.data"},
      {u"../line.data", u"/home/u", u"/home/u/../line.data"},
      {u"/data/line.data", u"/home/u", u"/data/line.data"},
      {u"", u"/home/u", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(absolute_path(W(c.path), W(c.folder)).view(), c.out) << narrow(c.path);
  EXPECT_EQ(narrow(working_folder().view()), std::filesystem::current_path().string());
}

TEST(PathParts, FolderTailNameAndExtension) {
  struct Case {
    std::u16string path, folder, tail, name, extension;
  };
  // The folder keeps its final slash, so folder and tail joined give the path again. The extension
  // begins after the last dot of the tail: "x.tar.gz" splits into "x.tar" and "gz", while the dot
  // in "/my.dir/f" belongs to the folder and does not count. "f" and "f." both give an empty
  // extension, so that result alone does not tell whether there was a dot.
  const Case cases[] = {
      {u"/d/f.txt", u"/d/", u"f.txt", u"f", u"txt"},
      {u"/d/a", u"/d/", u"a", u"a", u""},
      {u"/d/", u"/d/", u"", u"", u""},
      {u"f.txt", u"", u"f.txt", u"f", u"txt"},
      {u"/my.dir/f", u"/my.dir/", u"f", u"f", u""},
      {u"/d/.cfg", u"/d/", u".cfg", u"", u"cfg"},
      {u"x.tar.gz", u"", u"x.tar.gz", u"x.tar", u"gz"},
      {u"f.", u"", u"f.", u"f", u""},
      {u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    const WString p = W(c.path);
    EXPECT_EQ(file_folder(p).view(), c.folder) << narrow(c.path);
    EXPECT_EQ(name_and_extension(p).view(), c.tail) << narrow(c.path);
    EXPECT_EQ(file_name(p).view(), c.name) << narrow(c.path);
    EXPECT_EQ(file_extension(p).view(), c.extension) << narrow(c.path);
  }
}

TEST(PathParts, IndexRanges) {
  struct Case {
    std::u16string path;
    uint64_t name_start, name_end, extension_start, extension_end;
  };
  // Indices count from 0 in the whole path and the ends are inclusive. In "/d/f.txt" the name is
  // index 3 alone, the dot is 4 and the extension covers 5 to 7. A path without a file name gives
  // four zeros.
  const Case cases[] = {
      {u"/d/f.txt", 3, 3, 5, 7},
      {u"/d/abc", 3, 5, 6, 6},     // no extension: start = end = last index + 1
      {u"/d/.cfg", 3, 2, 4, 6},    // empty name: name_end is the index before the dot
      {u"/d/", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    WString name, extension;
    // The 9s show that every index is written, even when the result is 0.
    uint64_t ns = 9, ne = 9, es = 9, ee = 9;
    split_file_name(W(c.path), name, extension, ns, ne, es, ee);
    EXPECT_EQ(ns, c.name_start) << narrow(c.path);
    EXPECT_EQ(ne, c.name_end) << narrow(c.path);
    EXPECT_EQ(es, c.extension_start) << narrow(c.path);
    EXPECT_EQ(ee, c.extension_end) << narrow(c.path);
  }
  uint64_t name_start = 9, last = 9;
  EXPECT_EQ(split_path(W(u"ab/cd"), name_start, last).view(), u"cd");
  EXPECT_EQ(name_start, 3u);
  EXPECT_EQ(last, 4u);
  EXPECT_EQ(split_path(W(u"ab/"), name_start, last).count, 0u);
  // With an empty tail the start is one past the last character: "ab/" ends at index 2, so the
  // start is 3.
  EXPECT_EQ(name_start, 3u);
}

TEST(ChangeFileExtension, ReplacesOrAdds) {
  struct Case {
    std::u16string path, extension, out;
  };
  // A path that ends in a slash has no file to rename and stays as it is, whereas ".cfg" counts as
  // an empty name with an extension and becomes ".ini". An empty extension still leaves the dot,
  // as in "/d/f.".
  const Case cases[] = {
      {u"/d/f.txt", u"vtk", u"/d/f.vtk"},
      {u"/d/f", u"vtk", u"/d/f.vtk"},
      {u"/d/", u"vtk", u"/d/"},
      {u"/a.b/f", u"dat", u"/a.b/f.dat"},
      {u"x.tar.gz", u"zip", u"x.tar.zip"},
      {u"/d/f.txt", u"", u"/d/f."},
      {u".cfg", u"ini", u".ini"},
      {u"", u"ini", u""},
  };
  for (const auto& c : cases) {
    WString p = W(c.path);
    change_file_extension(p, W(c.extension));
    EXPECT_EQ(p.view(), c.out) << narrow(c.path);
  }
}

TEST(CreateDirectoryPath, CreatesEveryMissingFolderButTheFile) {
  testsupport::TempDir dir;
  const std::string root = dir.path().string();
  struct Case {
    std::string path;
    std::string must_exist;
  };
  // The order of the rows matters: the last one relies on the folders made by the first to show
  // that existing folders count as success.
  const Case cases[] = {
      {root + "/run/out/file.txt", root + "/run/out"},
      {root + "/a/b/c.txt", root + "/a/b"},       // one-letter folders are folders too
      {root + "//dbl//x/f.txt", root + "/dbl/x"},  // doubled separators
      {root + "/run/out/again.txt", root + "/run/out"},  // existing folders are fine
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(create_directory_path(Wn(c.path))) << c.path;
    EXPECT_TRUE(std::filesystem::is_directory(c.must_exist)) << c.path;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << "the file is never created: " << c.path;
  }
  // A bare file name or an empty path has no folder to create, and that is a success.
  EXPECT_TRUE(create_directory_path(W(u"file.txt")));
  EXPECT_FALSE(std::filesystem::exists("file.txt"));
  EXPECT_TRUE(create_directory_path(W(u"")));

  // A file in the way of a folder fails.
  testsupport::write_file_bytes(root + "/plain", "x");
  EXPECT_FALSE(create_directory_path(Wn(root + "/plain/x/f.txt")));
}

TEST(CreateDirectoryPath, RelativePathsStartInTheWorkingFolder) {
  testsupport::TempDir dir;
  // The working folder belongs to the whole process, so it is saved here and put back before the
  // results are checked. The calls in between use EXPECT and not ASSERT, since an early return
  // would leave later tests in the temporary folder.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_TRUE(create_directory_path(W(u"a/b/c.txt")));
  EXPECT_TRUE(create_directory_path(W(u"./x/y/z.txt")));
  std::filesystem::current_path(old);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "x" / "y"));
}

TEST(RenameAndRemoveFile, RenameReplacesTheTargetAndRemoveReportsAMissingFile) {
  testsupport::TempDir dir;
  const std::string from = dir.file("new.bin"), to = dir.file("old.bin");
  testsupport::write_file_bytes(from, "new");
  testsupport::write_file_bytes(to, "old");
  // The target already exists with other content, so reading "new" from it proves that it was
  // replaced.
  ASSERT_TRUE(rename_file(Wn(from), Wn(to)));
  EXPECT_EQ(testsupport::read_file_bytes(to), "new");
  EXPECT_FALSE(std::filesystem::exists(from));
  // The source is gone by now, so the second rename fails; the removal that follows succeeds only
  // because that failure left the target in place.
  EXPECT_FALSE(rename_file(Wn(from), Wn(to)));
  EXPECT_TRUE(remove_file(Wn(to)));
  EXPECT_FALSE(remove_file(Wn(to)));
}

TEST(PathToUtf8, EncodingAndRefusals) {
  CharArray out;
  ASSERT_TRUE(path_to_utf8(W(u"a/\u00e9\u20ac\U0001F600"), out));
  EXPECT_EQ(std::string(out.data), "a/\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The count includes the closing NUL: 2 ASCII bytes, then 2, 3 and 4 bytes for the three other
  // characters, plus 1, make 12.
  EXPECT_EQ(out.count, 12u);
  // A surrogate without its partner does not fail the conversion; it becomes U+FFFD, which is EF
  // BF BD in UTF-8.
  ASSERT_TRUE(path_to_utf8(W(std::u16string(1, static_cast<char16_t>(0xD800))), out));
  EXPECT_EQ(std::string(out.data), "\xEF\xBF\xBD");
  // The explicit length 3 keeps the inner NUL in the string; built from the pointer alone, it
  // would end after "a".
  EXPECT_FALSE(path_to_utf8(W(std::u16string(u"a\0b", 3)), out)) << "an inner NUL would cut the path";
  ASSERT_TRUE(path_to_utf8(WString(), out));
  // An empty path still yields its terminator, so the count is 1 and not 0.
  EXPECT_EQ(out.count, 1u);
}

}  // namespace

}  // namespace path_test
