// The downloader program against a server on 127.0.0.1 run by the test.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "code/objects/maps/map_download_limits.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

// POSIX leaves it to the program to declare this variable; it is passed on so that the child gets
// the test's environment.
extern char** environ;

namespace downloader_main_test {

namespace {

namespace fs = std::filesystem;
using testsupport::HttpTestResponse;
using testsupport::TestHttpServer;

// An exit code of -1 means that the program did not start or was ended by a signal. The time
// covers the span from just before the start until the program has been waited for.
struct ProgramRun {
  int exit_code = -1;
  std::string error_output;
  double seconds = 0;
};

// Starts the downloader with an argument vector; when watch is given it runs
// while the program does.
ProgramRun run_downloader(const std::vector<std::string>& args, const std::string& stderr_file,
                   const std::function<void()>& watch = {}) {
  const std::string program = testsupport::bin_path("downloader");
  // The pointers refer to the strings in program and args, which stay alive through the spawn
  // call. The casts are needed because posix_spawn takes char* const[], though it does not change
  // the text.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opens the file as the child's standard error. Truncating lets several runs share one file
  // without seeing older messages, and creating it means that it exists even when nothing is
  // printed; the folder counts in the tests include it.
  posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  ProgramRun run;
  // posix_spawn returns an error number instead of setting errno, so anything but 0 means no child
  // exists and there is nothing to wait for.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  // Runs on this thread and finishes before the wait below, so a long watch also lengthens the
  // measured time.
  if (watch) watch();
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The exit status is only meaningful after a normal exit, so a death by signal is reported as
  // -1.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.error_output = testsupport::read_file_bytes(stderr_file);
  return run;
}

// The bytes run 3, 10, 17 and so on, modulo 256. As 7 is odd, the pattern repeats only after 256
// bytes, so most lost, doubled or shifted pieces change the content and not just the length.
std::string tile_bytes(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body.push_back(static_cast<char>(i * 7 + 3));
  return body;
}

// Counts line feeds, so a last line without one would not be counted.
int line_count(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Downloader, StoresTheBodyOfA200Response) {
  const std::string body = tile_bytes(70000);
  struct Case {
    const char* what;
    HttpTestResponse response;
  };
  HttpTestResponse counted{200, body};
  HttpTestResponse chunked{200, body};
  chunked.chunked = true;
  HttpTestResponse to_close{200, body};
  // Together the three responses cover the ways HTTP/1.1 marks the end of a body: a length,
  // chunks, or closing the connection.
  to_close.send_length = false;
  for (const Case& c : {Case{"content length", counted}, Case{"chunked", chunked}, Case{"to the end", to_close}}) {
    // A new server for each case keeps targets() down to that case's single request.
    TestHttpServer server([&](const std::string&) { return c.response; });
    testsupport::TempDir dir;
    const std::string path = dir.file("4_8_5");
    const ProgramRun run = run_downloader({server.url("/4/8/5.png"), path}, dir.file("err"));
    EXPECT_EQ(run.exit_code, 0) << c.what << run.error_output;
    EXPECT_EQ(run.error_output, "") << c.what;
    EXPECT_EQ(testsupport::read_file_bytes(path), body) << c.what;
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/4/8/5.png"}) << c.what;
    // Nothing but the tile is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << c.what;
  }
}

TEST(Downloader, FailuresWriteNoFileOneErrorLineAndANonZeroExit) {
  HttpTestResponse not_found{404, "no such tile"};
  HttpTestResponse cut{200, tile_bytes(1000)};
  // The server sends 1000 bytes but announces 5000, so the connection ends 4000 bytes short and
  // the program must notice the gap.
  cut.claimed_length = 5000;
  HttpTestResponse silent;
  silent.never_answer = true;
  struct Case {
    const char* what;
    HttpTestResponse response;
    std::vector<std::string> options;
  };
  for (const Case& c : {Case{"404", not_found, {}}, Case{"body cut short", cut, {}},
                        Case{"a server that never answers", silent, {"--timeout", "700"}}}) {
    TestHttpServer server([&](const std::string&) { return c.response; });
    testsupport::TempDir dir;
    const std::string path = dir.file("tile");
    // Options go before the address and the target path.
    std::vector<std::string> args = c.options;
    args.push_back(server.url("/1/0/0.png"));
    args.push_back(path);
    const ProgramRun run = run_downloader(args, dir.file("err"));
    EXPECT_NE(run.exit_code, 0) << c.what;
    EXPECT_EQ(line_count(run.error_output), 1) << c.what << ": " << run.error_output;
    EXPECT_FALSE(fs::exists(path)) << c.what;
    // Only the error output file remains, so a partly received body is not left under a temporary
    // name either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
    EXPECT_LT(run.seconds, 10) << c.what;
  }
}

TEST(Downloader, OversizedTilesLeaveNoFileAndSayWhy) {
  // A server announcing 10 GB, one streaming past the tile bound without a
  // length or in chunks, and one sending more than it announced.
  HttpTestResponse announced{200, tile_bytes(1000)};
  // The shift is done in 64 bits because 10 * 2^30 = 10737418240 does not fit in 32. Only 1000
  // bytes are really sent, so the refusal rests on the announced length.
  announced.claimed_length = int64_t{10} << 30;
  // One byte over the limit, 4194305, is the smallest body that must be refused.
  const std::string beyond = tile_bytes(static_cast<int>(kMaxTileBytes) + 1);
  HttpTestResponse to_close{200, beyond};
  to_close.send_length = false;
  HttpTestResponse chunked{200, beyond};
  chunked.chunked = true;
  HttpTestResponse more{200, tile_bytes(9000)};
  more.claimed_length = 4000;
  struct Case {
    const char* what;
    HttpTestResponse response;
    const char* says;
  };
  for (const Case& c : {Case{"announced", announced, "announced a body of 10737418240 bytes, more than the limit"},
                        Case{"to the end", to_close, "runs past the limit of 4194304 bytes"},
                        Case{"chunked", chunked, "runs past the limit of 4194304 bytes"},
                        Case{"more than announced", more, "sent more than the 4000 bytes it announced"}}) {
    TestHttpServer server([&](const std::string&) { return c.response; });
    testsupport::TempDir dir;
    const std::string path = dir.file("tile");
    // An earlier tile is put in place to show that a refused download does not replace or empty
    // it.
    testsupport::write_file_bytes(path, "old tile");
    const ProgramRun run = run_downloader({server.url("/9/1/1.png"), path}, dir.file("err"));
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(line_count(run.error_output), 1) << c.what;
    EXPECT_NE(run.error_output.find(c.says), std::string::npos) << c.what << ": " << run.error_output;
    EXPECT_EQ(testsupport::read_file_bytes(path), "old tile") << c.what;
    // No temporary file is left beside the tile.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << c.what;
    EXPECT_LT(run.seconds, 10) << c.what;
  }
  // A tile just at the bound is stored.
  HttpTestResponse at_bound{200, tile_bytes(static_cast<int>(kMaxTileBytes))};
  TestHttpServer server([&](const std::string&) { return at_bound; });
  testsupport::TempDir dir;
  EXPECT_EQ(run_downloader({server.url("/9/1/1.png"), dir.file("tile")}, dir.file("err")).exit_code, 0);
  EXPECT_EQ(fs::file_size(dir.file("tile")), kMaxTileBytes);
}

TEST(Downloader, RefusedConnectionAndUnsupportedAddressesLeaveAnOldFileAlone) {
  testsupport::TempDir dir;
  const std::string path = dir.file("tile");
  testsupport::write_file_bytes(path, "old tile");
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::closed_local_port()) + "/0/0/0.png";
  // The first address is valid but nobody listens there. The others are turned down for their
  // form: two other schemes, a space in the path and a user name before the host.
  for (const std::string& url : {refused, std::string("https://127.0.0.1/0/0/0.png"), std::string("ftp://127.0.0.1/x"),
                                 std::string("http://127.0.0.1/a b"), std::string("http://user@127.0.0.1/x")}) {
    const ProgramRun run = run_downloader({url, path}, dir.file("err"));
    EXPECT_NE(run.exit_code, 0) << url;
    EXPECT_EQ(line_count(run.error_output), 1) << url;
    EXPECT_EQ(testsupport::read_file_bytes(path), "old tile") << url;
  }
  // A wrong number of arguments has its own exit code, 2, apart from the 1 of the oversized
  // downloads.
  EXPECT_EQ(run_downloader({"only-one-argument"}, dir.file("err")).exit_code, 2);
}

TEST(Downloader, TheFileAppearsOnlyWhenWhole) {
  HttpTestResponse slow{200, tile_bytes(20000)};
  // The server stops halfway through the 20000 bytes for 600 ms. The watch polls 40 times at 10
  // ms, about 400 ms, so it looks at the folder while the body is incomplete.
  slow.pause_after = 10000;
  slow.pause_ms = 600;
  TestHttpServer server([&](const std::string&) { return slow; });
  testsupport::TempDir dir;
  const std::string path = dir.file("tile");
  bool seen_partial = false;
  const ProgramRun run = run_downloader({server.url("/t"), path}, dir.file("err"), [&] {
    for (int i = 0; i < 40; ++i) {
      // A missing file is fine and so is a complete one; only a file of another size counts as
      // partial. The flag needs no lock because run_downloader calls the watch on this thread.
      if (fs::exists(path) && fs::file_size(path) != slow.body.size()) seen_partial = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(seen_partial);
  EXPECT_EQ(testsupport::read_file_bytes(path), slow.body);
}

}  // namespace

}  // namespace downloader_main_test
