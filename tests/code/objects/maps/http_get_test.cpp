// Plain HTTP GET into a file against a server on 127.0.0.1 run by the test,
// and the addresses it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "code/objects/maps/http_get.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

namespace http_get_test {

namespace {

namespace fs = std::filesystem;
using testsupport::HttpTestResponse;
using testsupport::TestHttpServer;

// A 300-byte body is refused at a bound of 256 and stored whole at a bound of 300, so the bound
// itself is still allowed. After the refusal not even a partial file may remain at the path.
TEST(HttpGet, ABodyBeyondTheCallersBoundIsNotStored) {
  for (int framing = 0; framing < 3; ++framing) {
    HttpTestResponse response{200, std::string(300, '7')};
    // Framing 0 sends a length, 1 sends chunks, and 2 sends neither, so that only the end of the
    // connection marks the end of the body. The bound has to hold even when no length is known
    // beforehand.
    response.chunked = framing == 1;
    response.send_length = framing != 2;
    TestHttpServer server([&](const std::string&) { return response; });
    testsupport::TempDir dir;
    const std::string path = dir.file("version.txt");
    EXPECT_EQ(http_get_to_file(server.url("/v"), path, 2000, 5000, 256).status, HttpGetStatus::kTooLarge) << framing;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(http_get_to_file(server.url("/v"), path, 2000, 5000, 300).status, HttpGetStatus::kOk) << framing;
    EXPECT_EQ(testsupport::read_file_bytes(path), response.body);
  }
}

TEST(HttpUrl, AddressesAreSplitOrRefused) {
  struct Case {
    const char* url;
    HttpGetStatus status;
    const char* host;
    int port;
    const char* target;
    const char* host_header;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/4/8/5.png?k=v", HttpGetStatus::kOk, "127.0.0.1", 8080, "/4/8/5.png?k=v", "127.0.0.1:8080"},
      {"HTTP://tiles.local", HttpGetStatus::kOk, "tiles.local", 80, "/", "tiles.local"},
      {"http://h?x=1#frag", HttpGetStatus::kOk, "h", 80, "/?x=1", "h"},
      {"http://[::1]:81/x", HttpGetStatus::kOk, "::1", 81, "/x", "[::1]:81"},
      {"https://h/x", HttpGetStatus::kUnsupportedScheme, "", 0, "", ""},
      {"h/x", HttpGetStatus::kBadUrl, "", 0, "", ""},
      {"http://h/x\r\nHost: other", HttpGetStatus::kBadUrl, "", 0, "", ""},
      {"http://h:0/x", HttpGetStatus::kBadUrl, "", 0, "", ""},
      {"http://h:99999/x", HttpGetStatus::kBadUrl, "", 0, "", ""},
      {"http:///x", HttpGetStatus::kBadUrl, "", 0, "", ""},
      {"http://a@h/x", HttpGetStatus::kBadUrl, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    HttpUrl url;
    const HttpGetResult r = parse_http_url(c.url, url);
    EXPECT_EQ(r.status, c.status) << c.url;
    // A refused address only has to carry a message; the empty strings and zeros in its row are
    // not compared.
    if (c.status != HttpGetStatus::kOk) {
      EXPECT_FALSE(r.message.empty());
      continue;
    }
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.target, c.target) << c.url;
    EXPECT_EQ(url.host_header, c.host_header) << c.url;
  }
}

}  // namespace

}  // namespace http_get_test
