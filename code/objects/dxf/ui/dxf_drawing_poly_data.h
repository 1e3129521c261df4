#pragma once
// A DXF drawing as ONE poly data, as the drawing node shows it: the points
// of every piece, one cell per geometry piece (a vertex cell, an open
// polyline or a filled polygon over all its points, in order) and, per text
// piece, the glyph polygons of a vector font placed by the piece's
// transform; every cell carries its piece's colour as an RGB cell scalar
// ("Colors"). One data set for the whole drawing, as a data set per piece
// costs kilobytes a piece: a drawing of millions of lines would not fit.
//
// Cell ids follow the poly data's own order: vertex cells first, then
// lines, then polygons and glyphs; within each, the pieces' order.
#include <vector>

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include "code/objects/dxf/dxf_piece.h"

class vtkPolyData;
struct ProgressNode;

// A piece as the drawing keeps it once its points are in the poly data:
// its kind and colour and the range of its cells there (no cell for a
// geometry piece without points).
struct DxfPieceCells {
  vtkIdType first_cell = 0;
  vtkIdType cell_count = 0;
  DxfCellKind kind = DxfCellKind::polyline;
  DxfRgb colour;
};

struct DxfDrawing {
  vtkSmartPointer<vtkPolyData> data;  // never null once built
  std::vector<DxfPieceCells> pieces;  // one per piece of the list, in order
};

// Builds the drawing of pieces. The pieces' points are released as they
// move into the poly data (also when the build fails), so the drawing never
// holds them twice; the list keeps its length and its texts. false, drawing
// unchanged, once progress (when given) is aborted or memory runs out.
bool build_dxf_drawing(DxfPieceList& pieces, DxfDrawing& drawing, const ProgressNode* progress = nullptr) noexcept;
