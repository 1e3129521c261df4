// The memory status: share of the 2048 MiB budget, its text and colour rule,
// and the counters read from /proc/self/status.
#include <gtest/gtest.h>

#include "code/app/memory_status.h"

namespace memory_status_test {

namespace {

// Casts each UTF-16 unit to one char, so it only suits ASCII text such as the status line compared
// below.
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}

constexpr uint64_t kMiB = 1 << 20;

TEST(MemoryStatus, ShareOfTheBudgetWithOneDecimal) {
  // The larger counter decides, not the sum: 1900 of 2048 MiB is 92.77, rounded to 92.8, while
  // adding the 10 would give 93.3. Exactly 90.0 is not yet high, and a share over the budget is
  // not capped at 100.
  const struct {
    uint64_t private_bytes, working_set;
    double percent;
    const char* text;
    bool high;
  } cases[] = {
      {1900 * kMiB, 10 * kMiB, 92.8, "[BETA] Used Memory: 92.8 %", true},
      {10 * kMiB, 1843 * kMiB, 90.0, "[BETA] Used Memory: 90 %", false},
      {0, 0, 0.0, "[BETA] Used Memory: 0 %", false},
      {1024 * kMiB + kMiB - 1, 0, 50.0, "[BETA] Used Memory: 50 %", false},  // whole MiB only
      {4096 * kMiB, 0, 200.0, "[BETA] Used Memory: 200 %", true},
  };
  for (const auto& c : cases) {
    const double percent = memory_percent(c.private_bytes, c.working_set);
    // The rounding to one decimal is already in the number, not just in its text.
    EXPECT_DOUBLE_EQ(percent, c.percent);
    EXPECT_EQ(narrow(memory_status_text(percent)), c.text);
    EXPECT_EQ(memory_is_high(percent), c.high);
  }
}

TEST(MemoryStatus, CountersFromTheStatusText) {
  uint64_t private_bytes = 0, working_set = 0;
  // Private bytes are RssAnon plus VmSwap, 1024 + 512 = 1536 kB, with a kB as 1024 bytes.
  ASSERT_TRUE(parse_process_memory("Name:\tx\nVmRSS:\t  2048 kB\nRssAnon:\t 1024 kB\nVmSwap:\t 512 kB\n",
                                   private_bytes, working_set));
  EXPECT_EQ(working_set, 2048u * 1024);
  EXPECT_EQ(private_bytes, 1536u * 1024);
  EXPECT_FALSE(parse_process_memory("Name:\tx\n", private_bytes, working_set));
  // Twenty nines exceed what uint64_t holds, about 1.8e19.
  EXPECT_FALSE(parse_process_memory("VmRSS:\t99999999999999999999 kB\n", private_bytes, working_set));
  ASSERT_TRUE(read_process_memory(private_bytes, working_set));
  EXPECT_GT(working_set, 0u);
}

}  // namespace

}  // namespace memory_status_test
