// Child programs started from an argument vector: the arguments arrive as
// given (no shell reads them), the output is read without blocking to its
// end, and programs that cannot run are refused at the start.
#include "code/ert/run/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/utf8_text.h"
#include "tests/support/test_support.h"

namespace child_process_test {

namespace {

WString w8(const std::string& s) { return wstring_from_utf8(s); }

WStringArray args_of(std::initializer_list<const char*> list) {
  WStringArray args;
  for (const char* a : list) args.push_back_copy(w8(a));
  return args;
}

// Reads until the end of the output (10 s at most).
std::string read_all(ChildProcess& child) {
  std::string out;
  for (int i = 0; i < 1000; ++i) {
    if (child.read_available(out) == ChildProcess::Read::end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return out;
}

TEST(ChildProcess, ArgumentsArriveAsGivenAndTheOutputIsReadToItsEnd) {
  ChildProcess child;
  ASSERT_TRUE(child.start(args_of({"/bin/echo", "a b", "$HOME", "'q'; rm -rf x", "Проект"})));
  EXPECT_EQ(read_all(child), "a b $HOME 'q'; rm -rf x Проект\n");
  EXPECT_TRUE(child.output_ended());
  for (int i = 0; i < 500 && !child.poll_exit(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(child.exited());
  EXPECT_EQ(child.exit_code(), 0);

  ChildProcess failing;
  ASSERT_TRUE(failing.start(args_of({"/bin/false"})));
  read_all(failing);
  for (int i = 0; i < 500 && !failing.poll_exit(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(failing.exit_code(), 1);
}

TEST(ChildProcess, ProgramsThatCannotRunAreRefused) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("script"), "#!/bin/sh\necho hi\n");  // not executable
  struct Case {
    const char* what;
    std::string program;
  };
  const Case cases[] = {{"missing", dir.file("missing")},
                        {"not executable", dir.file("script")},
                        {"a folder", dir.path().string()},
                        {"a bare name is not searched along PATH", "echo"}};
  for (const Case& c : cases) {
    ChildProcess child;
    WStringArray args;
    args.push_back_copy(w8(c.program));
    EXPECT_FALSE(child.start(args)) << c.what;
    EXPECT_FALSE(child.started()) << c.what;
  }
  ChildProcess none;
  EXPECT_FALSE(none.start(WStringArray()));
}

TEST(ChildProcess, ALongRunningChildDoesNotHoldItsOwner) {
  const auto start = std::chrono::steady_clock::now();
  {
    ChildProcess child;
    ASSERT_TRUE(child.start(args_of({"/bin/sleep", "2"})));
    std::string out;
    EXPECT_EQ(child.read_available(out), ChildProcess::Read::nothing);
  }  // reaped in the background
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

}  // namespace child_process_test
