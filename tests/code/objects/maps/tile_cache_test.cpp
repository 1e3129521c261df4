/*
 * Checks how tile addresses and cache paths are formed and how cached tiles age and are removed.
 * The path tests work on text alone, while the folder tests build a small cache in a temporary
 * folder and set file times by hand. Expiry looks at a file's name, size and two dates, and then
 * also at the folder that a deletion leaves empty. Paths outside the cache, links and folders must
 * be refused and left untouched.
 */
#include "code/objects/maps/tile_cache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace tile_cache_test {

namespace {

namespace fs = std::filesystem;

// Goes through unsigned char because a byte above 127 in a signed char would widen to a wrong
// UTF-16 unit.
std::u16string u16(const char* s) {
  std::u16string out;
  for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

TEST(TileCache, UrlPlaceholdersAreFilledInTheOrderXYZ) {
  struct Case {
    const char16_t* tmpl;
    const char16_t* url;
  };
  // Each occurrence is filled, so "{x}{x}" with column 8 becomes "88".
  const Case cases[] = {
      {u"http://a/{z}/{x}/{y}.png", u"http://a/4/8/5.png"},
      {u"http://a/{x}{x}?y={y}&again={y}", u"http://a/88?y=5&again=5"},
      {u"http://fixed/tile.png", u"http://fixed/tile.png"},  // no placeholder: requested as written
      {u"http://a/{Z}/{x}", u"http://a/{Z}/8"},              // placeholders are case-sensitive
  };
  for (const Case& c : cases) {
    // The arguments are x, y, z here, whereas tile_cache_path takes z, x, y; the file name 4_8_5
    // is zoom 4, column 8, row 5.
    const WString url = fill_tile_url(wstring_from_utf16(c.tmpl), 8, 5, 4);
    EXPECT_EQ(std::u16string(url.view()), std::u16string(c.url));
  }
}

TEST(TileCache, CachePathsKeepNamesButNeverLeaveTheCacheFolder) {
  struct Case {
    const char16_t* type;
    const char16_t* path;
  };
  // Separators, the colon and control characters become "_", which keeps the type a single folder
  // name. Dots are kept, as in "v1.2", except in a name that is just "." or "..", which would lead
  // to another folder.
  const Case cases[] = {
      {u"Relief", u"/c/MapCache/Relief/4_8_5"},
      {u"Street Map 2", u"/c/MapCache/Street Map 2/4_8_5"},
      {u"../../etc", u".._.._etc"},
      {u"a/b\\c:d", u"a_b_c_d"},
      {u"..", u"__"},
      {u".", u"_"},
      {u"tab\there", u"tab_here"},
      {u"v1.2", u"v1.2"},
  };
  for (const Case& c : cases) {
    const WString path = tile_cache_path(wstring_from_utf16(u"/c/MapCache/"), wstring_from_utf16(c.type), 4, 8, 5);
    std::u16string expected = c.path;
    // The rows without a leading '/' give only the folder name; the rest of the path is added
    // here.
    if (expected.front() != u'/') expected = u"/c/MapCache/" + expected + u"/4_8_5";
    EXPECT_EQ(std::u16string(path.view()), expected);
  }
  // The folder may be given without its final '/'.
  EXPECT_EQ(std::u16string(tile_cache_path(wstring_from_utf16(u"/c/MapCache"), wstring_from_utf16(u"R"), 0, 0, 0).view()),
            u"/c/MapCache/R/0_0_0");
}

class CacheFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.file("MapCache");
    fs::create_directories(root + "/Relief");
    fs::create_directories(root + "/Street/.hidden");
  }
  std::string put(const std::string& relative, const std::string& bytes) {
    const std::string path = root + "/" + relative;
    testsupport::write_file_bytes(path, bytes);
    return path;
  }
  // utimensat takes the access time first. The assertion leaves only this helper when it fails,
  // not the calling test.
  static void set_times(const std::string& path, std::time_t accessed, std::time_t modified) {
    const timespec times[2] = {{accessed, 0}, {modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  testsupport::TempDir dir;
  std::string root;
};

TEST_F(CacheFolder, ListingTakesHiddenFilesAndSubfoldersButNoLinks) {
  put("Relief/4_8_5", "png");
  put("Street/.hidden/.x", "1");
  put("top", "1");
  const std::string outside = dir.file("outside");
  testsupport::write_file_bytes(outside, "keep");
  fs::create_symlink(outside, root + "/Relief/link");
  // The link leads to the folder that contains the cache, so a listing that followed it would come
  // round to the cache again.
  fs::create_directory_symlink(dir.path(), root + "/loop");
  std::vector<std::string> files = list_cache_files(root + "/");
  // The test relies on no particular order from the listing.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{root + "/Relief/4_8_5", root + "/Street/.hidden/.x", root + "/top"}));
}

TEST_F(CacheFolder, ExpiryDecisions) {
  const std::time_t now = std::time(nullptr);
  // 45 days are more than any calendar month and 5 days fewer, so the verdicts do not depend on
  // the day the test runs.
  const std::time_t old = now - 45 * 24 * 3600;
  const std::time_t recent = now - 5 * 24 * 3600;
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;
    std::time_t accessed, modified;
    CacheExpiry verdict;
  };
  // One recent date, access or modification, is enough to keep a tile. The last three rows are
  // fresh files, so size or name alone decides them.
  const Case cases[] = {
      {"a tile shown within the month stays", "Relief/4_8_5", "png", recent, old, CacheExpiry::kKept},
      {"a tile written within the month stays", "Relief/4_8_6", "png", old, recent, CacheExpiry::kKept},
      {"an old tile goes", "Relief/4_8_7", "png", old, old, CacheExpiry::kDeleted},
      {"an empty tile goes whatever its age", "Relief/4_8_8", "", now, now, CacheExpiry::kDeleted},
      {"a file with an extension goes", "Relief/4_8_9.tmpAbC", "png", now, now, CacheExpiry::kDeleted},
      {"a hidden file has an extension", "Street/.hidden/.x", "1", now, now, CacheExpiry::kDeleted},
  };
  for (const Case& c : cases) {
    const std::string path = put(c.file, c.bytes);
    // Must follow the writing, which sets the dates to the present.
    set_times(path, c.accessed, c.modified);
    EXPECT_EQ(expire_cache_file(root, path, now), c.verdict) << c.what;
    EXPECT_EQ(fs::exists(path), c.verdict == CacheExpiry::kKept) << c.what;
  }
  // The emptied folder went with its last file; the others stay.
  EXPECT_FALSE(fs::exists(root + "/Street/.hidden"));
  EXPECT_TRUE(fs::exists(root + "/Relief"));
  EXPECT_TRUE(fs::exists(root));
}

TEST_F(CacheFolder, ExpiryTouchesNothingOutsideTheCacheAndNoLink) {
  const std::time_t now = std::time(nullptr);
  const std::string outside = dir.file("victim.txt");
  testsupport::write_file_bytes(outside, "keep");
  fs::create_symlink(outside, root + "/Relief/link.png");
  // The second path begins with the cache folder but leads out of it through "..", so comparing
  // the beginnings of paths would not be enough. The last two are folders, not files.
  const std::string refused[] = {outside, root + "/Relief/../../victim.txt", root + "/Relief/link.png",
                                 root + "/Relief", root};
  for (const std::string& path : refused) EXPECT_EQ(expire_cache_file(root, path, now), CacheExpiry::kRefused) << path;
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::is_symlink(root + "/Relief/link.png"));
  // The cache folder itself is never removed, even when its last file goes.
  const std::string top = put("top.old", "x");
  EXPECT_EQ(expire_cache_file(root, top, now), CacheExpiry::kDeleted);
  EXPECT_TRUE(fs::exists(root));
}

TEST(TileCache, OneCalendarMonthBack) {
  std::tm march{};
  march.tm_year = 2026 - 1900;
  march.tm_mon = 2;
  march.tm_mday = 15;
  march.tm_hour = 12;
  // Lets mktime work out whether daylight saving time applies on that date.
  march.tm_isdst = -1;
  const std::time_t now = std::mktime(&march);
  const std::time_t back = one_month_before(now);
  std::tm local{};
  localtime_r(&back, &local);
  EXPECT_EQ(local.tm_mon, 1);
  EXPECT_EQ(local.tm_mday, 15);
  EXPECT_EQ(local.tm_hour, 12);
  // The later of the two dates counts, and a file exactly at the limit is kept; one second
  // earlier, as below, it has expired.
  EXPECT_FALSE(cache_tile_expired(back, back - 100, now));  // at the limit: kept
  EXPECT_TRUE(cache_tile_expired(back - 1, back - 1, now));
}

TEST(TileCache, TouchSetsTheAccessTimeAndKeepsTheModificationTime) {
  testsupport::TempDir dir;
  const std::string path = dir.file("4_1_1");
  testsupport::write_file_bytes(path, "png");
  // Two different old dates, so a change to the wrong one would show.
  const timespec old[2] = {{1000000, 0}, {2000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  ASSERT_TRUE(touch_access_time(wstring_from_utf16(u16(path.c_str()))));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_atim.tv_sec, std::time(nullptr) - 60);
  EXPECT_EQ(st.st_mtim.tv_sec, 2000000);
}

}  // namespace

}  // namespace tile_cache_test
