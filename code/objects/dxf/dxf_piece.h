#pragma once
// DxfPiece: one coloured piece of a DXF drawing, as the reader produces it
// and the drawing node shows it. A geometry piece is its points in drawing
// units and ONE cell over all of them, in order (a vertex cell, an open
// polyline or a filled polygon). A text piece holds a label: the cleaned
// 8-bit text and the affine map that places the glyphs of a vector font
// (glyph units, origin at the text's insertion point) in the drawing; the
// node turns it into glyph polygons. Every cell of a piece takes the
// piece's colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class DxfCellKind : uint8_t { vertex, polyline, polygon, text };

struct DxfRgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const DxfRgb&, const DxfRgb&) = default;
};

struct DxfPoint {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const DxfPoint&, const DxfPoint&) = default;
};

// p' = linear * p + offset, rows of the 3 x 4 matrix [linear | offset].
struct DxfTransform {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  DxfPoint apply(const DxfPoint& p) const noexcept {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // this after inner: p -> this(inner(p)).
  DxfTransform after(const DxfTransform& inner) const noexcept {
    DxfTransform out;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        double v = c == 3 ? m[r][3] : 0.0;
        for (int k = 0; k < 3; ++k) v += m[r][k] * inner.m[k][c];
        out.m[r][c] = v;
      }
    }
    return out;
  }
};

struct DxfLabel {
  std::string text;        // CR LF separate lines
  DxfTransform placement;  // glyph space -> drawing
};

struct DxfPiece {
  DxfCellKind kind = DxfCellKind::polyline;
  std::vector<DxfPoint> points;  // geometry pieces; empty for text
  DxfRgb colour;
  // Text pieces only, held apart (and never changed once made): a drawing
  // of millions of lines keeps little more than their points.
  std::shared_ptr<const DxfLabel> label;
};

// The drawing (or a block's content) in the order the entities completed.
using DxfPieceList = std::vector<DxfPiece>;
