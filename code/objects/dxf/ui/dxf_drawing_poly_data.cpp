/*
 * Turns a list of DXF pieces into one vtkPolyData in two passes. The first totals the points and
 * cells of the geometry pieces, and DrawingBuilder sizes its arrays from those totals. The second
 * feeds the pieces to the builder in list order, each filling the record of its cell range, and
 * finish then hands the arrays to the poly data. Vertex and line cell ids are settled by the
 * totals, while polygon ids grow as areas and glyphs come. The builder needs start once before any
 * piece and finish last.
 */
#include "code/objects/dxf/ui/dxf_drawing_poly_data.h"

#include <malloc.h>

#include <new>
#include <string>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVectorText.h>

#include "core/progress_node.h"

namespace {

// Pieces between two looks at the progress node.
constexpr size_t kAbortCheckPieces = 4096;
// Pieces between two returns of freed memory to the system: the released
// point buffers are small blocks the allocator would keep, so without it
// the import's peak is the whole list plus the whole drawing.
constexpr size_t kTrimPieces = 16384;

// The poly data's cell sections, in its own cell order.
enum Section { kVertices, kLines, kPolygons, kSections };

Section section_of(DxfCellKind kind) noexcept {
  switch (kind) {
    case DxfCellKind::vertex: return kVertices;
    case DxfCellKind::polyline: return kLines;
    default: return kPolygons;  // filled areas and glyphs
  }
}

// What the geometry pieces need, counted before anything is made: texts add
// glyphs to the polygons only, so the vertex and line sections are exact.
struct GeometryCounts {
  vtkIdType points = 0;
  vtkIdType cells[kSections] = {};
  vtkIdType ids[kSections] = {};
};

// A geometry piece without points is left out here just as add_geometry makes no cell for it. The
// two must agree, or the reserved colour places and the cell ids behind them would shift.
GeometryCounts count_geometry(const DxfPieceList& pieces) noexcept {
  GeometryCounts c;
  for (const DxfPiece& piece : pieces) {
    if (piece.kind == DxfCellKind::text || piece.points.empty()) continue;
    const auto n = static_cast<vtkIdType>(piece.points.size());
    const Section s = section_of(piece.kind);
    c.points += n;
    c.cells[s] += 1;
    c.ids[s] += n;
  }
  return c;
}

// The drawing while it grows. Geometry points take the first places, in the
// pieces' order; glyph points follow them as the texts come.
class DrawingBuilder {
 public:
  bool start(const GeometryCounts& counts) {
    counts_ = counts;
    xyz_->SetNumberOfComponents(3);
    colours_->SetName("Colors");
    colours_->SetNumberOfComponents(3);
    const vtkIdType cells = counts.cells[kVertices] + counts.cells[kLines] + counts.cells[kPolygons];
    if (xyz_->Allocate(3 * counts.points) == 0 || colours_->Allocate(3 * cells) == 0) return false;
    // Gives the geometry points real places now, so that add_geometry can write through a raw
    // pointer and the glyph points add_text appends land behind them.
    xyz_->SetNumberOfTuples(counts.points);
    // Vertex and line colours go to their places; polygon colours follow.
    colours_->SetNumberOfTuples(counts.cells[kVertices] + counts.cells[kLines]);
    next_colour_[kVertices] = 0;
    next_colour_[kLines] = counts.cells[kVertices];
    for (int s = 0; s < kSections; ++s) {
      if (offsets_[s]->Allocate(counts.cells[s] + 1) == 0 || connectivity_[s]->Allocate(counts.ids[s]) == 0)
        return false;
      // An offsets array holds one value more than there are cells: lines of 2 and 3 points give
      // 0, 2, 5.
      offsets_[s]->InsertNextValue(0);
    }
    return true;
  }

  void add_geometry(const DxfPiece& piece, DxfPieceCells& record) {
    const Section s = section_of(piece.kind);
    record.first_cell = first_id(s) + cells_[s];
    if (piece.points.empty()) return;
    // Fetched anew for each piece, since glyph points appended by an earlier text may have moved
    // the buffer.
    double* xyz = xyz_->GetPointer(3 * next_geometry_point_);
    for (const DxfPoint& p : piece.points) {
      *xyz++ = p.x;
      *xyz++ = p.y;
      *xyz++ = p.z;
    }
    vtkIdTypeArray* ids = connectivity_[s];
    for (size_t i = 0; i < piece.points.size(); ++i) ids->InsertNextValue(next_geometry_point_++);
    end_cell(s, piece.colour);
    record.cell_count = 1;
  }

  // Appends one polygon cell per glyph polygon, so a text can own many cells or none. A piece
  // without a label counts as an empty text with the default placement. False means an array could
  // not grow.
  bool add_text(const DxfPiece& piece, DxfPieceCells& record) {
    record.first_cell = first_id(kPolygons) + cells_[kPolygons];
    // The vector font breaks lines at LF; the drawing's texts use CR LF.
    std::string text;
    if (piece.label != nullptr) {
      for (char c : piece.label->text) {
        if (c != '\r') text.push_back(c);
      }
    }
    glyphs_->SetText(text.c_str());
    glyphs_->Update();
    vtkPolyData* out = glyphs_->GetOutput();
    // Taken before this text's points are appended, as the font numbers its points from 0 for each
    // text. With 100 points already there, glyph point 3 becomes id 103.
    const vtkIdType base = xyz_->GetNumberOfTuples();
    const DxfTransform placement = piece.label != nullptr ? piece.label->placement : DxfTransform();
    for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
      double g[3];
      out->GetPoint(i, g);
      const DxfPoint placed = placement.apply({g[0], g[1], g[2]});
      const double p[3] = {placed.x, placed.y, placed.z};
      if (xyz_->InsertNextTypedTuple(p) < 0) return false;
    }
    vtkCellArray* polys = out->GetPolys();
    vtkIdType n = 0;
    const vtkIdType* cell = nullptr;
    for (polys->InitTraversal(); polys->GetNextCell(n, cell) != 0;) {
      for (vtkIdType k = 0; k < n; ++k) {
        if (connectivity_[kPolygons]->InsertNextValue(base + cell[k]) < 0) return false;
      }
      if (!end_cell(kPolygons, piece.colour)) return false;
      ++record.cell_count;
    }
    return true;
  }

  // Hands the arrays themselves to the poly data, so nothing may be added afterwards. A section
  // without cells is left unset.
  vtkSmartPointer<vtkPolyData> finish() {
    xyz_->Squeeze();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetData(xyz_);
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(points);
    for (int s = 0; s < kSections; ++s) {
      if (cells_[s] == 0) continue;
      offsets_[s]->Squeeze();
      connectivity_[s]->Squeeze();
      auto cells = vtkSmartPointer<vtkCellArray>::New();
      cells->SetData(offsets_[s], connectivity_[s]);
      if (s == kVertices) data->SetVerts(cells);
      if (s == kLines) data->SetLines(cells);
      if (s == kPolygons) data->SetPolys(cells);
    }
    colours_->Squeeze();
    // Cell scalars are found by cell id, and vtkPolyData numbers vertices, lines, then polygons:
    // the order in which start laid out the colour places.
    data->GetCellData()->SetScalars(colours_);
    return data;
  }

 private:
  // Adds up the sections before s. With 4 vertex cells and 10 line cells, lines start at id 4 and
  // polygons at 14.
  vtkIdType first_id(Section s) const noexcept {
    vtkIdType first = 0;
    for (int k = 0; k < s; ++k) first += counts_.cells[k];
    return first;
  }

  // Closes a cell whose point ids are already in the connectivity, because the offset stored is
  // the connectivity's length at this moment. A vertex or line colour goes to its reserved place
  // and a polygon colour to the end, so pieces of different kinds may come in any order.
  bool end_cell(Section s, const DxfRgb& rgb) {
    const unsigned char c[3] = {rgb.red, rgb.green, rgb.blue};
    if (s == kPolygons) {
      if (colours_->InsertNextTypedTuple(c) < 0) return false;
    } else {
      colours_->SetTypedTuple(next_colour_[s]++, c);
    }
    ++cells_[s];
    return offsets_[s]->InsertNextValue(connectivity_[s]->GetNumberOfValues()) >= 0;
  }

  GeometryCounts counts_;
  vtkSmartPointer<vtkDoubleArray> xyz_ = vtkSmartPointer<vtkDoubleArray>::New();
  vtkSmartPointer<vtkUnsignedCharArray> colours_ = vtkSmartPointer<vtkUnsignedCharArray>::New();
  vtkSmartPointer<vtkIdTypeArray> offsets_[kSections] = {vtkSmartPointer<vtkIdTypeArray>::New(),
                                                         vtkSmartPointer<vtkIdTypeArray>::New(),
                                                         vtkSmartPointer<vtkIdTypeArray>::New()};
  vtkSmartPointer<vtkIdTypeArray> connectivity_[kSections] = {vtkSmartPointer<vtkIdTypeArray>::New(),
                                                              vtkSmartPointer<vtkIdTypeArray>::New(),
                                                              vtkSmartPointer<vtkIdTypeArray>::New()};
  vtkSmartPointer<vtkVectorText> glyphs_ = vtkSmartPointer<vtkVectorText>::New();
  vtkIdType cells_[kSections] = {};
  vtkIdType next_colour_[kLines + 1] = {};
  vtkIdType next_geometry_point_ = 0;
};

bool build(DxfPieceList& pieces, DxfDrawing& drawing, const ProgressNode* progress) {
  DrawingBuilder builder;
  if (!builder.start(count_geometry(pieces))) return false;
  std::vector<DxfPieceCells> records(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Also true for the first piece, so a run aborted beforehand stops before any piece is moved.
    if (progress != nullptr && i % kAbortCheckPieces == 0 && progress_run_aborted(*progress)) return false;
    // First true at piece 16383, not at 0, when no points have been released yet.
    if (i % kTrimPieces == kTrimPieces - 1) malloc_trim(0);
    DxfPiece& piece = pieces[i];
    records[i].kind = piece.kind;
    records[i].colour = piece.colour;
    if (piece.kind == DxfCellKind::text) {
      if (!builder.add_text(piece, records[i])) return false;
    } else {
      builder.add_geometry(piece, records[i]);
      // Swapping with an empty vector frees the buffer; clear() would keep its capacity.
      std::vector<DxfPoint>().swap(piece.points);
    }
  }
  drawing.data = builder.finish();
  drawing.pieces = std::move(records);
  return true;
}

}  // namespace

// Running out of memory in a standard container becomes false here, as an exception leaving a
// noexcept function would end the program.
bool build_dxf_drawing(DxfPieceList& pieces, DxfDrawing& drawing, const ProgressNode* progress) noexcept {
  try {
    return build(pieces, drawing, progress);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
