#pragma once
// The download slots of the map window: one per tile server, each holding
// at most one running downloader process, so a server never has two
// downloads at once. A watcher thread per process waits for (reaps) it and
// then marks the slot free; the main thread only reads that flag.
//
// Waits are bounded: wait_and_clear gives running downloads a time limit and
// ends a process still running after it by its process id (safe: the watcher
// reaps only under the slot's lock, so the id cannot have been reused).
// Destruction does not wait: a running process and its watcher end on their
// own, the watcher owning its record together with the slots.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class TileDownloadSlots {
 public:
  TileDownloadSlots() = default;
  ~TileDownloadSlots();
  TileDownloadSlots(const TileDownloadSlots&) = delete;
  TileDownloadSlots& operator=(const TileDownloadSlots&) = delete;

  // Waits up to bound_ms for every running download, ends those still
  // running, joins the watchers; then count empty slots.
  void wait_and_resize(size_t count, int bound_ms);
  size_t size() const { return slots_.size(); }
  // The first slot that is empty or whose process has ended; -1 when none.
  int64_t free_slot() const;
  // Starts program with args (an argument vector, no shell) in slot k, which
  // must be free. false, with error set and the slot left empty, when the
  // process cannot be started.
  bool start(size_t k, const std::vector<std::string>& argv, std::string& error);
  // Processes still running.
  int running() const;

 private:
  struct Download {
    pid_t pid = 0;
    std::mutex mutex;            // held while reaping and while ending the process
    std::atomic<bool> done{false};
    std::thread watcher;
  };
  static void watch(std::shared_ptr<Download> download);
  std::vector<std::shared_ptr<Download>> slots_;
};
