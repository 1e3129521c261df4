// downloader: fetches one map tile.
//
//   downloader [--connect-timeout MS] [--timeout MS] URL PATH
//
// A plain HTTP GET of URL; the body is stored at PATH only after a complete
// 200 response (through a temporary file beside PATH that is renamed onto
// it), so the map window, which polls for PATH, never reads a partial tile.
// On any failure PATH is left as it was, one line goes to standard error and
// the exit code is not 0. Only http:// addresses are supported; a tile
// larger than kMaxTileBytes is refused.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code/objects/maps/http_get.h"
#include "code/objects/maps/map_download_limits.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: downloader [--connect-timeout MS] [--timeout MS] URL PATH\n");
  return 2;
}

bool read_ms(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v <= 0 || v > 3600 * 1000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  int connect_ms = kDownloaderConnectTimeoutMs;
  int total_ms = kDownloaderTotalTimeoutMs;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
    if (std::strcmp(argv[i], "--connect-timeout") == 0) {
      if (!read_ms(argv[i + 1], connect_ms)) return usage();
    } else if (std::strcmp(argv[i], "--timeout") == 0) {
      if (!read_ms(argv[i + 1], total_ms)) return usage();
    } else {
      return usage();
    }
  }
  if (argc - i != 2) return usage();
  const char* url = argv[i];
  const std::string path = argv[i + 1];
  if (path.empty()) return usage();
  const HttpGetResult r = http_get_to_file(url, path, connect_ms, total_ms, kMaxTileBytes);
  if (r.status == HttpGetStatus::kOk) return 0;
  std::fprintf(stderr, "downloader: %s: %s\n", url, r.message.c_str());
  return 1;
}
