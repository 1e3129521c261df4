// Starting the program again runs the executable with an argument vector:
// a path with blanks and shell characters is one argument, never a command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "code/app/restart.h"
#include "support/test_support.h"

namespace restart_test {

namespace {

TEST(Restart, StartsTheExecutableWithItsPathAsOnlyArgument) {
  testsupport::TempDir dir;
  const std::string script = dir.file("my prog; touch hacked");
  testsupport::write_file_bytes(script, "#!/bin/sh\necho \"$#:$0\" > \"$(dirname \"$0\")/ran.txt\"\n");
  chmod(script.c_str(), 0755);
  pid_t pid = 0;
  ASSERT_TRUE(start_program_again(wstring_from_narrow(script.c_str()), &pid));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("ran.txt")), "0:" + script + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("hacked")));
  EXPECT_FALSE(std::filesystem::exists("hacked"));
}

TEST(Restart, MissingExecutableFails) {
  testsupport::TempDir dir;
  EXPECT_FALSE(start_program_again(wstring_from_narrow(dir.file("no such program").c_str())));
  EXPECT_FALSE(start_program_again(WString()));
}

}  // namespace

}  // namespace restart_test
