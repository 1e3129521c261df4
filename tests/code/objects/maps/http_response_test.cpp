// The HTTP response reader on its own: responses given as bytes, arriving in
// pieces of a chosen size, and the body the sink receives.
#include "code/objects/maps/http_response.h"

#include <gtest/gtest.h>

#include <string>

namespace http_response_test {

namespace {

// The response in pieces of at most piece bytes, then the end.
class PiecesSource : public HttpByteSource {
 public:
  PiecesSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  bool fill(std::string& buffer, int) override {
    // False marks the end of the response; it is returned only after every byte has been handed
    // over.
    if (at_ == bytes_.size()) return false;
    // The last piece may be shorter: 16 bytes in pieces of 7 arrive as 7, 7 and 2.
    const size_t n = std::min(piece_, bytes_.size() - at_);
    buffer.append(bytes_, at_, n);
    at_ += n;
    return true;
  }
  // Tells how far the reader has drawn on the source, which shows whether it stopped early.
  size_t taken() const { return at_; }

 private:
  std::string bytes_;
  size_t piece_;
  size_t at_ = 0;
};

// Accepts every write, so a read in these tests never ends because of the sink.
class StringSink : public HttpBodySink {
 public:
  bool write(const char* bytes, size_t n) override {
    body.append(bytes, n);
    return true;
  }
  std::string body;
};

// Takes the length from the body itself, so the two always agree.
std::string counted(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(HttpResponse, BodiesOfEveryFramingWithinTheBound) {
  const std::string body = "0123456789abcdef";
  struct Case {
    const char* what;
    std::string response;
  };
  // In the chunked row the sizes are hexadecimal: 5 bytes and then b, which is 11, make the 16 of
  // the body. The extension ";x=y" is skipped, and the gzip coding is not undone: the bytes reach
  // the sink as sent.
  const Case cases[] = {
      {"counted", counted(body)},
      {"to the end", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + body},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\n01234\r\nb;x=y\r\n56789abcdef\r\n0\r\n\r\n"},
      {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n" + counted(body)},
      {"header names in any case", "HTTP/1.1 200 OK\r\ncOnTeNt-LeNgTh:   16\r\n\r\n" + body},
  };
  for (const Case& c : cases) {
    // Pieces of 1 split every line end and chunk size; 4096 delivers each of these responses in a
    // single fill.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
      PiecesSource source(c.response, piece);
      StringSink sink;
      // The bound equals the body's length, so a body that just fits must pass.
      const HttpGetResult r = read_http_response(source, sink, body.size());
      EXPECT_EQ(r.status, HttpGetStatus::kOk) << c.what << " " << piece << ": " << r.message;
      EXPECT_EQ(sink.body, body) << c.what << " " << piece;
    }
  }
}

TEST(HttpResponse, OversizedAndOverlongBodiesAreRefusedWithinTheirBound) {
  const uint64_t bound = 100;
  // One byte past the bound; 101 is the hexadecimal 65 announced in the chunked row.
  const std::string over(bound + 1, 'x');
  struct Case {
    const char* what;
    std::string response;
    HttpGetStatus status;
    const char* message_part;
    uint64_t max_taken;  // bytes the reader may take from the source
  };
  const std::string huge_announced = "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n" + std::string(5000, 'y');
  // The tight limits allow one surplus piece of 64 bytes. The huge announced length must be
  // refused once the header is in, without drawing on the 5000 bytes behind it. The streamed body
  // may cost its 19 header bytes, the 100 of the bound and one piece, 183 in all. The endless
  // header has to be given up at 64 KiB plus a piece.
  const Case cases[] = {
      {"a huge announced length", huge_announced, HttpGetStatus::kTooLarge, "announced a body of 10000000000 bytes",
       huge_announced.size() - 5000 + 64},
      {"streamed to the end", "HTTP/1.1 200 OK\r\n\r\n" + over + std::string(5000, 'z'), HttpGetStatus::kTooLarge,
       "runs past the limit of 100 bytes", 19 + bound + 64},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n" + over + "\r\n0\r\n\r\n",
       HttpGetStatus::kTooLarge, "runs past the limit", 1000},
      {"more than announced", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + std::string(60, 'w'),
       HttpGetStatus::kBadResponse, "more than the 10 bytes it announced", 1000},
      {"two different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 50\r\n\r\n0123456789",
       HttpGetStatus::kBadResponse, "not HTTP", 1000},
      {"an endless header", "HTTP/1.1 200 OK\r\nX: " + std::string(200000, 'h'), HttpGetStatus::kBadResponse,
       "oversized header", 64 * 1024 + 64},
      {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n0123456789", HttpGetStatus::kBadResponse,
       "ended before the whole body", 1000},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", HttpGetStatus::kHttpError, "404", 1000},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", HttpGetStatus::kBadResponse, "not HTTP", 1000},
  };
  for (const Case& c : cases) {
    // The piece size is the 64 added in the limits above; change them together.
    PiecesSource source(c.response, 64);
    StringSink sink;
    const HttpGetResult r = read_http_response(source, sink, bound);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_NE(r.message.find(c.message_part), std::string::npos) << c.what << ": " << r.message;
    // A refused response may already have passed part of its body to the sink, but never more than
    // the bound.
    EXPECT_LE(sink.body.size(), bound) << c.what;
    EXPECT_LE(source.taken(), c.max_taken) << c.what;
  }
}

}  // namespace

}  // namespace http_response_test
