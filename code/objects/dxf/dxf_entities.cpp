/*
 * Turns the values of DXF entities into drawable pieces: points, polylines, filled polygons and
 * text labels. One entity object is reused for many entities: setters gather values and call
 * touch, then flush builds the pieces, appends them to the current output list and resets the
 * fields. Most shapes pass through build_outline_polydata, which resolves the colour and pads the
 * coordinate lists. Block insertions instead copy pieces already built for the block and transform
 * them.
 */
#include "code/objects/dxf/dxf_entities.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "code/objects/dxf/aci_colour_table.h"

namespace {

// Circles, ellipses and arcs are drawn with this many segments.
constexpr int kCurveSegments = 50;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

void set_axis(DxfPoint& p, int axis, double v) {
  if (axis == 0) p.x = v;
  else if (axis == 1) p.y = v;
  else p.z = v;
}

double first_or_zero(const std::vector<double>& values) { return values.empty() ? 0.0 : values.front(); }

// Appends to one coordinate list; the other two are padded with 0 to one
// value less, so a vertex whose y or z never comes gets 0 there.
void append_padded(std::vector<double> (&coords)[3], int axis, double v) {
  // Example: x=1, x=2, then y=5. The second x pads y and z to {0}, so the 5 lands in slot 1 and
  // belongs to the second vertex. Without the padding it would move to the first.
  std::vector<double>& own = coords[axis];
  own.push_back(v);
  for (int other = 0; other < 3; ++other) {
    if (other != axis && coords[other].size() + 1 < own.size()) coords[other].resize(own.size() - 1, 0.0);
  }
}

}  // namespace

// ---- the common part ----

void classEntityAbstract::start(DxfPieceList* list) {
  // Flushing first sends a pending entity to the old list; after the switch it would land in the
  // new one.
  flush();
  output_ = list;
}

void classEntityAbstract::flush() {
  // Building must come before the clearing below, because resolved_colour reads layer_ and colour_
  // and the builders read the fields that reset empties.
  if (!empty_) build_polydata();
  empty_ = true;
  layer_.clear();
  colour_ = kDxfColourByLayer;
  reset();
}

int64_t classEntityAbstract::resolved_colour() const noexcept {
  return resolve_dxf_colour(layers_, colour_, layer_);
}

void classEntityAbstract::append_piece(DxfPiece piece) {
  // With no output list the piece is dropped.
  if (output_ != nullptr) output_->push_back(std::move(piece));
}

void classEntityAbstract::build_outline_polydata(std::vector<double> xs, std::vector<double> ys,
                                                 std::vector<double> zs, bool closed, bool filled) {
  const int64_t c = resolved_colour();
  // A negative colour number means the entity is not drawn, so no piece is made.
  if (c < 0) return;
  // The longest list sets the vertex count. Shorter ones are filled with 0, which covers the
  // trailing values append_padded leaves open.
  const size_t n = std::max({xs.size(), ys.size(), zs.size()});
  xs.resize(n, 0.0);
  ys.resize(n, 0.0);
  zs.resize(n, 0.0);
  DxfPiece piece;
  piece.kind = filled ? DxfCellKind::polygon : DxfCellKind::polyline;
  piece.colour = aci_colour(c);
  piece.points.reserve(n + 1);
  for (size_t i = 0; i < n; ++i) piece.points.push_back({xs[i], ys[i], zs[i]});
  // The outline is closed by repeating its first point, hence the room for n + 1 points.
  if (closed && n > 0) piece.points.push_back(piece.points.front());
  append_piece(std::move(piece));
}

void classEntityAbstract::build_circle_outline(double cx, double cy, double cz, double radius, bool filled) {
  std::vector<double> xs, ys, zs;
  for (int i = 0; i < kCurveSegments; ++i) {
    // Steps of 7.2 degrees from 0 to 352.8; the closing point is added by build_outline_polydata.
    const double t = i * kTwoPi / kCurveSegments;
    xs.push_back(cx + radius * std::cos(t));
    ys.push_back(cy + radius * std::sin(t));
    zs.push_back(cz);
  }
  build_outline_polydata(std::move(xs), std::move(ys), std::move(zs), true, filled);
}

// The ellipse lies in the plane z = cz; the z part of the major axis only
// lengthens it.
void classEntityAbstract::build_ellipse_outline(double cx, double cy, double cz, double mx, double my, double mz,
                                                double ratio, bool filled) {
  // Here (mx, my, mz) is a vector from the centre, not a position. For (3, 4, 0) and ratio 0.5, a
  // is 5, b is 2.5 and theta about 53.13 degrees, so the point at t = 0 is the centre plus (3, 4).
  const double a = std::sqrt(mx * mx + my * my + mz * mz);
  const double b = a * ratio;
  const double theta = std::atan2(my, mx);
  std::vector<double> xs, ys, zs;
  for (int i = 0; i < kCurveSegments; ++i) {
    const double t = i * kTwoPi / kCurveSegments;
    // u and v lie along the major and minor axes; the next lines rotate them by theta and shift
    // them to the centre.
    const double u = a * std::cos(t), v = b * std::sin(t);
    xs.push_back(cx + u * std::cos(theta) - v * std::sin(theta));
    ys.push_back(cy + u * std::sin(theta) + v * std::cos(theta));
    zs.push_back(cz);
  }
  build_outline_polydata(std::move(xs), std::move(ys), std::move(zs), true, filled);
}

// ---- POINT ----

void classEntityPoint::set_coordinate(int axis, double v) {
  set_axis(p_, axis, v);
  touch();
}

void classEntityPoint::build_polydata() {
  const int64_t c = resolved_colour();
  if (c < 0) return;
  DxfPiece piece;
  piece.kind = DxfCellKind::vertex;
  piece.colour = aci_colour(c);
  piece.points.push_back(p_);
  append_piece(std::move(piece));
}

// ---- LWPOLYLINE and LINE ----

void classEntityPolyline::append_vertex_coordinate(int axis, double v) {
  append_padded(coords_, axis, v);
  touch();
}

void classEntityPolyline::reset() {
  // build_polydata moves these lists out, so they must be cleared before the next entity appends
  // to them.
  for (auto& c : coords_) c.clear();
  closed_ = false;
}

void classEntityPolyline::build_polydata() {
  build_outline_polydata(std::move(coords_[0]), std::move(coords_[1]), std::move(coords_[2]), closed_, false);
}

void classEntityLine::set_start(int axis, double v) {
  std::vector<double>& c = coords_[axis];
  // Slot 0 holds the start and slot 1 the end. The two setters may come in either order: an end x
  // of 7 gives {0, 7}, and a later start x of 3 makes it {3, 7}.
  if (c.empty()) c.push_back(v);
  else c[0] = v;
  touch();
}

void classEntityLine::set_end(int axis, double v) {
  std::vector<double>& c = coords_[axis];
  if (c.size() < 2) c.resize(2, 0.0);
  c[1] = v;
  touch();
}

// ---- CIRCLE ----

void classEntityCircle::set_centre(int axis, double v) {
  set_axis(centre_, axis, v);
  touch();
}

void classEntityCircle::set_radius(double v) {
  radius_ = v;
  touch();
}

void classEntityCircle::reset() {
  centre_ = {};
  radius_ = 0;
}

void classEntityCircle::build_polydata() { build_circle_outline(centre_.x, centre_.y, centre_.z, radius_, false); }

// ---- ARC ----

void classEntityArc::set_centre(int axis, double v) {
  set_axis(centre_, axis, v);
  touch();
}
void classEntityArc::set_radius(double v) {
  radius_ = v;
  touch();
}
// Both arc angles are in radians, whereas the rotation of a block insertion is taken in degrees.
void classEntityArc::set_start_angle(double radians) {
  start_ = radians;
  touch();
}
void classEntityArc::set_end_angle(double radians) {
  end_ = radians;
  touch();
}

void classEntityArc::reset() {
  centre_ = {};
  radius_ = start_ = end_ = 0;
}

// Counter-clockwise seen from +z, from the start to the end angle: the
// sweep is reduced into [0, 2 pi), so 350 -> 10 degrees sweeps 20 degrees.
void classEntityArc::build_polydata() {
  const int64_t c = resolved_colour();
  if (c < 0) return;
  // fmod keeps the sign of its first argument, so a negative remainder gets one full turn added.
  // From 10 to 400 degrees the difference of 390 reduces to 30.
  double sweep = std::fmod(end_ - start_, kTwoPi);
  if (sweep < 0) sweep += kTwoPi;
  // Adding a full turn to a tiny negative remainder can round to exactly kTwoPi, which would leave
  // the half-open range.
  if (sweep >= kTwoPi) sweep = 0;
  DxfPiece piece;
  piece.kind = DxfCellKind::polyline;
  piece.colour = aci_colour(c);
  piece.points.reserve(kCurveSegments + 1);
  // The loop includes kCurveSegments, giving 51 points so that both ends of the arc are drawn. A
  // sweep of 20 degrees advances 0.4 degrees per step.
  for (int k = 0; k <= kCurveSegments; ++k) {
    const double t = start_ + k * sweep / kCurveSegments;
    piece.points.push_back({centre_.x + radius_ * std::cos(t), centre_.y + radius_ * std::sin(t), centre_.z});
  }
  append_piece(std::move(piece));
}

// ---- ELLIPSE ----

void classEntityEllipse::set_centre(int axis, double v) {
  set_axis(centre_, axis, v);
  touch();
}
void classEntityEllipse::set_axis_end(int axis, double v) {
  // Stored relative to the centre, as build_ellipse_outline expects; adding the centre here would
  // distort both length and direction.
  set_axis(axis_end_, axis, v);
  touch();
}
void classEntityEllipse::set_ratio(double v) {
  ratio_ = v;
  touch();
}

void classEntityEllipse::reset() {
  centre_ = axis_end_ = {};
  ratio_ = 0;
}

// Always the whole ellipse: start and end parameters are not read.
void classEntityEllipse::build_polydata() {
  build_ellipse_outline(centre_.x, centre_.y, centre_.z, axis_end_.x, axis_end_.y, axis_end_.z, ratio_, false);
}

// ---- HATCH ----

namespace {
constexpr double kPolylinePathType = 2;
constexpr double kLineEdge = 1, kCircleEdge = 2, kEllipseEdge = 3;
}  // namespace

void classEntityHatch::set_path_type(double v) {
  // The flag stays set until reset and makes set_edge_type ignore its input, so the path type has
  // to arrive before the edge types.
  if (v == kPolylinePathType) polyline_path_ = true;
}

void classEntityHatch::set_edge_type(double v) {
  if (polyline_path_) return;
  if (v == kLineEdge) line_edges_ = true;
  else if (v == kCircleEdge) circle_edges_ = true;
  else if (v == kEllipseEdge) ellipse_edges_ = true;
}

void classEntityHatch::set_coordinate(int axis, double v) {
  // Line edges gather a vertex list, while circle and ellipse edges keep just the latest centre.
  // Coordinates that arrive before an edge type are dropped without touch, so they alone do not
  // cause a build.
  if (line_edges_) {
    append_padded(coords_, axis, v);
  } else if (circle_edges_ || ellipse_edges_) {
    coords_[axis].assign(1, v);
  } else {
    return;
  }
  touch();
}

void classEntityHatch::set_axis_end(int axis, double v) {
  if (!ellipse_edges_) return;
  (axis == 0 ? axis_end_x_ : axis_end_y_) = v;
  touch();
}

void classEntityHatch::set_radius_or_ratio(double v) {
  // One field serves two shapes: the radius of a circle edge or the minor-to-major ratio of an
  // ellipse edge.
  radius_or_ratio_ = v;
  touch();
}

void classEntityHatch::reset() {
  polyline_path_ = line_edges_ = circle_edges_ = ellipse_edges_ = false;
  for (auto& c : coords_) c.clear();
  axis_end_x_ = axis_end_y_ = radius_or_ratio_ = 0;
}

void classEntityHatch::build_polydata() {
  const double cx = first_or_zero(coords_[0]), cy = first_or_zero(coords_[1]), cz = first_or_zero(coords_[2]);
  // The flags do not exclude each other, so one hatch can yield several filled pieces. The lists
  // are therefore copied here rather than moved.
  if (line_edges_) build_outline_polydata(coords_[0], coords_[1], coords_[2], false, true);
  if (circle_edges_) build_circle_outline(cx, cy, cz, radius_or_ratio_, true);
  if (ellipse_edges_) build_ellipse_outline(cx, cy, cz, axis_end_x_, axis_end_y_, 0.0, radius_or_ratio_, true);
}

// ---- TEXT and MTEXT ----

std::u16string clean_mtext(std::u16string text) {
  // Each pass strips one enclosing brace pair and handles one backslash code, so "{\fArial;Hi}"
  // becomes "\fArial;Hi" and then "Hi". With no semicolon after it, \P becomes a line break:
  // "A\PB" gives A, CR, LF, B. A pass that continues has removed a backslash, so the loop ends.
  for (;;) {
    if (text.size() > 2 && text.front() == u'{' && text.back() == u'}') text = text.substr(1, text.size() - 2);
    if (text.size() < 2) break;
    const size_t slash = text.find(u'\\');
    // A backslash at the very end has no code after it and stays in the text.
    if (slash == std::u16string::npos || slash + 1 == text.size()) break;
    const size_t semicolon = text.find(u';', slash);
    if (semicolon != std::u16string::npos) {
      text.erase(slash, semicolon - slash + 1);
    } else if (text[slash + 1] == u'P') {
      text[slash] = u'\r';
      text[slash + 1] = u'\n';
    } else {
      break;
    }
  }
  return text;
}

void classEntityText::set_insertion(int axis, double v) {
  set_axis(insertion_, axis, v);
  touch();
}
void classEntityText::set_height(double v) {
  height_ = v;
  touch();
}
void classEntityText::set_text(std::u16string_view v) {
  text_.assign(v);
  touch();
}

void classEntityText::reset() {
  insertion_ = {};
  // Text without a height is drawn at scale 1; a default of 0 would collapse it to a point.
  height_ = 1.0;
  text_.clear();
}

void classEntityText::build_polydata() {
  const int64_t c = resolved_colour();
  if (c < 0 || text_.empty()) return;
  const std::u16string cleaned = clean_mtext(std::move(text_));
  auto label = std::make_shared<DxfLabel>();
  // The vector font knows 8-bit characters only; others become '?'.
  label->text.reserve(cleaned.size());
  for (char16_t ch : cleaned) label->text.push_back(ch < 256 ? static_cast<char>(ch) : '?');
  // Translate after Scale: the glyphs are scaled by the height about their
  // origin, which then lands on the insertion point.
  const double h = height_;
  DxfTransform& placement = label->placement;
  // With height 2.5 and insertion (10, 20, 0), the glyph point (1, 0, 0) lands on (12.5, 20, 0).
  placement.m[0][0] = placement.m[1][1] = placement.m[2][2] = h;
  placement.m[0][3] = insertion_.x;
  placement.m[1][3] = insertion_.y;
  placement.m[2][3] = insertion_.z;
  DxfPiece piece;
  piece.kind = DxfCellKind::text;
  piece.colour = aci_colour(c);
  piece.label = std::move(label);
  append_piece(std::move(piece));
}

// ---- INSERT ----

void classEntityBlock::set_block_name(std::u16string_view v) {
  block_name_.assign(v);
  touch();
}
void classEntityBlock::set_insertion(int axis, double v) {
  set_axis(insertion_, axis, v);
  touch();
}
void classEntityBlock::set_scale(int axis, double v) {
  scale_[axis] = v;
  touch();
}
void classEntityBlock::set_rotation(double degrees) {
  rotation_ = degrees;
  touch();
}
void classEntityBlock::set_block_table(const DxfBlockTable* blocks) {
  // The table is borrowed, not copied: it must stay alive until flush has built the insertion.
  // reset drops the pointer, so it has to be set again for each insertion.
  blocks_ = blocks;
  touch();
}

void classEntityBlock::reset() {
  insertion_ = {};
  // Scales the input leaves out must count as 1, since 0 would flatten the block.
  scale_[0] = scale_[1] = scale_[2] = 1.0;
  rotation_ = 0;
  block_name_.clear();
  blocks_ = nullptr;
}

void classEntityBlock::build_polydata() {
  if (blocks_ == nullptr || block_name_.empty() || output_ == nullptr) return;
  // Names are compared exactly, and the first match is used; an unknown name draws nothing.
  const auto block = std::find_if(blocks_->begin(), blocks_->end(),
                                  [&](const DxfBlock& b) { return b.name == block_name_; });
  if (block == blocks_->end()) return;
  // insertion + Rz . S . (p - base), as one affine map.
  const double r = rotation_ * std::numbers::pi / 180.0;
  const double cs = std::cos(r), sn = std::sin(r);
  const double sx = scale_[0], sy = scale_[1], sz = scale_[2];
  DxfTransform t;
  t.m[0][0] = cs * sx;
  t.m[0][1] = -sn * sy;
  t.m[0][2] = 0;
  t.m[1][0] = sn * sx;
  t.m[1][1] = cs * sy;
  t.m[1][2] = 0;
  t.m[2][0] = 0;
  t.m[2][1] = 0;
  t.m[2][2] = sz;
  // The translation is filled in only after this call, so shifted is just the turned and scaled
  // -base. With base (1, 0, 0), scale 2, rotation 90 degrees and insertion (10, 0, 0), it is (0,
  // -2, 0) and the translation (10, -2, 0), which puts the base point exactly on the insertion
  // point.
  const DxfPoint shifted = t.apply({-block->base.x, -block->base.y, -block->base.z});
  t.m[0][3] = insertion_.x + shifted.x;
  t.m[1][3] = insertion_.y + shifted.y;
  t.m[2][3] = insertion_.z + shifted.z;
  // The block's pieces keep the colours of their own layers.
  for (const DxfPiece& source : block->pieces) {
    // Works on a copy, because the same block can be inserted again with another placement.
    DxfPiece piece = source;
    for (DxfPoint& p : piece.points) p = t.apply(p);
    if (source.label != nullptr) {
      // The label is shared and const, so a new one is made. Its own placement applies first and
      // the block's map second, which scales and turns the text with the block.
      piece.label = std::make_shared<const DxfLabel>(DxfLabel{source.label->text, t.after(source.label->placement)});
    }
    append_piece(std::move(piece));
  }
}
