#pragma once
// A picture as plain pixels (red, green, blue bytes, row by row from the
// top), drawn by toolkit-free code and handed to the toolkit whole.
#include <cstdint>
#include <vector>

struct RgbImage {
  uint64_t width = 0;
  uint64_t height = 0;
  std::vector<uint8_t> pixels;  // 3 bytes per pixel

  RgbImage() = default;
  RgbImage(uint64_t w, uint64_t h) : width(w), height(h), pixels(w * h * 3, 0) {}

  uint8_t* at(uint64_t x, uint64_t y) { return pixels.data() + (y * width + x) * 3; }
  const uint8_t* at(uint64_t x, uint64_t y) const { return pixels.data() + (y * width + x) * 3; }
  void set(uint64_t x, uint64_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = at(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  void fill(uint8_t r, uint8_t g, uint8_t b) {
    for (uint64_t i = 0; i + 2 < pixels.size(); i += 3) {
      pixels[i] = r;
      pixels[i + 1] = g;
      pixels[i + 2] = b;
    }
  }
};
