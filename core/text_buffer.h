#pragma once
// TextBuffer: the append buffer for building long texts. storage is a
// WString pre-filled with blanks whose length is the capacity; used counts
// the characters written. Capacity grows by blocks of at least its current
// size (256 to start with). The storage's NUL is not kept up while appending;
// to_wstring() gives the text. The holder owns the storage (destructor or
// release()); copying is deleted, moves leave the source empty.
#include <cstdint>
#include <utility>

#include "core/wstring.h"

struct TextBuffer {
  static constexpr uint64_t kFirstBlock = 256;

  WString storage;
  uint64_t used = 0;

  TextBuffer() noexcept = default;
  TextBuffer(TextBuffer&& other) noexcept : storage(std::move(other.storage)), used(other.used) { other.used = 0; }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
      storage = std::move(other.storage);
      used = other.used;
      other.used = 0;
    }
    return *this;
  }

  uint64_t capacity() const noexcept { return storage.length(); }

  // Appends the characters of s; s is consumed. false when growing fails
  // (the buffer is then unchanged).
  bool append(WString s) noexcept;
  // The same on a copy; s is read.
  bool append_copy(const WString& s) noexcept;
  // The used characters as a new text (empty text when nothing was appended).
  WString to_wstring() const noexcept;
  // used = 0, storage released.
  void release() noexcept {
    storage.release();
    used = 0;
  }
};
