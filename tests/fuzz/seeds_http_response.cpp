// Start inputs for fuzz_http_response: the framings the downloader tests
// serve (counted, chunked with an extension, to the end), an interim
// answer, an error status, and bodies beyond the bound or their length.
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string body = "\x89PNG\r\n\x1a\n tile bytes 0123456789";
  const std::string responses[] = {
      "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\n\r\n" + body,
      "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n" + body.substr(0, 5) +
          "\r\n10;ext=1\r\n" + body.substr(5, 16) + "\r\n0\r\n\r\n",
      "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + body,
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd",
      "HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\n\r\nno such tile",
      "HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n" + body,
      "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n" + body,
  };
  int n = 0;
  for (const std::string& r : responses) {
    // Pieces of 16 bytes; a bound of 61 * 40 bytes.
    testsupport::write_file_bytes(std::string(argv[1]) + "/seed" + std::to_string(n++), std::string("\x0f\x28") + r);
  }
  return 0;
}
