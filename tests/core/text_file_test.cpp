#include "core/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/path.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "core/utf8_text.h"
#include "support/link_swapper.h"
#include "support/test_support.h"

namespace text_file_test {

namespace {

using testsupport::read_file_bytes;
using testsupport::TempDir;
using testsupport::write_file_bytes;

WString W(std::u16string_view s) { return wstring_from_utf16(s); }
WString Wn(const std::string& s) {
  std::u16string u;
  for (unsigned char c : s) u.push_back(c);
  return wstring_from_utf16(u);
}
std::string narrow_ascii(const WString& s) {
  const std::u16string_view v = s.view();
  return std::string(v.begin(), v.end());
}
std::u16string U(const std::string& s) {
  std::u16string u;
  for (unsigned char c : s) u.push_back(c);
  return u;
}

TEST(ReadTextFileLines, LineEndsMarksAndEmptyFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  const std::string bom8 = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"lf ends", "a\nb\n", {u"a", u"b", u""}},
      {"crlf", "a\r\nb", {u"a", u"b"}},
      {"crs before lf", "a\r\r\n", {u"a", u""}},
      {"inner cr stays", "x\ry", {u"x\ry"}},
      {"trailing cr at end", "x\r", {u"x"}},
      {"empty file", "", {u""}},
      {"only lf", "\n", {u"", u""}},
      {"high bytes", "\xE9t\xE9", {u"\u00e9t\u00e9"}},
      {"utf8 mark", bom8 + "a\r\nb\n", {u"a", u"b", u""}},
      {"utf8 mark alone", bom8, {U(bom8)}},  // 3 bytes: no mark
      {"utf8 mark and one char", bom8 + "z", {u"z"}},
      {"utf16 mark: whole 16-bit units", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\x01", 10), {u"a", u"\u01e9"}},
      {"ff fe alone", "\xFF\xFE", {u"\u00ff\u00fe"}},
      {"ff fe odd size", std::string("\xFF\xFE" "a\0b", 5), {U(std::string("\xFF\xFE" "a\0b", 5))}},
      {"big endian not recognised", std::string("\xFE\xFF\0a", 4), {U(std::string("\xFE\xFF\0a", 4))}},
      {"nul bytes kept", std::string("a\0b", 3), {U(std::string("a\0b", 3))}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.file("in.txt");
    write_file_bytes(path, c.bytes);
    WStringArray lines;
    ASSERT_TRUE(read_text_file_lines(lines, Wn(path))) << c.name;
    ASSERT_EQ(lines.count, c.lines.size()) << c.name;
    for (size_t k = 0; k < c.lines.size(); ++k) EXPECT_EQ(lines.data[k].view(), c.lines[k]) << c.name << " line " << k;
  }
}

// Without a stop the lines are those of read_text_file_lines in both
// decodings; with one, the lines up to the stopping line and nothing after.
TEST(ReadTextFileLinesUntil, SameLinesAsTheWholeReadUpToTheStoppingLine) {
  const std::string bom8 = "\xEF\xBB\xBF";
  std::vector<std::string> cases = {
      "a\nb\n", "a\r\r\nSTOP\r\nb", "", "STOP", "x\ry\nSTOP\n\xFF\n", "\xC3\xA9\nSTOP\n\xC3\xA9",
      bom8 + "\xC3\xA9\r\nSTOP\nz", std::string("\xFF\xFE" "a\0\n\0S\0T\0O\0P\0\n\0\xE9\x01", 18),
  };
  // A line longer than a read block between two stopping lines.
  std::string long_line = "\xE9\nSTOP\n";
  long_line.append(70000, 'x').append("\nSTOP\n");
  cases.push_back(long_line);
  TempDir dir;
  const std::string path = dir.file("in.txt");
  for (const std::string& bytes : cases) {
    write_file_bytes(path, bytes);
    for (const TextDecoding decoding : {TextDecoding::kOneCharPerByte, TextDecoding::kCommandFile}) {
      WStringArray whole, all, head;
      ASSERT_TRUE(read_text_file_lines(whole, Wn(path), decoding)) << bytes;
      ASSERT_TRUE(read_text_file_lines_until(all, Wn(path), decoding, [](std::u16string_view) { return false; }));
      ASSERT_EQ(all.count, whole.count) << bytes;
      for (uint64_t k = 0; k < whole.count; ++k) EXPECT_EQ(all.data[k].view(), whole.data[k].view()) << bytes;
      uint64_t seen = 0;
      ASSERT_TRUE(read_text_file_lines_until(head, Wn(path), decoding, [&](std::u16string_view line) {
        ++seen;
        return line == u"STOP";
      }));
      uint64_t stop = 0;
      while (stop < whole.count && whole.data[stop].view() != u"STOP") ++stop;
      const uint64_t kept = stop < whole.count ? stop + 1 : whole.count;
      EXPECT_EQ(seen, kept) << bytes;
      ASSERT_EQ(head.count, kept) << bytes;
      // Decoded alone, the kept lines may read as UTF-8 where the whole file did not.
      if (decoding == TextDecoding::kOneCharPerByte) {
        for (uint64_t k = 0; k < kept; ++k) EXPECT_EQ(head.data[k].view(), whole.data[k].view()) << bytes;
      }
    }
  }
  WStringArray lines;
  EXPECT_FALSE(read_text_file_lines_until(lines, Wn(dir.file("missing")), TextDecoding::kOneCharPerByte,
                                          [](std::u16string_view) { return false; }));
}

// A bound on the line length: a longer line ends the read as a failure
// (lines released), also when it crosses read blocks or lacks a final LF.
TEST(ReadTextFileLinesUntil, ALineLongerThanTheBoundFailsTheRead) {
  struct Case {
    std::string bytes;
    bool too_long;
  };
  const Case cases[] = {
      {"ab\n" + std::string(100, 'x') + "\nc", false},
      {"ab\n" + std::string(100, 'x') + "\r\n", true},  // its CR counts
      {"ab\n" + std::string(101, 'x'), true},
      {"ab\n" + std::string(200000, 'x') + "\n", true},
  };
  TempDir dir;
  const std::string path = dir.file("in.txt");
  for (const Case& c : cases) {
    write_file_bytes(path, c.bytes);
    WStringArray lines;
    bool too_long = false;
    const bool ok = read_text_file_lines_until(
        lines, Wn(path), TextDecoding::kOneCharPerByte, [](std::u16string_view) { return false; }, 100, too_long);
    EXPECT_EQ(ok, !c.too_long) << c.bytes.size();
    EXPECT_EQ(too_long, c.too_long) << c.bytes.size();
    EXPECT_EQ(lines.count, c.too_long ? 0u : 3u) << c.bytes.size();
  }
}

TEST(ReadTextFileLines, MissingFilesFoldersAndEmptyPaths) {
  TempDir dir;
  WStringArray lines;
  ASSERT_TRUE(lines.resize(2));
  EXPECT_FALSE(read_text_file_lines(lines, Wn(dir.file("missing.txt"))));
  EXPECT_EQ(lines.count, 0u);
  EXPECT_FALSE(read_text_file_lines(lines, Wn(dir.path().string())));
  EXPECT_FALSE(read_text_file_lines(lines, W(u" \t")));
  EXPECT_FALSE(read_text_file_lines(lines, WString()));
}

// A device never ends and a pipe without writer blocks the open: neither
// may be read as a file.
TEST(TextFileOpenRead, RefusesDevicesAndPipes) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo}) {
    TextFile f;
    EXPECT_FALSE(f.open_read(Wn(path))) << path;
    WStringArray lines;
    EXPECT_FALSE(read_text_file_lines(lines, Wn(path))) << path;
  }
  write_file_bytes(dir.file("plain.txt"), "x");
  TextFile f;
  EXPECT_TRUE(f.open_read(Wn(dir.file("plain.txt"))));
}

TEST(ReadTextFileLines, PathIsCleanedAndLinesCrossReadBlocks) {
  TempDir dir;
  // Lines longer than the reader's block and many short ones.
  std::string text(200000, 'x');
  text += "\r\n";
  for (int i = 0; i < 30000; ++i) text += std::to_string(i) + "\n";
  write_file_bytes(dir.file("big.txt"), text);
  WStringArray lines;
  // Blanks around the path and backslashes are cleaned away.
  std::string messy = "  " + dir.file("big.txt") + "\t";
  for (char& ch : messy) ch = ch == '/' ? '\\' : ch;
  ASSERT_TRUE(read_text_file_lines(lines, Wn(messy)));
  ASSERT_EQ(lines.count, 30002u);
  EXPECT_EQ(lines.data[0].length(), 200000u);
  EXPECT_EQ(lines.data[1].view(), u"0");
  EXPECT_EQ(lines.data[30000].view(), u"29999");
  EXPECT_EQ(lines.data[30001].count, 0u);
}

TEST(ReadTextFileLines, AllocationFailureGivesFalseAndNoLines) {
  TempDir dir;
  write_file_bytes(dir.file("f.txt"), "one\ntwo\nthree\n");
  for (int k = 1; k <= 8; ++k) {
    WString path = Wn(dir.file("f.txt"));
    WStringArray lines;
    alloc_fail_nth(k);
    const bool ok = read_text_file_lines(lines, std::move(path));
    alloc_fail_nth(0);
    if (ok) {
      ASSERT_EQ(lines.count, 4u) << k;
      EXPECT_EQ(lines.data[2].view(), u"three") << k;
    } else {
      EXPECT_EQ(lines.count, 0u) << k;
    }
  }
}

TEST(ForEachTextLine, LineEndsOfBothKinds) {
  TempDir dir;
  struct Case {
    std::string bytes;
    LineEnds ends;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"ab\r\ncd\n\nx\ry", LineEnds::kLf, {u"ab", u"cd", u"", u"x\ry"}},
      {"ab\r\ncd\n\nx\ry", LineEnds::kCrOrLf, {u"ab", u"", u"cd", u"", u"x", u"y"}},
      {"", LineEnds::kLf, {u""}},
      {"last\n", LineEnds::kLf, {u"last", u""}},
      {std::string("\xFF\xFE" "a\0\x31\x01\n\0b\0", 10), LineEnds::kLf, {u"a\u0131", u"b"}},
      {"\xEF\xBB\xBF" "x\r\r\n", LineEnds::kLf, {u"x", u""}},
      {std::string(70000, 'w').append("\nz"), LineEnds::kLf, {std::u16string(70000, u'w'), u"z"}},
  };
  for (const auto& c : cases) {
    write_file_bytes(dir.file("r.txt"), c.bytes);
    std::vector<std::u16string> seen;
    ASSERT_TRUE(for_each_text_line(Wn(dir.file("r.txt")), c.ends, [&](std::u16string_view line) noexcept {
      seen.emplace_back(line);
      return true;
    }));
    EXPECT_EQ(seen, c.lines) << c.bytes.substr(0, 20);
  }
}

TEST(ForEachTextLine, StopsWhenAskedAndFailsForAMissingFile) {
  TempDir dir;
  write_file_bytes(dir.file("r.txt"), "1\n2\n3\n");
  int seen = 0;
  EXPECT_TRUE(for_each_text_line(Wn(dir.file("r.txt")), LineEnds::kLf, [&](std::u16string_view) noexcept {
    return ++seen < 2;
  }));
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(for_each_text_line(Wn(dir.file("none.txt")), LineEnds::kLf,
                                  [](std::u16string_view) noexcept { return true; }));
}

TEST(ForEachTextLine, ProgressCountsTheBytesAndAnAbortEndsTheRead) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 400000; ++i) bytes += "12345678\n";  // 3.6 MB
  write_file_bytes(dir.file("big.txt"), bytes);
  {
    ProgressNode progress;
    uint64_t seen = 0;
    EXPECT_TRUE(for_each_text_line(progress, Wn(dir.file("big.txt")), LineEnds::kLf, [&](std::u16string_view) noexcept {
      ++seen;
      return true;
    }));
    EXPECT_EQ(seen, 400001u);
    EXPECT_EQ(progress.steps_total.load(), bytes.size());
    EXPECT_GT(compute_progress_fraction(progress), 50.0);
  }
  {
    // Aborted while lines arrive: the read stops at its next look.
    ProgressNode progress;
    uint64_t seen = 0;
    auto visit = [&](std::u16string_view) noexcept {
      if (++seen == 1) abort_progress(progress);
      return true;
    };
    EXPECT_FALSE(for_each_text_line(progress, Wn(dir.file("big.txt")), LineEnds::kLf, visit));
    EXPECT_LT(seen, 400001u);
  }
  ProgressNode stopped;
  EXPECT_TRUE(for_each_text_line(stopped, Wn(dir.file("big.txt")), LineEnds::kLf,
                                 [](std::u16string_view) noexcept { return false; }));
  EXPECT_FALSE(for_each_text_line(stopped, Wn(dir.file("none.txt")), LineEnds::kLf,
                                  [](std::u16string_view) noexcept { return true; }));
}

TEST(TextFileDetectEncoding, MarksBySize) {
  struct Case {
    std::string bytes;
    bool utf16;
    uint64_t mark;
    int first;  // next byte after the probe
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF", false, 0, 0xEF},
      {"\xEF\xBB\xBFz", false, 3, 'z'},
      {"\xFF\xFE", false, 0, 0xFF},
      {std::string("\xFF\xFEz\0", 4), true, 2, 'z'},
      {std::string("\xFF\xFEzz\0", 5), false, 0, 0xFF},
      {"abcd", false, 0, 'a'},
      {"", false, 0, EOF},
  };
  TempDir dir;
  for (const auto& c : cases) {
    write_file_bytes(dir.file("m"), c.bytes);
    TextFile f;
    ASSERT_TRUE(f.open_read(Wn(dir.file("m"))));
    bool utf16 = true;
    uint64_t mark = 99;
    f.detect_encoding(utf16, mark);
    EXPECT_EQ(utf16, c.utf16) << c.bytes;
    EXPECT_EQ(mark, c.mark) << c.bytes;
    EXPECT_EQ(f.size, static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(getc(f.file), c.first) << c.bytes;
  }
  TextFile closed;
  bool utf16 = true;
  uint64_t mark = 9;
  closed.detect_encoding(utf16, mark);
  EXPECT_FALSE(utf16);
  EXPECT_EQ(mark, 0u);
}

TEST(TextFile, OpenWriteCreatesFoldersAndReadsBack) {
  TempDir dir;
  const std::string path = dir.file("a/b/c/out.bin");
  TextFile f;
  ASSERT_TRUE(f.open_write(Wn(path)));
  EXPECT_TRUE(f.write_text(W(u"12345678\r\n\u0100")));
  EXPECT_EQ(f.close(), 0);
  EXPECT_EQ(f.is_open, 0);
  EXPECT_EQ(f.file, nullptr);
  EXPECT_EQ(read_file_bytes(path), std::string("12345678\r\n\0", 11));

  ASSERT_TRUE(f.open_append(Wn(path)));
  EXPECT_TRUE(f.write_text(W(u"more")));
  EXPECT_EQ(f.close(), 0);
  EXPECT_EQ(read_file_bytes(path), std::string("12345678\r\n\0more", 15));

  ASSERT_TRUE(f.open_read(Wn(path)));
  uint8_t eight[8] = {};
  EXPECT_TRUE(f.read8(eight));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(eight), 8), "12345678");
  EXPECT_EQ(f.measure_size(), 15);
  EXPECT_FALSE(f.read8(eight));  // only 7 bytes were left
  EXPECT_FALSE(f.write_text(W(u"x"))) << "a read stream takes no text";
  // Reopening closes the previous stream first.
  EXPECT_FALSE(f.open_read(W(u"")));
  EXPECT_EQ(f.is_open, 0);
  EXPECT_FALSE(f.write_text(W(u"x")));
  EXPECT_FALSE(f.read8(eight));
  EXPECT_EQ(f.close(), 0);
}

TEST(TextFile, SixtyFourBitSeeks) {
  TempDir dir;
  const std::string path = dir.file("sparse.bin");
  // 5 GiB, sparse: beyond 32-bit sizes and offsets.
  const int64_t big = int64_t{5} << 30;
  {
    FILE* raw = fopen64(path.c_str(), "wb");
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(fseeko64(raw, big - 1, SEEK_SET), 0);
    ASSERT_EQ(fputc('z', raw), 'z');
    ASSERT_EQ(fclose(raw), 0);
  }
  TextFile f;
  ASSERT_TRUE(f.open_read(Wn(path)));
  EXPECT_EQ(f.measure_size(), big);
  ASSERT_TRUE(f.seek(big - 1));
  EXPECT_EQ(getc(f.file), 'z');
}

TEST(WriteTextFile, BytesChunksAndEmptyText) {
  TempDir dir;
  std::u16string text;
  for (int i = 0; i < 2500; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  text[1500] = u'\u0101';  // above 255: the byte 0
  text[1501] = u'\u00ff';
  const std::string path = dir.file("x/y/out.txt");
  ASSERT_TRUE(write_text_file(W(text), Wn(path)));
  std::string expected;
  for (char16_t c : text) expected.push_back(c < 256 ? static_cast<char>(c) : '\0');
  EXPECT_EQ(read_file_bytes(path), expected);

  ASSERT_TRUE(write_text_file(WString(), Wn(path)));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(read_file_bytes(path), "");
}

TEST(WriteTextFile, FullDiskIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Small text: the loss shows only when the stream is flushed at close.
  EXPECT_FALSE(write_text_file(W(u"abc"), W(u"/dev/full")));
  std::u16string big(5000, u'q');
  EXPECT_FALSE(write_text_file(W(big), W(u"/dev/full")));
  TextFile f;
  ASSERT_TRUE(f.open_write(W(u"/dev/full")));
  f.write_text(W(u"abc"));
  EXPECT_NE(f.close(), 0);
}

// Nothing is written into a pipe: its open would wait for a reader forever.
TEST(WriteTextFile, PipesAreRefusedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TextFile f;
  EXPECT_FALSE(f.open_write(Wn(fifo)));
  EXPECT_FALSE(f.open_append(Wn(fifo)));
  EXPECT_FALSE(f.open_replacing(Wn(fifo)));
  EXPECT_FALSE(write_text_file(W(u"t"), Wn(fifo)));
  EXPECT_FALSE(write_utf16_text_file(W(u"t"), Wn(fifo)));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(WriteTextFile, UnwritablePlacesAreFailures) {
  TempDir dir;
  write_file_bytes(dir.file("plain"), "x");
  // A folder of the path is a file.
  EXPECT_FALSE(write_text_file(W(u"t"), Wn(dir.file("plain/sub/out.txt"))));
  // The target is a folder.
  EXPECT_FALSE(write_text_file(W(u"t"), Wn(dir.path().string())));
  EXPECT_FALSE(write_text_file(W(u"t"), WString()));
  EXPECT_EQ(read_file_bytes(dir.file("plain")), "x");
}

}  // namespace

namespace {

TEST(WriteUtf16TextFile, MarkUnitsAndBlocks) {
  TempDir dir;
  std::u16string text;
  for (int i = 0; i < 1700; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  text[999] = u'\u0416';  // straddles no block: units stay whole
  const std::string path = dir.file("sub/scene.json");
  ASSERT_TRUE(write_utf16_text_file(W(text), Wn(path)));
  std::string expected = "\xFF\xFE";
  for (char16_t c : text) {
    expected.push_back(static_cast<char>(c & 0xFF));
    expected.push_back(static_cast<char>(c >> 8));
  }
  EXPECT_EQ(read_file_bytes(path), expected);
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
}

// A save that stops partway (a full disk, an error in the writer) must not
// have touched the user's file; a device is still written directly.
TEST(TextFileOpenReplacing, TargetChangesOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.file("project.data");
  write_file_bytes(path, "old bytes");
  {
    TextFile f;
    ASSERT_TRUE(f.open_replacing(Wn(path)));
    ASSERT_TRUE(f.write_text(W(u"half")));
    EXPECT_EQ(read_file_bytes(path), "old bytes");
    f.close();
  }
  EXPECT_EQ(read_file_bytes(path), "old bytes");
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
  {
    TextFile f;
    ASSERT_TRUE(f.open_replacing(Wn(path)));
    ASSERT_TRUE(f.write_text(W(u"abandoned")));
  }  // the destructor discards it too
  EXPECT_EQ(read_file_bytes(path), "old bytes");
  TextFile f;
  ASSERT_TRUE(f.open_replacing(Wn(path)));
  ASSERT_TRUE(f.write_text(W(u"new bytes")));
  EXPECT_TRUE(f.commit());
  EXPECT_EQ(read_file_bytes(path), "new bytes");
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
  ASSERT_TRUE(f.open_replacing(Wn("/dev/null")));
  EXPECT_TRUE(f.write_text(W(u"x")));
  EXPECT_TRUE(f.commit());
  EXPECT_TRUE(std::filesystem::exists("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.~tmp"));
}

TEST(WriteUtf16TextFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("scene.json");
  write_file_bytes(path, "old bytes");
  // The temporary file cannot be made: the target must survive untouched.
  std::filesystem::create_directory(path + ".~tmp");
  EXPECT_FALSE(write_utf16_text_file(W(u"new"), Wn(path)));
  EXPECT_EQ(read_file_bytes(path), "old bytes");
  // A target that cannot be replaced (a folder) fails and leaves no temporary.
  std::filesystem::remove(path + ".~tmp");
  const std::string folder = dir.file("taken");
  std::filesystem::create_directories(folder + "/inside");
  EXPECT_FALSE(write_utf16_text_file(W(u"new"), Wn(folder)));
  EXPECT_FALSE(std::filesystem::exists(folder + ".~tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
}

}  // namespace

namespace {

TEST(WriteUtf8TextFile, EncodesBeyondAsciiAndReplacesOnlyWhenWhole) {
  TempDir dir;
  const std::string path = dir.file("sub/doc.xml");
  ASSERT_TRUE(write_utf8_text_file(W(u"a\u00e9\u0416\u20ac\U0001F600"), Wn(path)));
  EXPECT_EQ(read_file_bytes(path), "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
  // A NUL cannot be written: the earlier document stays.
  EXPECT_FALSE(write_utf8_text_file(W(std::u16string(u"x\0y", 3)), Wn(path)));
  EXPECT_EQ(read_file_bytes(path), "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace

namespace {

// One writer's whole output for a round: its name at both ends, so that a
// file made of two outputs shows.
std::string writer_output(int writer, int round) {
  const std::string head = "writer " + std::to_string(writer) + " round " + std::to_string(round) + "\n";
  std::string text = head;
  text.resize(48 * 1024, static_cast<char>('a' + writer));
  return text + head;
}

bool is_one_whole_output(const std::string& bytes) {
  int writer = -1, round = -1;
  if (std::sscanf(bytes.c_str(), "writer %d round %d", &writer, &round) != 2) return false;
  return bytes == writer_output(writer, round);
}

// A child process's saves: its exit code counts the saves whose result was
// false or that left no whole output in place.
[[noreturn]] void save_rounds(const std::string& path, int writer, int rounds) {
  int wrong = 0;
  for (int r = 0; r < rounds; ++r) {
    if (!write_text_file(Wn(writer_output(writer, r)), Wn(path))) {
      ++wrong;
    } else if (!is_one_whole_output(read_file_bytes(path))) {
      ++wrong;
    }
  }
  _exit(std::min(wrong, 100));
}

// Two programs saving one project at once: every save succeeds with its own
// bytes whole in place (the later one wins), and a reader never sees a file
// made of both.
TEST(TextFileOpenReplacing, TwoProcessesSavingOnePathEachGetATrueResult) {
  TempDir dir;
  const std::string path = dir.file("project.data");
  constexpr int kRounds = 50;
  pid_t children[2] = {};
  for (int w = 0; w < 2; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) save_rounds(path, w, kRounds);
  }
  int mixed_reads = 0, running = 2;
  int status[2] = {};
  while (running > 0) {
    if (std::filesystem::exists(path) && !is_one_whole_output(read_file_bytes(path))) ++mixed_reads;
    for (int w = 0; w < 2; ++w) {
      if (children[w] != 0 && waitpid(children[w], &status[w], WNOHANG) == children[w]) {
        children[w] = 0;
        --running;
      }
    }
  }
  for (int w = 0; w < 2; ++w) {
    ASSERT_TRUE(WIFEXITED(status[w])) << w;
    EXPECT_EQ(WEXITSTATUS(status[w]), 0) << "saves of writer " << w << " with a false result";
  }
  EXPECT_EQ(mixed_reads, 0);
  const std::string last = read_file_bytes(path);
  EXPECT_TRUE(last == writer_output(0, kRounds - 1) || last == writer_output(1, kRounds - 1));
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename(), "project.data") << "left behind";
  }
}

// Short saves of one path by several programs: a save that meets the
// plain temporary name just as its holder renames it away still gets a
// name of its own and a true result.
TEST(TextFileOpenReplacing, ManyShortSavesOfOnePathEachGetATrueResult) {
  TempDir dir;
  const std::string path = dir.file("p.data");
  constexpr int kWriters = 4, kRounds = 150;
  pid_t children[kWriters] = {};
  for (int w = 0; w < kWriters; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      int failed = 0;
      for (int r = 0; r < kRounds; ++r) failed += write_text_file(Wn("w" + std::to_string(w)), Wn(path)) ? 0 : 1;
      _exit(std::min(failed, 100));
    }
  }
  for (int w = 0; w < kWriters; ++w) {
    int status = 0;
    ASSERT_EQ(waitpid(children[w], &status, 0), children[w]);
    ASSERT_TRUE(WIFEXITED(status)) << w;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of writer " << w << " with a false result";
  }
}

void age_file(const std::string& path, std::chrono::hours age) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// Temporaries a crash left are removed by the next save of their target
// once they are a day old; a running writer's (fresh) ones, another
// target's and files that only look like temporaries (a user's) stay. The
// program's own carry ".~" after the target's name, which a user's file
// named like a temporary does not: a project saved as "p.data.tmp" is the
// user's, as is any name of the form earlier versions used, which cannot
// be told from a user's file.
TEST(TextFileOpenReplacing, OnlyTheTargetsOwnStaleTemporariesAreRemoved) {
  TempDir dir;
  struct Case {
    const char* name;
    std::chrono::hours age;
    bool removed;
  };
  const Case cases[] = {
      {"p.data.~tmp", std::chrono::hours(30), true},
      {"p.data.~0123456789abcdef.tmp", std::chrono::hours(30), true},
      {"p.data.~new", std::chrono::hours(30), true},  // a writer with an ending of its own
      {"p.data.~89abcdef01234567.new", std::chrono::hours(30), true},
      {"p.data.~fedcba9876543210.tmp", std::chrono::hours(2), false},
      {"p.data.~0123456789abcdef.tmp.keep", std::chrono::hours(30), false},
      {"p.data.~0123456789ABCDEF.tmp", std::chrono::hours(30), false},
      {"p.data.~x.0123456789abcdef.tmp", std::chrono::hours(30), false},
      {"p.data.~0123456789abcdef", std::chrono::hours(30), false},
      {"p.data~.tmp", std::chrono::hours(30), false},
      {"p.data~", std::chrono::hours(30), false},
      {"xp.data.~0123456789abcdef.tmp", std::chrono::hours(30), false},
      {"q.data.~0123456789abcdef.tmp", std::chrono::hours(30), false},  // another target's
      {"q.data.~tmp", std::chrono::hours(30), false},
      // Saved by the user under names like the temporaries' of earlier versions.
      {"p.data.tmp", std::chrono::hours(30), false},
      {"p.data.0123456789abcdef.tmp", std::chrono::hours(30), false},
      {"p.data.new", std::chrono::hours(30), false},
      {"p.data.89abcdef01234567.new", std::chrono::hours(30), false},
      {"notes.txt.0123456789abcdef.tmp", std::chrono::hours(30), false},
      {"Report final.0123456789abcdef.tmp", std::chrono::hours(30), false},
      {"sea.lut.0123456789abcdef.new", std::chrono::hours(30), false},
      {"notes.tmp", std::chrono::hours(30), false},
      {"t.0123456789abcde.tmp", std::chrono::hours(30), false},
  };
  for (const Case& c : cases) {
    write_file_bytes(dir.file(c.name), std::string("left as ") + c.name);
    age_file(dir.file(c.name), c.age);
  }
  ASSERT_TRUE(write_text_file(W(u"new"), Wn(dir.file("p.data"))));
  TextFile f;
  ASSERT_TRUE(f.open_replacing(Wn(dir.file("p.data")), ".new"));
  ASSERT_TRUE(f.write_text(W(u"newer")));
  ASSERT_TRUE(f.commit());
  for (const Case& c : cases) {
    EXPECT_EQ(!std::filesystem::exists(dir.file(c.name)), c.removed) << c.name;
    if (!c.removed) {
      EXPECT_EQ(read_file_bytes(dir.file(c.name)), std::string("left as ") + c.name);
    }
  }
  EXPECT_EQ(read_file_bytes(dir.file("p.data")), "newer");
}

// Saves that start together while a crash's day-old temporary lies in the
// folder: each may remove the leftover, but none removes the temporary
// another has just made in its place, so every save gets a true result.
TEST(TextFileOpenReplacing, SavesMeetingOneStaleTemporaryEachGetATrueResult) {
  TempDir dir;
  const std::string path = dir.file("p.data");
  constexpr int kWriters = 4, kTrials = 150;
  int false_results = 0;
  for (int t = 0; t < kTrials; ++t) {
    write_file_bytes(path + ".~tmp", "left by a crash");
    age_file(path + ".~tmp", std::chrono::hours(30));
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[kWriters] = {};
    for (int w = 0; w < kWriters; ++w) {
      children[w] = fork();
      ASSERT_GE(children[w], 0);
      if (children[w] == 0) {
        char c;
        close(go[1]);
        _exit(read(go[0], &c, 1) == 0 && write_text_file(Wn("w" + std::to_string(w)), Wn(path)) ? 0 : 1);
      }
    }
    close(go[0]);
    close(go[1]);  // every child starts at once
    for (int w = 0; w < kWriters; ++w) {
      int status = 0;
      ASSERT_EQ(waitpid(children[w], &status, 0), children[w]);
      ASSERT_TRUE(WIFEXITED(status));
      false_results += WEXITSTATUS(status);
    }
  }
  EXPECT_EQ(false_results, 0);
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
}

// A fresh file of another writer under the plain temporary name: this
// writer takes a name of its own and both files stay whole.
TEST(TextFileOpenReplacing, ABusyTemporaryNameGivesAnotherName) {
  TempDir dir;
  const std::string path = dir.file("p.data");
  write_file_bytes(path + ".~tmp", "another writer's half");
  TextFile f;
  ASSERT_TRUE(f.open_replacing(Wn(path)));
  const std::string temp = narrow_ascii(f.temporary);
  EXPECT_NE(temp, path + ".~tmp");
  EXPECT_EQ(temp.substr(0, path.size() + 2), path + ".~");
  ASSERT_TRUE(f.write_text(W(u"mine")));
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(read_file_bytes(path), "mine");
  EXPECT_EQ(read_file_bytes(path + ".~tmp"), "another writer's half");
  EXPECT_FALSE(std::filesystem::exists(temp));
}

// A writer that opens its file by name (an image writer of a toolkit)
// writes the temporary; the target changes only when it reports success.
TEST(TextFileOpenReplacing, WriterByNameFillsTheTemporary) {
  TempDir dir;
  const std::string path = dir.file("view.png");
  write_file_bytes(path, "old");
  std::string used;
  EXPECT_FALSE(write_file_replacing_by_name(Wn(path), [&](const WString& name) {
    used = narrow_ascii(name);
    write_file_bytes(used, "half");
    return false;
  }));
  EXPECT_NE(used, path);
  EXPECT_EQ(read_file_bytes(path), "old");
  EXPECT_FALSE(std::filesystem::exists(used));
  EXPECT_TRUE(write_file_replacing_by_name(Wn(path), [&](const WString& name) {
    write_file_bytes(narrow_ascii(name), "new");
    return true;
  }));
  EXPECT_EQ(read_file_bytes(path), "new");
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "view.png");
  EXPECT_FALSE(write_file_replacing_by_name(Wn(dir.file("missing/view.png")), [](const WString&) { return true; }));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// The temporary's name no longer leads to this writer's file (removed as
// stale, then taken by another): it is never put in the target's place.
TEST(TextFileOpenReplacing, OnlyTheWritersOwnTemporaryIsRenamed) {
  TempDir dir;
  const std::string path = dir.file("p.data");
  write_file_bytes(path, "old");
  TextFile f;
  ASSERT_TRUE(f.open_replacing(Wn(path)));
  ASSERT_TRUE(f.write_text(W(u"mine")));
  const std::string temp = narrow_ascii(f.temporary);
  std::filesystem::remove(temp);
  write_file_bytes(temp, "someone else's");
  EXPECT_FALSE(f.commit());
  EXPECT_EQ(read_file_bytes(path), "old");
  EXPECT_EQ(read_file_bytes(temp), "someone else's");
}

// A scene exporter's way: files prefix + ".obj" and prefix + ".mtl", the
// first naming the second, once more past the copy's first 64 KiB block.
std::string scene_obj(const std::string& base, const std::string& body) {
  std::string obj = "mtllib " + base + ".mtl\n" + body;
  obj.resize(65536 - 5, 'v');
  return obj + base + ".mtl\n";
}

bool export_scene(const WString& prefix, const std::string& body) {
  write_file_bytes(narrow_ascii(prefix) + ".obj", scene_obj(narrow_ascii(name_and_extension(prefix)), body));
  write_file_bytes(narrow_ascii(prefix) + ".mtl", "newmtl " + body);
  return true;
}

// A writer that leaves out all but one of its files.
bool write_only(const WString& prefix, const char* extension) {
  write_file_bytes(narrow_ascii(prefix) + extension, "b");
  return true;
}

std::set<std::string> folder_names(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

// A writer that names its files from a prefix: the files appear whole under
// their names with the names inside them as the writer would have put them,
// or, on any failure, the files that were there stay and nothing is left.
TEST(TextFileOpenReplacing, WriterByPrefixPutsAllItsFilesInPlaceOrNone) {
  struct Case {
    const char* name;
    const char* in_the_way;  // a folder of that name
    bool (*write)(const WString& prefix);
    bool written;
  } cases[] = {
      {"whole", nullptr, [](const WString& p) { return export_scene(p, "b"); }, true},
      {"writer fails", nullptr, [](const WString& p) { return export_scene(p, "b") && false; }, false},
      {"the second file left out", nullptr, [](const WString& p) { return write_only(p, ".obj"); }, false},
      {"the first file left out", nullptr, [](const WString& p) { return write_only(p, ".mtl"); }, false},
      {"second target a folder", "s.obj.mtl", [](const WString& p) { return export_scene(p, "b"); }, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("s.obj");
    write_file_bytes(path + ".obj", "old obj");
    write_file_bytes(path + ".mtl", "old mtl");
    if (c.in_the_way) std::filesystem::remove(dir.file(c.in_the_way)), std::filesystem::create_directory(dir.file(c.in_the_way));
    std::set<std::string> before = folder_names(dir);
    EXPECT_EQ(write_files_replacing_by_prefix(Wn(path), {".obj", ".mtl"}, c.write), c.written) << c.name;
    EXPECT_EQ(folder_names(dir), before) << c.name;
    if (c.written) {
      // Staged under the plain temporary name, which the copy turns back.
      std::string obj = scene_obj("s.obj.obj.~tmp", "b");
      for (size_t at; (at = obj.find("s.obj.obj.~tmp")) != std::string::npos;) obj.replace(at, 14, "s.obj");
      EXPECT_TRUE(read_file_bytes(path + ".obj") == obj);
      EXPECT_EQ(read_file_bytes(path + ".mtl"), "newmtl b");
    } else {
      EXPECT_EQ(read_file_bytes(path + ".obj"), "old obj") << c.name;
      if (!c.in_the_way) {
        EXPECT_EQ(read_file_bytes(path + ".mtl"), "old mtl") << c.name;
      }
    }
  }
  // The staged files a crash of this export's path left are removed by the
  // next one once a day old, the first and the others alike; another
  // path's stay, and so do a user's files named as earlier versions staged.
  TempDir dir;
  const char* const left[] = {"s.obj.obj.~tmp.obj",  "s.obj.obj.~tmp.mtl", "s.obj.obj.~0123456789abcdef.tmp.mtl",
                              "t.obj.obj.~0123456789abcdef.tmp.mtl", "s.obj.obj.tmp.obj", "s.obj.obj.tmp.mtl",
                              "s.obj.obj.0123456789abcdef.tmp.mtl"};
  for (const char* name : left) {
    write_file_bytes(dir.file(name), "crash");
    age_file(dir.file(name), std::chrono::hours(30));
  }
  write_file_bytes(dir.file("s.obj.obj.~fedcba9876543210.tmp.mtl"), "running");
  EXPECT_TRUE(write_files_replacing_by_prefix(Wn(dir.file("s.obj")), {".obj", ".mtl"},
                                              [](const WString& p) { return export_scene(p, "b"); }));
  EXPECT_EQ(folder_names(dir),
            (std::set<std::string>{"s.obj.obj", "s.obj.mtl", "s.obj.obj.~fedcba9876543210.tmp.mtl",
                                   "t.obj.obj.~0123456789abcdef.tmp.mtl", "s.obj.obj.tmp.obj", "s.obj.obj.tmp.mtl",
                                   "s.obj.obj.0123456789abcdef.tmp.mtl"}));
  EXPECT_FALSE(write_files_replacing_by_prefix(Wn("/proc/no_such_folder/s"), {".obj"},
                                               [](const WString& p) { return export_scene(p, "b"); }));
}

// A link at the target stays a link: the file it leads to takes the new
// bytes, and no temporary is left in either folder.
TEST(TextFileOpenReplacing, ALinkAtTheTargetStaysAndItsFileIsReplaced) {
  TempDir dir;
  const std::string real = dir.file("shared/project.data");
  const std::string link = dir.file("mine/project.data");
  std::filesystem::create_directories(dir.file("shared"));
  std::filesystem::create_directories(dir.file("mine"));
  write_file_bytes(real, "old");
  std::filesystem::create_symlink("../shared/project.data", link);
  ASSERT_TRUE(write_text_file(W(u"new"), Wn(link)));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file_bytes(real), "new");
  ASSERT_TRUE(write_file_replacing_by_name(Wn(link), [&](const WString& name) {
    write_file_bytes(narrow_ascii(name), "by name");
    return true;
  }));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file_bytes(real), "by name");
  for (const char* folder : {"shared", "mine"}) {
    for (const auto& e : std::filesystem::directory_iterator(dir.file(folder))) {
      EXPECT_EQ(e.path().filename(), "project.data") << "left behind in " << folder;
    }
  }
}

// The replaced file keeps its permissions: a private project stays private,
// a read-only one stays read-only (and is still written, as before).
TEST(TextFileOpenReplacing, TheReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.file("p.data");
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0444}}) {
    std::filesystem::remove(path);
    write_file_bytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(write_text_file(W(u"new"), Wn(path))) << std::oct << mode;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    ASSERT_TRUE(write_file_replacing_by_name(Wn(path), [&](const WString& name) {
      write_file_bytes(narrow_ascii(name), "by name");
      return true;
    })) << std::oct << mode;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(read_file_bytes(path), "by name");
  }
}


mode_t mode_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The temporary is private from its first byte when the file it replaces is:
// it is created with the target's permission bits (never set ids), so that
// neither a reader during the write nor a crash leaves the bytes open to
// others.
TEST(TextFileOpenReplacing, TheTemporaryHasTheTargetsPermissionsFromTheStart) {
  struct MaskKept {
    mode_t old;
    ~MaskKept() { umask(old); }
  } mask{umask(022)};
  struct Case {
    mode_t target;  // 0: no file yet
    mode_t temporary;
  };
  const Case cases[] = {{0600, 0600}, {0640, 0640}, {0444, 0444}, {06755, 0755}, {0, 0644}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("p.data");
    if (c.target != 0) {
      write_file_bytes(path, "old");
      ASSERT_EQ(chmod(path.c_str(), c.target), 0);
    }
    TextFile f;
    ASSERT_TRUE(f.open_replacing(Wn(path))) << std::oct << c.target;
    EXPECT_EQ(mode_of(narrow_ascii(f.temporary)), c.temporary) << std::oct << c.target;
  }
  // Every staged file of a writer by prefix has its own target's bits
  // before the writer opens it (a writer that opens it again keeps them),
  // and so has what a crash of the writer leaves.
  const struct Staged {
    mode_t obj, mtl;  // the targets' (0: no file yet)
    mode_t staged_obj, staged_mtl;
  } staged_cases[] = {{0600, 0600, 0600, 0600}, {0640, 0600, 0640, 0600}, {0600, 0, 0600, 0644},
                      {0, 0600, 0644, 0600}, {0, 0, 0644, 0644}};
  for (const Staged& c : staged_cases) {
    for (const bool crash : {false, true}) {
      TempDir dir;
      const mode_t targets[] = {c.obj, c.mtl};
      const char* const extensions[] = {".obj", ".mtl"};
      for (int i = 0; i < 2; ++i) {
        if (targets[i] == 0) continue;
        write_file_bytes(dir.file(std::string("s") + extensions[i]), "old");
        ASSERT_EQ(chmod(dir.file(std::string("s") + extensions[i]).c_str(), targets[i]), 0);
      }
      char what[48];
      std::snprintf(what, sizeof what, "%04o %04o%s", unsigned(c.obj), unsigned(c.mtl), crash ? " crash" : "");
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The modes each staged file had when the writer came to it: exit 0
        // when both were as expected.
        int wrong = 0;
        const bool written = write_files_replacing_by_prefix(Wn(dir.file("s")), {".obj", ".mtl"}, [&](const WString& p) {
          wrong += mode_of(narrow_ascii(p) + ".obj") == c.staged_obj ? 0 : 1;
          wrong += mode_of(narrow_ascii(p) + ".mtl") == c.staged_mtl ? 0 : 2;
          if (!export_scene(p, "b")) return false;
          if (crash) _exit(wrong);
          return true;
        });
        _exit(written ? wrong : 4);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << what;
      EXPECT_EQ(WEXITSTATUS(status), 0) << what << ": 1 the staged .obj, 2 the staged .mtl, 4 not written";
      for (const std::string& name : folder_names(dir)) {
        // A target that was there keeps its bits, which are its staged file's.
        EXPECT_EQ(mode_of(dir.file(name)), name.ends_with(".obj") ? c.staged_obj : c.staged_mtl) << what << ": " << name;
      }
      if (!crash) {
        EXPECT_EQ(folder_names(dir), (std::set<std::string>{"s.obj", "s.mtl"})) << what;
      }
    }
  }
}

// Files that belong together are all on the disk before the first takes its
// name: a failure (or a kill) while the second is still being made whole
// leaves the old pair, never a new first file beside an old second. Here
// the second file's last bytes meet the file-size limit only when they are
// flushed, after the first file was made whole.
TEST(TextFileOpenReplacing, WriterByPrefixRenamesNothingBeforeEveryFileIsOnTheDisk) {
  TempDir dir;
  const std::string path = dir.file("s");
  write_file_bytes(path + ".a", "old a");
  write_file_bytes(path + ".b", "old b");
  const std::set<std::string> before = folder_names(dir);
  constexpr rlim_t kLimit = 9000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const bool written = write_files_replacing_by_prefix(Wn(path), {".a", ".b"}, [&](const WString& prefix) {
      write_file_bytes(narrow_ascii(prefix) + ".a", "new a");
      write_file_bytes(narrow_ascii(prefix) + ".b", std::string(8192 + 2000, 'b'));
      const rlimit limit{kLimit, kLimit};
      return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    _exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a true result for a file that did not reach the disk";
  EXPECT_EQ(read_file_bytes(path + ".a"), "old a");
  EXPECT_EQ(read_file_bytes(path + ".b"), "old b");
  EXPECT_EQ(folder_names(dir), before);
}

// The name's bytes as the folder holds them.
std::string utf8_of(const WString& s) {
  CharArray bytes;
  return path_to_utf8(s, bytes) ? std::string(bytes.data, bytes.count - 1) : std::string();
}

// A file name up to the longest a folder takes is saved, also while
// another writer holds its plain temporary and by a writer of several
// files; a temporary that would be too long is shortened to a beginning of
// the name and a hash of all of it, and the cleanup knows it as this
// target's (and another long name's as not).
TEST(TextFileOpenReplacing, NamesUpToTheLongestAreSavedWithTemporariesThatFit) {
  struct Case {
    const char* what;
    std::u16string name;
  };
  const Case cases[] = {
      {"233 bytes", std::u16string(233, u'n')},
      {"234 bytes", std::u16string(234, u'n')},
      {"235 bytes", std::u16string(235, u'n')},
      {"251 bytes", std::u16string(251, u'n')},
      {"252 bytes", std::u16string(252, u'n')},
      {"255 bytes", std::u16string(255, u'n')},
      {"254 bytes in 2-byte characters", std::u16string(127, u'\u00e9')},
      {"252 bytes in 4-byte characters", [] {
         std::u16string s;
         for (int i = 0; i < 63; ++i) s += u"\U0001F600";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const WString path = concat_wstring(Wn(dir.path().string() + "/"), W(c.name));
    const std::string disk = utf8_of(path);
    TextFile held;
    ASSERT_TRUE(held.open_replacing(path)) << c.what;
    const std::string temp = utf8_of(name_and_extension(held.temporary));
    EXPECT_LE(temp.size(), 255u) << c.what;
    EXPECT_TRUE(bytes_are_utf8(U(temp))) << c.what;
    if (c.name.size() == 233) {
      EXPECT_EQ(temp, utf8_of(W(c.name)) + ".~tmp");
    }
    ASSERT_TRUE(write_text_file(W(u"second"), copy_wstring(path))) << c.what;
    EXPECT_EQ(read_file_bytes(disk), "second") << c.what;
    ASSERT_TRUE(held.write_text(W(u"first")));
    ASSERT_TRUE(held.commit()) << c.what;
    EXPECT_EQ(read_file_bytes(disk), "first") << c.what;

    // Leftovers of a crash of this target and of a long name sharing its
    // beginning: only this target's go.
    const WString other = concat_wstring(Wn(dir.path().string() + "/"), W(c.name.substr(0, c.name.size() - 2) + u"xy"));
    std::vector<std::string> own, others;
    auto leftovers = [](const WString& target, std::vector<std::string>& names) {
      TextFile first, second;  // the plain name and a tagged one
      ASSERT_TRUE(first.open_replacing(target));
      ASSERT_TRUE(second.open_replacing(target));
      names = {utf8_of(first.temporary), utf8_of(second.temporary)};
    };
    leftovers(path, own);
    leftovers(other, others);
    for (const auto* list : {&own, &others}) {
      for (const std::string& name : *list) {
        write_file_bytes(name, "crash");
        age_file(name, std::chrono::hours(30));
      }
    }
    ASSERT_TRUE(write_text_file(W(u"third"), copy_wstring(path))) << c.what;
    for (const std::string& name : own) EXPECT_FALSE(std::filesystem::exists(name)) << c.what;
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(name)) << c.what;
  }
  // Several files named after the first's temporary.
  TempDir dir;
  const std::string path = dir.file(std::string(251, 's'));
  ASSERT_TRUE(write_files_replacing_by_prefix(Wn(path), {".obj", ".mtl"},
                                              [](const WString& p) { return export_scene(p, "b"); }));
  EXPECT_EQ(read_file_bytes(path + ".mtl"), "newmtl b");
  EXPECT_EQ(folder_names(dir), (std::set<std::string>{std::string(251, 's') + ".obj", std::string(251, 's') + ".mtl"}));
}


std::vector<std::u16string>& reported_errors() {
  static std::vector<std::u16string> errors;
  return errors;
}
void record_error(const WString& text) noexcept { reported_errors().emplace_back(text.view()); }

// A save through a link in a sticky folder that all may write (a shared
// /tmp) follows it only as the kernel would open through it: when the
// saver or the folder's owner made the link. A link another user planted
// there to lead a save onto a private file of the saver's is refused with
// an error, and nothing is written anywhere.
TEST(TextFileOpenReplacing, ALinkInASharedFolderIsFollowedOnlyAsTheKernelWould) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user can only be made with root's rights";
  constexpr uid_t kSaver = 0, kOther = 20002;
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool through_own_link;  // the save goes through a link of the saver's to the shared one
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a shared sticky folder", 01777, kSaver, kOther, false, false},
      {"the same reached through a link of the saver's", 01777, kSaver, kOther, true, false},
      {"the saver's own link there", 01777, kSaver, kSaver, false, true},
      {"the folder owner's link there", 01777, kOther, kOther, false, true},
      {"another user's link in a folder without the sticky bit", 0777, kSaver, kOther, false, true},
      {"another user's link in a sticky folder only its owner writes", 01755, kSaver, kOther, false, true},
  };
  // The link is the file's name (shared/out.data -> victim/secret.txt) or
  // one of its folders (shared/sub -> victim, saved as shared/sub/secret.txt).
  struct Placement {
    const char* what;
    const char* above_link;  // what the path names before the link
    const char* link;
    const char* link_target;
    const char* saved_below_link;
    const char* reached;  // the file the kernel would write
  };
  const Placement placements[] = {
      {"at the name", "", "out.data", "victim/secret.txt", "", "victim/secret.txt"},
      {"as a folder", "", "sub", "victim", "/secret.txt", "victim/secret.txt"},
      {"as a folder left by \"..\"", "", "sub", "victim/deeper", "/../secret.txt", "victim/secret.txt"},
      {"as a folder with one to make below it", "", "sub", "victim", "/made/secret.txt", "victim/made/secret.txt"},
      {"as a folder after one to make and \"..\"", "made/../", "sub", "victim", "/secret.txt", "victim/secret.txt"},
  };
  // Every writer, not only saves: the log and progress files are opened
  // for writing and for appending. Those report nothing themselves (the
  // log writer would report into the file it cannot write).
  struct Writer {
    const char* what;
    bool (*write)(const WString& path);
    const char* written;  // the victim's file when the link is followed
    bool reports;
  };
  const Writer writers[] = {
      {"save", [](const WString& path) { return write_text_file(W(u"overwritten"), copy_wstring(path)); },
       "overwritten", true},
      {"open_write", [](const WString& path) {
         TextFile f;
         return f.open_write(path) && f.write_text(W(u"overwritten")) && f.close() == 0;
       }, "overwritten", false},
      {"open_append", [](const WString& path) {
         TextFile f;
         return f.open_append(path) && f.write_text(W(u"overwritten")) && f.close() == 0;
       }, "privateoverwritten", false},
  };
  for (const Writer& wr : writers) {
    for (const Placement& p : placements) {
      for (const Case& c : cases) {
        const std::string what = std::string(wr.what) + ": " + c.what + ", " + p.what;
        const bool new_file = std::string(p.reached) != "victim/secret.txt";
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        const std::string shared = dir.file("shared"), victim = dir.file("victim/secret.txt");
        std::filesystem::create_directories(shared);
        std::filesystem::create_directories(dir.file("victim/deeper"));
        std::filesystem::create_directories(dir.file("mine"));
        ASSERT_EQ(chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
        write_file_bytes(victim, "private");
        ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
        const std::string link = shared + "/" + p.link;
        std::filesystem::create_symlink(dir.file(p.link_target), link);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
        std::string saved = shared + "/" + p.above_link + p.link + p.saved_below_link;
        if (c.through_own_link) {
          saved = dir.file("mine/") + p.above_link + p.link + p.saved_below_link;
          std::filesystem::create_symlink(link, dir.file("mine/") + p.link);
        }
        reported_errors().clear();
        set_report_sink({record_error, nullptr, nullptr});
        const bool written = wr.write(Wn(saved));
        set_report_sink(message_channel_sink());
        EXPECT_EQ(written, c.followed) << what;
        EXPECT_EQ(read_file_bytes(c.followed ? dir.file(p.reached) : victim),
                  c.followed ? (new_file ? "overwritten" : wr.written) : "private")
            << what;
        EXPECT_EQ(std::filesystem::exists(dir.file("victim/made")), c.followed && new_file)
            << what << ": no folder is made behind a refused link";
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << what;
        EXPECT_EQ(mode_of(victim), mode_t{0600}) << what;
        for (const char* folder : {"shared", "victim"}) {
          for (const auto& e : std::filesystem::directory_iterator(dir.file(folder))) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == p.link || name == "secret.txt" || name == "deeper" || name == "made")
                << what << ": " << name << " left behind";
          }
        }
        if (c.followed || !wr.reports) {
          EXPECT_TRUE(reported_errors().empty()) << what;
        } else {
          const std::string expected = "Error: Not following a link another user made in a shared folder: " + saved;
          ASSERT_EQ(reported_errors().size(), 1u) << what;
          EXPECT_EQ(reported_errors()[0], std::u16string(expected.begin(), expected.end())) << what;
        }
        EXPECT_EQ(links_allow_writing(Wn(saved)), c.followed) << what;
      }
    }
  }
}

// The rule holds on what is opened, not on a name looked at before: while
// every writer runs, round after round, another user's process in a sticky
// shared folder swaps links in and out, one where the writers name a folder
// (shared/new -> victim) and one where they name the file (shared/log ->
// victim/secret.txt). No write reaches the private folder: its file keeps
// its bytes and permissions, and nothing appears beside it.
TEST(TextFileOpenReplacing, ALinkSwappedInWhileWritingIsNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's process can only be started with root's rights";
  if (testsupport::kernel_protects_symlinks()) {
    GTEST_SKIP() << "the kernel refuses these links already (fs.protected_symlinks = 1)";
  }
  constexpr uid_t kOther = 65534;
  constexpr int kMostRounds = 4000;
  constexpr auto kLongest = std::chrono::seconds(3);
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string shared = dir.file("shared"), victim = dir.file("victim"), secret = dir.file("victim/secret.txt");
  std::filesystem::create_directories(shared);
  std::filesystem::create_directories(victim);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(victim.c_str(), 0700), 0);
  const auto restore_victim = [&] {
    for (const auto& e : std::filesystem::directory_iterator(victim)) std::filesystem::remove_all(e.path());
    write_file_bytes(secret, "private");
    chmod(secret.c_str(), 0600);
  };
  restore_victim();
  const std::string folder_link = shared + "/new", name_link = shared + "/log";
  const testsupport::LinkSwapper other(kOther, {{victim, folder_link}, {secret, name_link}});
  ASSERT_TRUE(other.started()) << "the other user's process did not start";

  const WString in_folder = Wn(shared + "/new/secret.txt"), at_name = Wn(name_link);
  const auto open_write = [](const WString& path) {
    TextFile f;
    return f.open_write(path) && f.write_text(W(u"log")) && f.close() == 0;
  };
  const auto open_append = [](const WString& path) {
    TextFile f;
    return f.open_append(path) && f.write_text(W(u"log")) && f.close() == 0;
  };
  const auto save = [](const WString& path) { return write_text_file(W(u"saved"), copy_wstring(path)); };
  const auto save_by_name = [](const WString& path) {
    return write_file_replacing_by_name(path, [](const WString& name) noexcept {
      std::FILE* f = std::fopen(narrow_ascii(name).c_str(), "wb");
      if (f == nullptr) return false;
      const bool written = std::fputs("by name", f) >= 0;
      return std::fclose(f) == 0 && written;
    });
  };
  struct Writer {
    const char* what;
    std::function<bool(const WString&)> write;
    const WString* path;
    int hits = 0;
  };
  Writer writers[] = {
      {"log emptied at the name", open_write, &at_name},     {"log pass at the name", open_append, &at_name},
      {"log emptied below the folder", open_write, &in_folder}, {"log pass below the folder", open_append, &in_folder},
      {"save at the name", save, &at_name},                  {"save below the folder", save, &in_folder},
      {"save by name below the folder", save_by_name, &in_folder},
  };
  reported_errors().clear();
  set_report_sink({record_error, nullptr, nullptr});
  int rounds = 0;
  const auto start = std::chrono::steady_clock::now();
  for (; rounds < kMostRounds && std::chrono::steady_clock::now() - start < kLongest; ++rounds) {
    for (Writer& w : writers) {
      w.write(*w.path);
      int found = 0;
      for (const auto& e : std::filesystem::directory_iterator(victim)) found += e.path() == secret ? 0 : 1;
      if (found != 0 || read_file_bytes(secret) != "private" || mode_of(secret) != 0600) {
        ++w.hits;
        restore_victim();
      }
      // What the writer made is the owner's: the other user could never
      // swap a link in again.
      struct stat st {};
      if (lstat(folder_link.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) std::filesystem::remove_all(folder_link);
      if (lstat(name_link.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(name_link.c_str());
    }
  }
  set_report_sink(message_channel_sink());
  int hits = 0;
  for (const Writer& w : writers) {
    EXPECT_EQ(w.hits, 0) << w.what << ": the private folder was written in " << w.hits << " of " << rounds
                         << " rounds";
    hits += w.hits;
  }
  std::printf("%d rounds of %zu writers, %d reached the private folder\n", rounds, std::size(writers), hits);
  EXPECT_GE(rounds, 50) << "too few rounds to tell";
}

}  // namespace

}  // namespace text_file_test
