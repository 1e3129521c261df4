#pragma once
// Signed update manifests for the update tests, written line by line as a
// publisher writes them, with a key of the test's own.
#include <sodium.h>

#include <stdexcept>
#include <string>

namespace manifesttest {

inline std::string hex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

inline std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return hex(digest, sizeof digest);
}

struct SigningKey {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  SigningKey() {
    if (sodium_init() < 0) throw std::runtime_error("no libsodium");
    crypto_sign_keypair(public_key, secret_key);
  }
  std::string sign_hex(const std::string& bytes) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_key);
    return hex(sig, sizeof sig);
  }
};

// The five signed lines for an archive.
inline std::string manifest_lines(const std::string& version, const std::string& channel, const std::string& archive,
                                  const std::string& line_end = "\n") {
  return "Tormeda update manifest 1" + line_end + "version " + version + line_end + "channel " + channel + line_end +
         "size " + std::to_string(archive.size()) + line_end + "sha256 " + sha256_hex(archive) + line_end;
}

// The lines and their signature line.
inline std::string signed_manifest(const SigningKey& key, const std::string& lines, const std::string& line_end = "\n") {
  return lines + "signature " + key.sign_hex(lines) + line_end;
}

}  // namespace manifesttest
