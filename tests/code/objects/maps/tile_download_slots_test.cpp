/*
 * Checks a set of slots that each run one external download process. A set is first sized with
 * wait_and_resize; a program is then started in a slot, and the slot becomes free again when its
 * process ends. The sleep command stands for downloads of known length, and elapsed time shows
 * whether a call waited, cut a process short or returned at once.
 */
#include "code/objects/maps/tile_download_slots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tile_download_slots_test {

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Polls every 10 ms for about 5 seconds, then asks a last time, so a slow machine delays the
// result rather than failing it.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(TileDownloadSlots, OneProcessPerSlotAndTheSlotFreesWhenItEnds) {
  TileDownloadSlots slots;
  slots.wait_and_resize(2, 1000);
  EXPECT_EQ(slots.free_slot(), 0);
  std::string error;
  ASSERT_TRUE(slots.start(0, {"/bin/sleep", "0.3"}, error)) << error;
  EXPECT_EQ(slots.free_slot(), 1);
  ASSERT_TRUE(slots.start(1, {"/bin/sleep", "0.3"}, error)) << error;
  // -1 means that every slot is taken.
  EXPECT_EQ(slots.free_slot(), -1);
  EXPECT_EQ(slots.running(), 2);
  // The watchers reap their processes: the slots free themselves.
  EXPECT_TRUE(eventually([&] { return slots.running() == 0; }));
  EXPECT_EQ(slots.free_slot(), 0);
}

TEST(TileDownloadSlots, WaitsAreBoundedAndAProcessStillRunningIsEnded) {
  TileDownloadSlots slots;
  slots.wait_and_resize(1, 0);
  std::string error;
  ASSERT_TRUE(slots.start(0, {"/bin/sleep", "30"}, error)) << error;
  const auto start = std::chrono::steady_clock::now();
  // The process would run for 30 seconds. Returning in under 5 shows that it was ended, and taking
  // at least 0.29 that the 300 ms wait was granted first.
  slots.wait_and_resize(3, 300);
  EXPECT_LT(seconds_since(start), 5);
  EXPECT_GE(seconds_since(start), 0.29);
  EXPECT_EQ(slots.running(), 0);
  EXPECT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots.free_slot(), 0);
}

TEST(TileDownloadSlots, AProgramThatCannotStartLeavesTheSlotFree) {
  TileDownloadSlots slots;
  slots.wait_and_resize(1, 0);
  std::string error;
  EXPECT_FALSE(slots.start(0, {"/nonexistent/downloader", "u", "p"}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slots.free_slot(), 0);
}

TEST(TileDownloadSlots, DestructionDoesNotWaitForRunningDownloads) {
  // Taken before the block, so the time includes the destructor at its end; waiting for the
  // one-second process would exceed 0.9.
  const auto start = std::chrono::steady_clock::now();
  {
    TileDownloadSlots slots;
    slots.wait_and_resize(1, 0);
    std::string error;
    ASSERT_TRUE(slots.start(0, {"/bin/sleep", "1"}, error)) << error;
  }
  EXPECT_LT(seconds_since(start), 0.9);
}

}  // namespace

}  // namespace tile_download_slots_test
