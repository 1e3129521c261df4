#include "solver/command_interpreter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/progress_report.h"
#include "core/utf8_text.h"
#include "core/ascii_text.h"
#include "solver/command_words.h"
#include "solver/script_reader.h"
#include "solver/shell_text.h"
#include "solver_test_text.h"
#include "support/link_swapper.h"
#include "support/test_support.h"

namespace command_interpreter_test {

namespace {

// Runs commands in this process with the channel's console lines going to a
// temporary file instead of standard output.
class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = std::tmpfile();
    ASSERT_NE(console_, nullptr);
    shutdown_message_log(message_log());
    message_log().console = console_;
  }
  void TearDown() override {
    shutdown_message_log(message_log());
    message_log().console = stdout;
    std::fclose(console_);
  }
  // Console text printed so far, with the date/time stamps removed.
  std::string console_text() {
    shutdown_message_log(message_log());
    std::fflush(console_);
    std::rewind(console_);
    std::string text;
    for (int c; (c = std::fgetc(console_)) != EOF;) text += static_cast<char>(c);
    std::string out;
    for (size_t at = 0; at < text.size();) {
      if (text[at] == '[' && at + 22 <= text.size() && text[at + 20] == ']') {
        at += 22;
        continue;
      }
      if (text[at] != '\r') out += text[at];
      ++at;
    }
    return out;
  }
  std::FILE* console_ = nullptr;
};

TEST_F(InterpreterTest, CommandWordIsChangedInPlaceParametersAreNot) {
  WStringArray words;
  ASSERT_TRUE(words.append(wtext(u"  testCommand ")));
  ASSERT_TRUE(words.append(wtext(u"mixedCase ")));
  ProgressNode node;
  EXPECT_TRUE(run_command(words, node));
  EXPECT_EQ(stext(words[0]), u"TESTCOMMAND");
  EXPECT_EQ(stext(words[1]), u"mixedCase ");
  EXPECT_EQ(console_text(), "LOG:   testCommand  mixedCase  \nLOG: Done\n");
}

TEST_F(InterpreterTest, EmptyWordListAsksForACommandAndSucceeds) {
  WStringArray words;
  ProgressNode node;
  EXPECT_TRUE(run_command(words, node));
  EXPECT_EQ(console_text(), "ERR: Please provide a command\n");
}

TEST_F(InterpreterTest, ScriptUnderAnAbortedNodeStopsWithoutMessage) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "TESTCOMMAND\n");
  ProgressNode node;
  abort_progress(node);
  EXPECT_FALSE(run_script(wstring_from_utf8(dir.file("s.txt")), node));
  EXPECT_EQ(console_text(), "");
}

TEST_F(InterpreterTest, ScriptLinesReportIntoTheirOwnNodes) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "TESTCOMMAND\n# comment\nTESTCOMMAND\n");
  ProgressNode node;
  EXPECT_TRUE(run_script(wstring_from_utf8(dir.file("s.txt")), node));
  // The line nodes are gone with the script; the parent is left without children.
  EXPECT_EQ(node.child_count, 0u);
  EXPECT_FALSE(node.aborted.load());
  EXPECT_EQ(console_text(), "LOG: TESTCOMMAND \nLOG: Done\nLOG: TESTCOMMAND \nLOG: Done\n");
}

TEST_F(InterpreterTest, MemoryFailureForTheLineNodesAbortsTheNode) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "TESTCOMMAND\nTESTCOMMAND\n");
  const WString path = wstring_from_utf8(dir.file("s.txt"));
  // Find the allocation of the line nodes: the first k for which the run
  // fails with an aborted node.
  bool seen = false;
  for (int k = 1; k <= 40 && !seen; ++k) {
    ProgressNode node;
    alloc_fail_nth(k);
    const bool ok = run_script(path, node);
    alloc_fail_nth(0);
    if (!ok && node.aborted.load()) {
      seen = true;
      EXPECT_NE(console_text().find("ERR: Error: Memory\n"), std::string::npos);
    }
  }
  EXPECT_TRUE(seen);
}

TEST_F(InterpreterTest, ScriptThatIsNotARegularFileIsRefusedByName) {
  testsupport::TempDir dir;
  struct Case {
    std::string path;
    std::string console;
  };
  const Case cases[] = {
      {"/dev/zero", "ERR: Error: Not a regular file (a device, folder or pipe): /dev/zero\n"},
      {dir.path().string(), "ERR: Error: Not a regular file (a device, folder or pipe): " + dir.path().string() + "\n"},
      // A missing script stays silent.
      {dir.file("missing.txt"), ""},
  };
  for (const Case& c : cases) {
    ProgressNode node;
    EXPECT_FALSE(run_script(wstring_from_utf8(c.path), node)) << c.path;
    EXPECT_EQ(console_text(), c.console) << c.path;
    TearDown();
    SetUp();
  }
}

// Commands that read an input file refuse a device or a folder by name,
// once, instead of a repeated "can not load".
TEST_F(InterpreterTest, InputFileThatIsNotARegularFileIsRefusedByName) {
  testsupport::TempDir dir;
  const char16_t* commands[] = {u"LOADCONFIGURATION", u"LOADMESH", u"LOADELECTRODES", u"IMPORT", u"EXPORT"};
  for (const std::string& path : {std::string("/dev/zero"), dir.path().string()}) {
    for (const char16_t* command : commands) {
      WStringArray words;
      ASSERT_TRUE(words.append(wtext(command)));
      ASSERT_TRUE(words.append(wstring_from_utf8(path)));
      ProgressNode node;
      EXPECT_FALSE(run_command(words, node));
      const std::string console = console_text();
      const std::string refusal = "ERR: Error: Not a regular file (a device, folder or pipe): " + path + "\n";
      const size_t at = console.find(refusal);
      EXPECT_NE(at, std::string::npos) << path << console;
      if (at != std::string::npos) {
        EXPECT_EQ(console.find(refusal, at + 1), std::string::npos) << console;
      }
      EXPECT_EQ(console.find("load the file"), std::string::npos) << console;
      TearDown();
      SetUp();
    }
  }
}

// Commands that write a file refuse a pipe (whose open would block until
// someone reads), a device or a folder by name before writing, as the
// inputs are refused; the log and progress paths of SETMESSAGEPATH too.
TEST_F(InterpreterTest, OutputFileThatIsNotARegularFileIsRefusedByName) {
  testsupport::TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string electrodes = dir.file("elec.txt");
  testsupport::write_file_bytes(electrodes, "#elec_start\nA 1 0 0 0 0 1\n#elec_end\n");
  const std::vector<std::vector<std::u16string>> commands = {
      {u"SAVECONFIGURATION", u"<out>"},
      {u"SAVEMESH", u"<out>"},
      {u"SAVESEQUENCE", u"<out>", u"1"},
      {u"SAVEDIALOGMASK", u"MESH", u"<out>"},
      {u"SETMESSAGEPATH", u"<out>", u"", u""},
      {u"SETMESSAGEPATH", u"", u"<out>", u""},
      {u"EXPORTELECTRODES", u"<in>", u"<out>"},
  };
  for (const std::string& path : {fifo, std::string("/dev/null"), dir.path().string()}) {
    for (const auto& command : commands) {
      WStringArray words;
      for (const std::u16string& word : command) {
        const std::string* file = word == u"<out>" ? &path : word == u"<in>" ? &electrodes : nullptr;
        ASSERT_TRUE(words.append(file != nullptr ? wstring_from_utf8(*file) : wtext(word.c_str())));
      }
      ProgressNode node;
      EXPECT_FALSE(run_command(words, node)) << path;
      const std::string console = console_text();
      const std::string refusal = "ERR: Error: Not a regular file (a device, folder or pipe): " + path + "\n";
      EXPECT_NE(console.find(refusal), std::string::npos) << path << console;
      EXPECT_EQ(console.find("Correctly Saved"), std::string::npos) << console;
      TearDown();
      SetUp();
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A log file that cannot be written is a failure of SETMESSAGEPATH, not a
// success whose lines are lost: a path under a regular file (a privileged
// run ignores read-only folders) and a full disk.
TEST_F(InterpreterTest, LogFileThatCannotBeWrittenFailsSetMessagePath) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("plain"), "x");
  std::vector<std::string> paths = {dir.file("plain/log.txt")};
  ProgressNode node;
  for (const std::string& path : paths) {
    WStringArray words;
    for (const WString& w : {wtext(u"SETMESSAGEPATH"), wstring_from_utf8(path), wstring_from_utf8(dir.file("p.txt")),
                             wstring_from_utf8(dir.file("a.txt"))}) {
      ASSERT_TRUE(words.append(copy_wstring(w)));
    }
    EXPECT_FALSE(run_command(words, node)) << path;
    EXPECT_NE(console_text().find("ERR: Error: Can not save the file " + path + "\n"), std::string::npos) << path;
    stop_progress_report();
    set_log_file_path(message_log(), WString());
    TearDown();
    SetUp();
  }
}

// SETMESSAGEPATH writes its log and progress files and deletes its abort
// file: a link another user planted at any of them in a sticky shared
// folder, at the name or as a folder, is refused before anything is written.
TEST_F(InterpreterTest, SetMessagePathFollowsNoLinkAnotherUserPlantedInASharedFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user can only be made with root's rights";
  constexpr uid_t kOther = 20002;
  struct Case {
    const char* link;  // in the shared folder
    const char* target;
    const char* below;  // what the command names below the link
  };
  const Case cases[] = {{"log.txt", "victim/secret.txt", ""}, {"sub", "victim", "/secret.txt"}};
  for (const Case& c : cases) {
    for (int which = 1; which <= 3; ++which) {
      testsupport::TempDir dir;
      ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
      std::filesystem::create_directories(dir.file("shared"));
      std::filesystem::create_directories(dir.file("victim"));
      ASSERT_EQ(chmod(dir.file("shared").c_str(), 01777), 0);
      testsupport::write_file_bytes(dir.file("victim/secret.txt"), "private");
      const std::string link = dir.file("shared/") + c.link;
      std::filesystem::create_symlink(dir.file(c.target), link);
      ASSERT_EQ(lchown(link.c_str(), kOther, kOther), 0);
      const std::string planted = link + c.below;
      std::vector<std::string> paths = {dir.file("log.txt"), dir.file("p.txt"), dir.file("a.txt")};
      paths[static_cast<size_t>(which - 1)] = planted;
      WStringArray words;
      ASSERT_TRUE(words.append(wtext(u"SETMESSAGEPATH")));
      for (const std::string& path : paths) ASSERT_TRUE(words.append(wstring_from_utf8(path)));
      ProgressNode node;
      EXPECT_FALSE(run_command(words, node)) << planted << " as path " << which;
      EXPECT_FALSE(progress_report_running()) << planted;
      const std::string refusal = "ERR: Error: Not following a link another user made in a shared folder: " + planted;
      EXPECT_NE(console_text().find(refusal + "\n"), std::string::npos) << planted << console_text();
      EXPECT_EQ(testsupport::read_file_bytes(dir.file("victim/secret.txt")), "private") << planted;
      stop_progress_report();
      set_log_file_path(message_log(), WString());
      TearDown();
      SetUp();
    }
  }
}

// The solver program itself, run after run, while another user's process
// swaps a link into the shared folder where its script saves a project
// (shared/new -> victim): the private file there is never replaced, no
// temporary is ever left beside it, and a save that says it saved is in
// the folder the run made.
TEST(SolverProgram, ALinkSwappedInWhileItSavesIsNeverFollowed) {
  namespace fs = std::filesystem;
  if (geteuid() != 0) GTEST_SKIP() << "another user's process can only be started with root's rights";
  if (testsupport::kernel_protects_symlinks()) {
    GTEST_SKIP() << "the kernel refuses these links already (fs.protected_symlinks = 1)";
  }
  const std::string solver = testsupport::bin_path("Brelith64");
  if (!fs::exists(solver)) GTEST_SKIP() << "no 64-bit solver program in this build";
  constexpr uid_t kOther = 65534;
  constexpr int kMostRuns = 400;
  constexpr auto kLongest = std::chrono::seconds(4);
  testsupport::TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string shared = dir.file("shared"), victim = dir.file("victim"), secret = dir.file("victim/secret.txt");
  fs::create_directories(shared);
  fs::create_directories(victim);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(victim.c_str(), 0700), 0);
  testsupport::write_file_bytes(secret, "private");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  testsupport::write_file_bytes(dir.file("script.txt"), "SAVECONFIGURATION \"shared/new/secret.txt\"\n");
  const std::string run = "cd '" + dir.path().string() + "' && '" + solver + "' RUNSCRIPT script.txt > solver.txt 2>&1";
  const std::string folder_link = shared + "/new";
  const testsupport::LinkSwapper other(kOther, {{victim, folder_link}});
  ASSERT_TRUE(other.started()) << "the other user's process did not start";
  int runs = 0, replaced = 0, left = 0, saved = 0;
  const auto start = std::chrono::steady_clock::now();
  for (; runs < kMostRuns && std::chrono::steady_clock::now() - start < kLongest; ++runs) {
    // A refused save ends the script with an error.
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << testsupport::read_file_bytes(dir.file("solver.txt"));
    struct stat st {};
    // A save that says so is there, in the folder the run made.
    if (testsupport::read_file_bytes(dir.file("solver.txt")).find("Configuration Correctly Saved") != std::string::npos) {
      ++saved;
      EXPECT_TRUE(lstat(folder_link.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && fs::exists(folder_link + "/secret.txt"))
          << "run " << runs << " said it saved";
    }
    if (testsupport::read_file_bytes(secret) != "private" || stat(secret.c_str(), &st) != 0 ||
        (st.st_mode & 07777) != 0600) {
      ++replaced;
      testsupport::write_file_bytes(secret, "private");
      chmod(secret.c_str(), 0600);
    }
    bool others = false;
    for (const auto& e : fs::directory_iterator(victim)) {
      if (e.path() == secret) continue;
      others = true;
      fs::remove_all(e.path());
    }
    left += others ? 1 : 0;
    // What the run made there is its own: no link could take the name again.
    if (lstat(folder_link.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) fs::remove_all(folder_link);
  }
  std::printf("%d runs (%d saved the project), private file replaced in %d, files left beside it in %d\n",
              runs, saved, replaced, left);
  EXPECT_EQ(replaced, 0) << "of " << runs << " runs";
  EXPECT_EQ(left, 0) << "of " << runs << " runs";
  EXPECT_GE(runs, 20) << "too few runs to tell";
}

// SETMESSAGEPATH removes an abort request left by an earlier run, and only
// that: a request made since this process started is this run's and stays
// for the watcher, and whatever is no request stays, with a warning.
TEST_F(InterpreterTest, SetMessagePathRemovesOnlyAnAbortRequestLeftBeforeTheStart) {
  namespace fs = std::filesystem;
  const auto day_old = [](const std::string& p) {
    fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(24));
  };
  struct Case {
    const char* what;
    std::string bytes;  // a file of these bytes, unless folder or link
    bool folder;
    bool link;  // to a day-old request
    bool old;
    bool kept;
    bool warned;
  };
  const Case cases[] = {
      {"a day-old request", "Abort", false, false, true, false, false},
      {"a day-old file of 64 bytes", std::string(64, 'a'), false, false, true, false, false},
      {"a request made since the start", "Abort", false, false, false, true, false},
      {"a day-old file of 65 bytes", std::string(65, 'a'), false, false, true, true, true},
      {"a day-old 18 KB project", std::string(18000, 'p'), false, false, true, true, true},
      {"an empty folder", "", true, false, true, true, true},
      {"a link to a day-old request", "", false, true, true, true, true},
  };
  testsupport::TempDir dir;
  ProgressNode node;
  std::vector<std::string> warned, quiet;
  for (const Case& c : cases) {
    const std::string path = dir.file(std::string("abort ") + c.what);
    if (c.folder) {
      fs::create_directories(path);
    } else if (c.link) {
      testsupport::write_file_bytes(path + ".target", "Abort");
      day_old(path + ".target");
      fs::create_symlink(path + ".target", path);
    } else {
      testsupport::write_file_bytes(path, c.bytes);
    }
    if (c.old && !c.link) day_old(path);
    WStringArray words;
    for (const std::string& w : {std::string("SETMESSAGEPATH"), dir.file("log.txt"), dir.file("p.txt"), path}) {
      ASSERT_TRUE(words.append(wstring_from_utf8(w)));
    }
    EXPECT_TRUE(run_command(words, node)) << c.what;
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), c.kept) << c.what;
    if (c.kept && !c.folder) {
      EXPECT_EQ(testsupport::read_file_bytes(path), c.link ? "Abort" : c.bytes) << c.what << " kept whole";
    }
    // Not left for the report thread to take.
    if (c.kept && !c.folder) fs::remove(path);
    (c.warned ? warned : quiet).push_back(path);
  }
  const std::string console = console_text();
  const std::string warning = "LOG: Warning: Not an abort request, kept and not taken as one: ";
  for (const std::string& p : warned) EXPECT_NE(console.find(warning + p + "\n"), std::string::npos) << p << console;
  for (const std::string& p : quiet) EXPECT_EQ(console.find(warning + p + "\n"), std::string::npos) << p << console;
  stop_progress_report();
  set_log_file_path(message_log(), WString());
}

// A script is read only up to its first line that cannot run: a long tail
// after it costs no memory (a few allocations, not one per line).
TEST_F(InterpreterTest, ScriptIsReadNoFurtherThanItsFirstRefusedLine) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string head;
    std::string console;
  };
  const Case cases[] = {
      {"unknown word", "TESTCOMMAND 1\nFROBNICATE\n",
       "LOG: TESTCOMMAND 1 \nLOG: Done\nLOG: FROBNICATE \nLOG: FROBNICATE\nLOG: Unknown command\n"
       "ERR: Script Finished (error)\n"},
      {"too few parameters", "# c\n\n  loadmesh\n",
       "LOG: loadmesh \nLOG: Error: Not Enough Parameter\nERR: Script Finished (error)\n"},
      {"quoted blank word", "\" \" x\n", "LOG:   x \nLOG: \nLOG: Unknown command\nERR: Script Finished (error)\n"},
  };
  constexpr int kTailLines = 200000;
  for (const Case& c : cases) {
    std::string text = c.head;
    for (int i = 0; i < kTailLines; ++i) text += "UNKNOWNCOMMAND\n";
    testsupport::write_file_bytes(dir.file("s.txt"), text);
    const WString path = wstring_from_utf8(dir.file("s.txt"));
    ProgressNode node;
    const uint64_t before = alloc_count();
    EXPECT_FALSE(run_script(path, node)) << c.name;
    EXPECT_LT(alloc_count() - before, 1000u) << c.name;
    EXPECT_EQ(console_text(), c.console) << c.name;
    TearDown();
    SetUp();
  }
}

// A script line longer than any command needs is refused before anything
// runs, with its number; the reader never holds more of it than the bound.
TEST_F(InterpreterTest, OverlongScriptLineIsRefusedBeforeTheScriptRuns) {
  testsupport::TempDir dir;
  struct Case {
    uint64_t length;  // of the quoted path on line 2
    bool refused;
  };
  const Case cases[] = {{kLongestScriptLine - 16, false}, {kLongestScriptLine + 1, true}, {3 * kLongestScriptLine, true}};
  for (const Case& c : cases) {
    const std::string text = "TESTCOMMAND\r\nTESTCOMMAND \"" + std::string(c.length, 'p') + "\"\r\nTESTCOMMAND\r\n";
    testsupport::write_file_bytes(dir.file("s.txt"), text);
    ProgressNode node;
    EXPECT_EQ(run_script(wstring_from_utf8(dir.file("s.txt")), node), !c.refused) << c.length;
    const std::string console = console_text();
    if (c.refused) {
      EXPECT_EQ(console, "ERR: Error: Script line longer than 1048576 characters, line 2: " + dir.file("s.txt") + "\n");
    } else {
      EXPECT_EQ(console.find("ERR:"), std::string::npos) << console.substr(0, 200);
    }
    TearDown();
    SetUp();
  }
}

// The reader stops at a line it calls refused: it must be exactly a line
// that run_command turns down before running anything.
TEST_F(InterpreterTest, ReaderRefusesExactlyTheLinesTheInterpreterRefuses) {
  struct Case {
    const char16_t* line;
    bool refused;
  };
  const Case cases[] = {
      {u"TESTCOMMAND", false},         {u"  testcommand a b c\t", false}, {u"\"TestCommand\"", false},
      {u"#FROBNICATE", false},         {u"  # x", false},                 {u"\"#x\" y", false},
      {u"", false},                    {u" \t ", false},                  {u"FROBNICATE", true},
      {u"TEST COMMAND", true},         {u"\" \" x", true},                {u"\"\"", true},
      {u"RUNSCRIPT", true},            {u"loadmesh", true},               {u"OVERSAMPLEMESH 2 2", true},
      {u"SAVEDIALOGMASK MESH", true},  {u"TESTCOMMAND\u00e9", true},      {u"\u00e9", true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(script_line_is_refused(c.line), c.refused) << "case " << i;
    WString line = wtext(c.line);
    ASSERT_TRUE(trim_blanks(line));
    if (line.is_empty_text() || line.data[0] == u'#') continue;
    WStringArray words;
    ASSERT_TRUE(split_command_words(line, words));
    ProgressNode node;
    EXPECT_EQ(run_command(words, node), !c.refused) << "case " << i;
    const std::string text = console_text();
    const bool turned_down = text.find("Unknown command") != std::string::npos ||
                             text.find("Error: Not Enough Parameter") != std::string::npos;
    EXPECT_EQ(turned_down, c.refused) << "case " << i << ": " << text;
    TearDown();
    SetUp();
  }
}

TEST_F(InterpreterTest, ScriptLinesAfterACommentWordStillRun) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "#FROBNICATE\n  # x\n\"#x\" y\nTESTCOMMAND\n");
  ProgressNode node;
  EXPECT_TRUE(run_script(wstring_from_utf8(dir.file("s.txt")), node));
  EXPECT_EQ(console_text(), "LOG: #x y \nLOG: TESTCOMMAND \nLOG: Done\n");
}

}  // namespace

}  // namespace command_interpreter_test
