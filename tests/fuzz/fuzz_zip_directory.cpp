// Zip archives' central directories as the update check reads them before
// it extracts anything: any bytes must read without a crash or a sanitizer
// report, and the names read never outnumber what the bytes can hold.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "code/app/zip_directory.h"

namespace {

class MemoryZip : public ZipBytes {
 public:
  MemoryZip(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t size() const override { return size_; }
  bool read_at(uint64_t offset, unsigned char* out, size_t n) override {
    if (offset > size_ || n > size_ - offset) return false;
    std::copy_n(data_ + offset, n, out);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryZip zip(data, size);
  WStringArray names;
  if (read_zip_entry_names(zip, names)) {
    // Every entry takes at least its 46-byte header.
    if (names.count * 46 > size) std::abort();
    for (uint64_t i = 0; i < names.count; ++i) {
      if (names.data[i].length() > size) std::abort();
    }
  }
  return 0;
}
