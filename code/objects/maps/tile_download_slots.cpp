/*
 * Runs downloader processes, at most one per slot, without blocking the caller while they work.
 * start spawns a process and a watch thread for it; the thread reaps the process and raises done,
 * after which free_slot offers the slot again. wait_and_resize empties the whole table before the
 * number of slots changes. Slot and thread share the download's record, so it lives until both
 * have let go of it.
 */
#include "code/objects/maps/tile_download_slots.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

TileDownloadSlots::~TileDownloadSlots() {
  for (auto& slot : slots_) {
    // Destroying a std::thread that is still joinable would end the program, hence the detach.
    if (slot && slot->watcher.joinable()) slot->watcher.detach();
  }
}

void TileDownloadSlots::watch(std::shared_ptr<Download> download) {
  // Wait without reaping, so the id stays ours until the lock is held.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(download->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(download->mutex);
  int status = 0;
  while (waitpid(download->pid, &status, 0) < 0 && errno == EINTR) {
  }
  download->done.store(true);
}

void TileDownloadSlots::wait_and_resize(size_t count, int bound_ms) {
  // One deadline serves all slots together: four stuck downloads cost bound_ms once, not four
  // times.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
  for (auto& slot : slots_) {
    while (slot && !slot->done.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (auto& slot : slots_) {
    if (!slot) continue;
    {
      std::lock_guard<std::mutex> lock(slot->mutex);
      if (!slot->done.load()) kill(slot->pid, SIGKILL);
    }
    if (slot->watcher.joinable()) slot->watcher.join();
  }
  slots_.clear();
  slots_.resize(count);
}

int64_t TileDownloadSlots::free_slot() const {
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (!slots_[k] || slots_[k]->done.load()) return static_cast<int64_t>(k);
  }
  return -1;
}

bool TileDownloadSlots::start(size_t k, const std::vector<std::string>& argv, std::string& error) {
  if (k >= slots_.size() || argv.empty()) return false;
  if (slots_[k] && slots_[k]->watcher.joinable()) slots_[k]->watcher.join();  // ended: joins at once
  slots_[k].reset();
  // args points into the strings of argv and ends with the null pointer posix_spawn expects.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto download = std::make_shared<Download>();
  const int rc = posix_spawn(&download->pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  try {
    download->watcher = std::thread(watch, download);
  } catch (...) {
    // No watcher: reap here, so no process is left unwatched.
    int status = 0;
    kill(download->pid, SIGKILL);
    waitpid(download->pid, &status, 0);
    error = "cannot start a watcher thread";
    return false;
  }
  // Stored only once process and watcher both run, so a failure above leaves the slot empty.
  slots_[k] = std::move(download);
  return true;
}

int TileDownloadSlots::running() const {
  int n = 0;
  for (const auto& slot : slots_) n += slot && !slot->done.load();
  return n;
}
