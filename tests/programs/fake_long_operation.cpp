// Test-only program: runs a fake long operation under the progress-report
// thread, as the solver runs a command after SETMESSAGEPATH.
//   fake_long_operation <run folder> <seconds> [<start-up milliseconds>]
// The start-up milliseconds pass before SETMESSAGEPATH, as the solver's own
// start-up (banner, script) does.
// Exit status 0 when the operation completed, 1 when it was aborted.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/message_log.h"
#include "core/progress_node.h"
#include "core/progress_report.h"

namespace {

constexpr int kStepMs = 100;

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// The long-operation convention: fail at once on an aborted root, test the
// node between items, complete the node on success.
bool fake_operation(ProgressNode& node, uint64_t steps) {
  if (progress_root().aborted.load()) return false;
  if (!start_progress_steps(node, steps)) return false;
  for (uint64_t i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    if (node.aborted.load()) {
      print_error(u"Operation stopped");
      return false;
    }
    advance_progress_step(node);
  }
  return complete_progress(node);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const std::string folder = argv[1];
  const uint64_t steps = std::strtoull(argv[2], nullptr, 10) * (1000 / kStepMs);
  if (argc == 4) std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoull(argv[3], nullptr, 10)));
  set_message_paths(w8(folder + "/ProcessingLog.txt"), w8(folder + "/Progress.txt"), w8(folder + "/Abort.txt"));
  ProgressNode line;
  create_child_progress(line, &progress_root(), 1.0);
  const bool ok = fake_operation(line, steps);
  if (ok) print_message(u"Done");
  // Leaves the report thread a pass over the finished tree.
  if (ok) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  stop_progress_report();
  destroy_progress_node(line);
  shutdown_message_log(message_log());
  return ok ? 0 : 1;
}
