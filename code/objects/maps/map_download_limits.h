#pragma once
#include <cstdint>

// Time and size limits of the tile downloads, shared by the downloader
// program and the map window that waits for it.
inline constexpr int kDownloaderConnectTimeoutMs = 10000;
inline constexpr int kDownloaderTotalTimeoutMs = 30000;
// How long the map window waits for running downloads before a rebuild: the
// downloader's own limit and a margin for starting and ending the process.
// A process still running then is ended.
inline constexpr int kDownloadWaitBoundMs = kDownloaderTotalTimeoutMs + 2000;
// The largest map tile stored: tiles are images of a few tens of kB; a
// server announcing or sending more is refused and nothing is stored.
inline constexpr uint64_t kMaxTileBytes = uint64_t{4} << 20;
