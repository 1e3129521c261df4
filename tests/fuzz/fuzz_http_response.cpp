// HTTP responses as the tile downloader and the update check read them: any
// bytes, arriving in pieces of any size, must read without a crash or a
// sanitizer report, and the body handed on never exceeds the bound.
//
// Input: one byte for the piece size, one for the bound, then the response.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code/objects/maps/http_response.h"

namespace {

class PiecesSource : public HttpByteSource {
 public:
  PiecesSource(std::string_view bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  bool fill(std::string& buffer, int) override {
    if (bytes_.empty()) return false;
    const size_t n = bytes_.size() < piece_ ? bytes_.size() : piece_;
    buffer.append(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return true;
  }

 private:
  std::string_view bytes_;
  size_t piece_;
};

class CountingSink : public HttpBodySink {
 public:
  bool write(const char*, size_t n) override {
    written += n;
    return true;
  }
  uint64_t written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = 1 + data[0];
  const uint64_t bound = data[1] == 255 ? UINT64_MAX : uint64_t{data[1]} * 61;
  const std::string_view response(reinterpret_cast<const char*>(data + 2), size - 2);
  PiecesSource source(response, piece);
  CountingSink sink;
  const HttpGetResult r = read_http_response(source, sink, bound);
  if (sink.written > bound || sink.written > response.size()) std::abort();
  if ((r.status == HttpGetStatus::kOk) != r.message.empty()) std::abort();
  if (r.status == HttpGetStatus::kHttpError && sink.written != 0) std::abort();
  return 0;
}
