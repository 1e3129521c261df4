/*
 * Checks where reports go: to the installed sink, to a scope that covers one thread, or to a hold
 * that collects other threads' errors. Most tests install a RecordingSink, make reports and
 * compare the recorded list, while the default route is read from a captured message channel. The
 * sink is shared by the whole process, so each test that replaces it puts the message channel
 * back. The fail_with functions are tested on top of this, as they both report and abort a
 * progress node.
 */
#include "core/report.h"
#include "core/report_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/progress_node.h"
#include "core/text_file.h"
#include "support/test_support.h"
#include "tests/core/log_stamp_match.h"
#include "tests/ert/error_capture.h"

namespace report_test {

namespace {

// Cuts each UTF-16 unit down to one char, which is enough for the ASCII texts used here.
std::string narrow(const WString& text) {
  std::string out;
  for (char16_t c : text.view()) out += static_cast<char>(c);
  return out;
}

// What the recording sink was given, one "kind|key|text" entry a call.
std::mutex g_calls_lock;
// Writers hold g_calls_lock, but the tests read the list without it, so reporting threads must be
// joined before the list is compared.
std::vector<std::string> g_calls;

// A null key leaves the middle field empty, so an error reads "error||bad cell" and a keyed report
// "keyed|IZL|3 4".
void record(const char* kind, const WString* key, const WString& text) {
  std::lock_guard<std::mutex> hold(g_calls_lock);
  g_calls.push_back(std::string(kind) + "|" + (key ? narrow(*key) : "") + "|" + narrow(text));
}
void record_error(const WString& text) noexcept { record("error", nullptr, text); }
void record_message(const WString& text) noexcept { record("message", nullptr, text); }
void record_keyed(const WString& key, const WString& text) noexcept { record("keyed", &key, text); }

// Installs the recording sink for one test and puts the channel back.
struct RecordingSink {
  RecordingSink() {
    g_calls.clear();
    set_report_sink({record_error, record_message, record_keyed});
  }
  // Restores the message channel's sink, not whichever sink was installed before, so nesting two
  // of these would not bring the outer one back.
  ~RecordingSink() { set_report_sink(message_channel_sink()); }
};

// Atomic because the switching test counts from four threads at once. Tests that use the counters
// reset them first.
std::atomic<int> g_first_count{0};
std::atomic<int> g_second_count{0};
void count_first(const WString&) noexcept { ++g_first_count; }
void count_second(const WString&) noexcept { ++g_second_count; }

}  // namespace

TEST(Report, InstalledSinkReceivesEveryKindOfReport) {
  ErrorCapture channel;
  {
    RecordingSink sink;
    // Reports are made both with WString values and with plain literals, so both forms are seen to
    // reach the sink.
    report_error(wstring_from_utf16(u"bad cell"));
    report_message(u"Start");
    report_keyed(u"IZL", u"3 4");
    report_keyed(wstring_from_utf16(u"PRG"), wstring_from_utf16(u"50%"));
    report_memory_error();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"error||bad cell", "message||Start", "keyed|IZL|3 4",
                                                 "keyed|PRG|50%", "error||Error: Memory"}));
  }
  EXPECT_EQ(channel.text(), "") << "nothing reached the channel while the sink was installed";
}

TEST(Report, NullMembersDropThoseReports) {
  ErrorCapture channel;
  g_first_count = 0;
  // A null member means that kind is dropped, not passed on to the message channel, which is why
  // the captured text stays empty.
  set_report_sink({count_first, nullptr, nullptr});
  report_message(u"dropped");
  report_keyed(u"GSN", u"dropped");
  report_error(u"kept");
  set_report_sink(message_channel_sink());
  EXPECT_EQ(g_first_count.load(), 1);
  EXPECT_EQ(channel.text(), "");
}

TEST(Report, DefaultSinkIsTheMessageChannel) {
  ErrorCapture channel;
  report_error(u"Error: No valid value specified");
  report_keyed(u"GSN", u"10 20");
  report_memory_error();
  report_message(u"done");
  // Of these lines only the LOG one carries a time stamp, so the expected text is split in two at
  // that point.
  EXPECT_TRUE(logtest::matches_stamped(
      channel.text(), {"ERR: Error: No valid value specified\r\nGSN: 10 20\r\nERR: Error: Memory\r\nLOG: ", "done\r\n"}))
      << channel.text();
}

TEST(Report, SwitchingSinksWhileThreadsReportLosesNoReport) {
  constexpr int kThreads = 4;
  constexpr int kReportsEach = 2000;
  g_first_count = 0;
  g_second_count = 0;
  set_report_sink({count_first, nullptr, nullptr});
  std::vector<std::thread> reporters;
  for (int t = 0; t < kThreads; ++t) {
    reporters.emplace_back([] {
      const WString text = wstring_from_utf16(u"x");
      for (int i = 0; i < kReportsEach; ++i) report_error(text);
    });
  }
  // Swaps the two counters while the threads report. A report may land in either one, so only the
  // sum is fixed: 4 * 2000 = 8000.
  for (int i = 0; i < 200; ++i) set_report_sink({i % 2 ? count_first : count_second, nullptr, nullptr});
  for (auto& r : reporters) r.join();
  set_report_sink(message_channel_sink());
  EXPECT_EQ(g_first_count.load() + g_second_count.load(), kThreads * kReportsEach);
}

TEST(Report, GivingUpReportsAbortsTheNodeAndItsChildrenAndReturnsFalse) {
  const WString path = wstring_from_utf16(u"/data/run.txt");
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer, and each call
    // can ignore the path if it has no use for it.
    bool (*give_up)(ProgressNode&, const WString& path);
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"text", [](ProgressNode& n, const WString&) { return fail_with_error(n, u"bad row"); }, {"error||bad row"}},
      {"id", [](ProgressNode& n, const WString&) { return fail_with_error(n, msg_error_mesh_creation); },
       {"error||" + narrow(message_text(msg_error_mesh_creation))}},
      {"memory", [](ProgressNode& n, const WString&) { return fail_with_memory_error(n); }, {"error||Error: Memory"}},
      {"load", [](ProgressNode& n, const WString& p) { return fail_with_load_error(n, p); },
       {"error||Error: Can not load the file /data/run.txt"}},
      {"save", [](ProgressNode& n, const WString& p) { return fail_with_save_error(n, p); },
       {"error||Error: Can not save the file /data/run.txt"}},
      {"quiet", [](ProgressNode& n, const WString&) { return fail_quietly(n); }, {}},
  };
  for (const auto& c : cases) {
    // A new sink for each case empties the recorded list, so one case's reports cannot show up in
    // the next.
    RecordingSink sink;
    ProgressNode parent, child;
    // The child hangs below the node that gives up, so its abort flag shows that the abort goes
    // down the tree.
    create_child_progress(child, &parent, 1.0);
    EXPECT_FALSE(c.give_up(parent, path)) << c.name;
    EXPECT_TRUE(progress_is_aborted(parent)) << c.name;
    EXPECT_TRUE(progress_is_aborted(child)) << c.name;
    EXPECT_EQ(g_calls, c.calls) << c.name;
    destroy_progress_node(child);
  }
}

TEST(Report, GivingUpOnAFileBeingWrittenClosesIt) {
  testsupport::TempDir dir;
  RecordingSink sink;
  const WString path = wstring_from_narrow(dir.file("out.txt").c_str());
  TextFile file;
  ASSERT_TRUE(file.open_write(path));
  ProgressNode node;
  EXPECT_FALSE(fail_with_save_error(node, file, path));
  // The file is closed by the failing call itself, so a caller that gives up this way has no close
  // of its own to make.
  EXPECT_FALSE(file.is_open);
  EXPECT_TRUE(progress_is_aborted(node));
  EXPECT_EQ(g_calls, std::vector<std::string>{"error||Error: Can not save the file " + dir.file("out.txt")});
}

TEST(ReportScopes, AThreadScopeTakesOnlyItsOwnThreadsReportsAndNests) {
  RecordingSink sink;
  {
    // With null members the scope swallows this thread's reports. They do not fall through to the
    // recording sink.
    const ThreadReportScope quiet({nullptr, nullptr, nullptr});
    report_error(u"dropped");
    {
      // While it lives the inner scope replaces the outer one completely: its null message member
      // drops the message, and its error member records again.
      const ThreadReportScope inner({record_error, nullptr, nullptr});
      report_error(u"inner");
      report_message(u"dropped by the inner scope");
    }
    // The inner scope has ended, so the outer one is back in force and drops this.
    report_keyed(u"IZL", u"dropped");
    // Another thread still reports to the installed sink.
    std::thread other([] { report_error(u"other thread"); });
    other.join();
  }
  report_error(u"after");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"error||inner", "error||other thread", "error||after"}));
  // The installed sink was never replaced.
  EXPECT_EQ(current_report_sink().error, &record_error);
}

TEST(ReportScopes, AHoldKeepsOtherThreadsErrorsForItsCreator) {
  RecordingSink sink;
  std::vector<WString> held;
  {
    OtherThreadErrorHold hold;
    OtherThreadErrorHold second;  // one hold at a time: this one holds nothing
    // The creator's own error is not held and goes straight to the sink, so it comes first in the
    // recorded list.
    report_error(u"creator");
    std::thread worker([] {
      report_error(u"worker 1");
      // Only errors are held. This message reaches the sink at once, although the two errors
      // around it do not.
      report_message(u"worker message");
      report_error(u"worker 2");
    });
    worker.join();
    EXPECT_TRUE(second.take().empty());
    // Taking empties the hold, so a second take returns nothing. The held errors never reach the
    // sink unless the creator reports them.
    held = hold.take();
    EXPECT_TRUE(hold.take().empty());
  }
  // The hold ended with the block, so another thread's error goes to the sink again.
  std::thread late([] { report_error(u"after the hold"); });
  late.join();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(narrow(held[0]), "worker 1");
  EXPECT_EQ(narrow(held[1]), "worker 2");
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"error||creator", "message||worker message", "error||after the hold"}));
}

}  // namespace report_test
