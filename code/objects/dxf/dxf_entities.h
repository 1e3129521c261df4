#pragma once
// The entity objects of the DXF reader: one per supported entity kind,
// reused for every entity of that kind in a read. An object collects the
// group values of its current entity; start() and flush() complete the
// pending entity (build_polydata appends its pieces to the destination fixed
// when it started) and return the object to its defaults. An entity whose
// colour resolves to -1 produces nothing.
//
// Coordinates are drawing units, angles of ARC are radians, the INSERT
// rotation is degrees. Arrays of unequal length are padded with 0.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "code/objects/dxf/dxf_layer_table.h"
#include "code/objects/dxf/dxf_piece.h"

// One BLOCK definition: its name, base point and the pieces of its entities.
struct DxfBlock {
  std::u16string name;
  DxfPoint base;
  DxfPieceList pieces;
};
// The blocks of one read, in file order (the first of a name counts). A
// deque: entities keep pointing at their block's list while blocks are added.
using DxfBlockTable = std::deque<DxfBlock>;

class classEntityAbstract {
 public:
  explicit classEntityAbstract(const DxfLayerTable& layers) : layers_(layers) {}
  virtual ~classEntityAbstract() = default;
  classEntityAbstract(const classEntityAbstract&) = delete;
  classEntityAbstract& operator=(const classEntityAbstract&) = delete;

  // Completes the pending entity, then starts an empty one whose pieces go
  // to list (null: they are dropped).
  void start(DxfPieceList* list);
  // Completes the pending entity; the destination stays.
  void flush();

  void set_layer(std::u16string_view value) { layer_.assign(value); }
  bool is_empty() const noexcept { return empty_; }

 protected:
  virtual void reset() = 0;
  virtual void build_polydata() = 0;

  // The ACI row of this entity, -1 when it is not drawn.
  int64_t resolved_colour() const noexcept;
  void touch() noexcept { empty_ = false; }
  void append_piece(DxfPiece piece);
  // Appends the outline of the points as one polyline (or polygon) cell.
  void build_outline_polydata(std::vector<double> xs, std::vector<double> ys, std::vector<double> zs, bool closed,
                              bool filled);
  void build_circle_outline(double cx, double cy, double cz, double radius, bool filled);
  void build_ellipse_outline(double cx, double cy, double cz, double mx, double my, double mz, double ratio,
                             bool filled);

  int64_t colour_ = kDxfColourByLayer;
  DxfPieceList* output_ = nullptr;

 private:
  const DxfLayerTable& layers_;
  bool empty_ = true;
  std::u16string layer_;
};

class classEntityPoint : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_coordinate(int axis, double v);

 protected:
  void reset() override { p_ = {}; }
  void build_polydata() override;

 private:
  DxfPoint p_;
};

class classEntityPolyline : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  // Appends to one coordinate list (axis 0, 1, 2); the other two are padded
  // with 0 to one value less, so a vertex without y or z gets 0 there.
  void append_vertex_coordinate(int axis, double v);
  void set_closed(bool closed) { closed_ = closed; }

 protected:
  void reset() override;
  void build_polydata() override;

  std::vector<double> coords_[3];
  bool closed_ = false;
};

// A LINE is a two-point polyline: element 0 the start, element 1 the end.
class classEntityLine : public classEntityPolyline {
 public:
  using classEntityPolyline::classEntityPolyline;
  void set_colour(int64_t colour) { colour_ = colour; }
  void set_start(int axis, double v);
  void set_end(int axis, double v);
};

class classEntityCircle : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_centre(int axis, double v);
  void set_radius(double v);

 protected:
  void reset() override;
  void build_polydata() override;

  DxfPoint centre_;
  double radius_ = 0;
};

class classEntityArc : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_centre(int axis, double v);
  void set_radius(double v);
  void set_start_angle(double radians);
  void set_end_angle(double radians);

 protected:
  void reset() override;
  void build_polydata() override;

 private:
  DxfPoint centre_;
  double radius_ = 0, start_ = 0, end_ = 0;
};

class classEntityEllipse : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_centre(int axis, double v);
  void set_axis_end(int axis, double v);
  void set_ratio(double v);

 protected:
  void reset() override;
  void build_polydata() override;

 private:
  DxfPoint centre_, axis_end_;
  double ratio_ = 0;
};

// HATCH: only the boundary edges are kept. Line edges of every path form
// one vertex list (their start points, and any later seed point); circle and
// ellipse edges keep only the last centre; polyline paths add nothing.
class classEntityHatch : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_path_type(double v);
  void set_edge_type(double v);
  void set_coordinate(int axis, double v);
  void set_axis_end(int axis, double v);
  void set_radius_or_ratio(double v);

 protected:
  void reset() override;
  void build_polydata() override;

 private:
  bool polyline_path_ = false, line_edges_ = false, circle_edges_ = false, ellipse_edges_ = false;
  std::vector<double> coords_[3];
  double axis_end_x_ = 0, axis_end_y_ = 0;
  double radius_or_ratio_ = 0;
};

// TEXT and MTEXT: the text with MTEXT formatting removed, scaled by the
// height and placed at the insertion point; rotation and alignment are not
// applied.
class classEntityText : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_insertion(int axis, double v);
  void set_height(double v);
  void set_text(std::u16string_view v);

 protected:
  void reset() override;
  void build_polydata() override;

 private:
  DxfPoint insertion_;
  double height_ = 1.0;
  std::u16string text_;
};

// INSERT: the pieces of the named block, mapped by
// insertion + Rz(rotation) . S(scale) . (p - base point).
class classEntityBlock : public classEntityAbstract {
 public:
  using classEntityAbstract::classEntityAbstract;
  void set_block_name(std::u16string_view v);
  void set_insertion(int axis, double v);
  void set_scale(int axis, double v);
  void set_rotation(double degrees);
  // Without a block table an INSERT produces nothing (references inside a
  // block definition are not followed).
  void set_block_table(const DxfBlockTable* blocks);

 protected:
  void reset() override;
  void build_polydata() override;

 private:
  DxfPoint insertion_;
  double scale_[3] = {1.0, 1.0, 1.0};
  double rotation_ = 0;
  std::u16string block_name_;
  const DxfBlockTable* blocks_ = nullptr;
};

// The MTEXT cleaning of a text value: enclosing braces, "\...;" formatting
// codes and "\P" paragraph breaks (which become CR LF).
std::u16string clean_mtext(std::u16string text);
