#pragma once
// The programs of this build's bin/ as a user runs them, for the end-to-end
// tests: a hard-linked copy of bin/ in a work folder of its own (so that the
// program's settings stay out of bin/), a result project the solver wrote
// there, and Tormeda started in that folder with its output in a file; the
// keys, the mouse and the pictures of its windows through the X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "gui_support/gui_test.h"
#include "gui_support/shown_picture.h"
#include "support/test_support.h"
#include "tests/code/app/managed_windows.h"

namespace programtest {

namespace fs = std::filesystem;

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

class ProgramUnderTest {
 public:
  ProgramUnderTest() = default;
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;
  ~ProgramUnderTest() {
    stop();
    std::error_code ignored;
    if (!work.empty()) fs::remove_all(work, ignored);
  }

  // The work folder beside bin/, holding bin/'s copy.
  void prepare() {
    const fs::path bin = fs::path(testsupport::bin_path("Tormeda")).parent_path();
    std::string work_template = (bin.parent_path() / "program_run_XXXXXX").string();
    ASSERT_NE(mkdtemp(work_template.data()), nullptr);
    work = work_template;
    // Hard links where the file system allows them: a copy of the whole
    // bin/ costs nothing then.
    const std::string copy = "cp -al " + quoted(bin.string()) + " " + quoted((work / "bin").string()) +
                             " 2>/dev/null || cp -a " + quoted(bin.string()) + " " + quoted((work / "bin").string());
    ASSERT_EQ(std::system(copy.c_str()), 0);
  }

  // The example survey with the ground's project lines inserted before its
  // electrodes, meshed by the solver (no inversion): the path of the result.
  std::string result_project(const std::string& ground) {
    std::string survey = testsupport::read_file_bytes(testsupport::data_path("../../examples/survey/inversion.data"));
    const std::size_t electrodes = survey.find("#elec_start");
    EXPECT_NE(electrodes, std::string::npos);
    survey.insert(electrodes, ground);
    testsupport::write_file_bytes((work / "survey.data").string(), survey);
    testsupport::write_file_bytes((work / "script.txt").string(),
                                  "LOADCONFIGURATION \"survey.data\"\nGENERATEMESH\nSAVECONFIGURATION \"result.data\"\n");
    const std::string command = "cd " + quoted(work.string()) + " && bin/Brelith64 RUNSCRIPT script.txt > solver.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::read_file_bytes((work / "solver.txt").string());
    return (work / "result.data").string();
  }

  // The settings file the copied program starts with.
  void write_settings(const std::string& json) const {
    testsupport::write_file_bytes((work / "bin" / "Tormeda.json").string(), json);
  }

  // bin/Tormeda with these arguments, run from the work folder.
  void start(std::initializer_list<std::string> arguments) {
    const std::string program = (work / "bin" / "Tormeda").string();
    const std::string output = (work / "tormeda.txt").string();
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments);
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      if (chdir(work.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

  // The program's shown window of this title, waited for up to wait_ms; its
  // id is 0 when none showed.
  managedwindows::ShownWindow shown_window(const std::string& title, int wait_ms) const {
    managedwindows::ShownWindow found;
    pump_events_until([&] {
      for (const managedwindows::ShownWindow& w : managedwindows::program_windows(pid))
        if (w.title == title) found = w;
      return found.id != 0;
    }, wait_ms);
    return found;
  }

  std::string output() const { return testsupport::read_file_bytes((work / "tormeda.txt").string()); }

  fs::path work;
  pid_t pid = -1;
};

inline void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

inline void key(const std::string& name) {
  xdotool("key " + name);
  wxMilliSleep(250);
}

// The find-as-you-type of the scene tree forgets its prefix after half a
// second.
inline void type_in_tree(const std::string& word) {
  xdotool("type --delay 40 " + word);
  wxMilliSleep(900);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

// A row's run of pixels, its ends included.
struct Run {
  int x0 = 0, x1 = 0, y = 0;
};

// The runs along the rows of p where is(x, y) holds, left of x_end, of a
// length of least to most pixels.
template <typename Is>
std::vector<Run> runs_where(const Picture& p, Is is, int x_end, int least, int most) {
  std::vector<Run> runs;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < x_end;) {
      if (!is(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < x_end && is(end + 1, y)) ++end;
      if (end - x + 1 >= least && end - x + 1 <= most) runs.push_back({x, end, y});
      x = end + 1;
    }
  }
  return runs;
}

inline Picture window_picture(unsigned long window, int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgb = shown_picture(window, width, height);
  return p;
}

// The window once it has stopped changing.
inline Picture still_window_picture(unsigned long window, int width, int height) {
  // The program redraws from timers: give it time to begin.
  wxMilliSleep(700);
  Picture last = window_picture(window, width, height);
  for (int i = 0; i < 40; ++i) {
    wxMilliSleep(300);
    Picture now = window_picture(window, width, height);
    if (now.rgb == last.rgb) return now;
    last = std::move(now);
  }
  return last;
}

}  // namespace programtest
