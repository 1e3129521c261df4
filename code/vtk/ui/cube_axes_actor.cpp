/*
 * Draws three labelled axes along edges of a box in the view. RenderOpaqueGeometry drives each
 * frame: it takes the box from the input, the prop or the stored bounds, projects its corners to
 * display coordinates, optionally shrinks it towards the view frustum, gets the edges from the
 * layout functions and hands them to the axis actors. RenderOverlay relies on the axis positions
 * and the RenderSomething flag which that pass leaves behind, so the opaque pass has to come
 * first. The corner choice is kept in InertiaAxes between frames, and BuildTime decides when the
 * shared text properties are copied to the axes again.
 */
#include "code/vtk/ui/cube_axes_actor.h"

#include <vtkAlgorithmOutput.h>
#include <vtkAxisActor2D.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkDataSet.h>
#include <vtkInformation.h>
#include <vtkObjectFactory.h>
#include <vtkTextProperty.h>
#include <vtkTrivialProducer.h>
#include <vtkViewport.h>

vtkStandardNewMacro(vtkMyCubeAxesActor2DConnection);
vtkStandardNewMacro(vtkMyCubeAxesActor2D);

vtkCxxSetObjectMacro(vtkMyCubeAxesActor2D, Camera, vtkCamera);
vtkCxxSetObjectMacro(vtkMyCubeAxesActor2D, AxisTitleTextProperty, vtkTextProperty);
vtkCxxSetObjectMacro(vtkMyCubeAxesActor2D, AxisLabelTextProperty, vtkTextProperty);

namespace {

// Anchor search of the clipping: passes, grid points per axis and the
// shrink of the grid step after each pass.
constexpr int kAnchorPasses = 8;
constexpr int kAnchorGrid = 10;
// One pass's grid spans nine steps, so dividing the step by 9 * 1.414 = 12.73 makes the next grid
// about 0.71 of an old step wide, centred on the best point found.
constexpr double kAnchorShrink = 9 * 1.414;
// Scale of the tiny box that has to lie inside the frustum before the bisection starts; it is also
// the lower end of that bisection.
constexpr double kInsideScale = 1e-5;
// Each halving cuts the uncertainty of the scale in two, so ten leave about 1/1024 of the full
// box.
constexpr int kBisections = 10;

vtkTextProperty* new_axis_text_property() {
  vtkTextProperty* p = vtkTextProperty::New();
  p->SetBold(1);
  p->SetItalic(1);
  p->SetShadow(1);
  p->SetFontFamilyToArial();
  return p;
}

// Both end points are set to display coordinates because update_axes feeds them projected pixel
// positions. Label adjustment is off so that VTK does not round the range to other end values. The
// caller owns the returned reference.
vtkAxisActor2D* new_axis_actor() {
  vtkAxisActor2D* a = vtkAxisActor2D::New();
  a->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
  a->GetPosition2Coordinate()->SetCoordinateSystemToDisplay();
  a->AdjustLabelsOff();
  return a;
}

// VTK_DOUBLE_MAX is the default of the three origins and stands for "not given", so 0 and negative
// values remain usable as origins.
bool is_set(double origin) { return origin != VTK_DOUBLE_MAX; }

// Moves each face towards the anchor by the same factor. With bounds 0 to 10, anchor 4 and scale
// 0.5 the result is 2 to 7: the anchor keeps its relative place, and an anchor inside the box with
// a scale of at most 1 never makes it larger.
void scale_box(const double bounds[6], const double anchor[3], double scale, double out[6]) {
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = anchor[i] + (bounds[2 * i] - anchor[i]) * scale;
    out[2 * i + 1] = anchor[i] + (bounds[2 * i + 1] - anchor[i]) * scale;
  }
}

}  // namespace

// One input and no output: the object is only the end of a pipeline, there to hold and update what
// the actor measures.
vtkMyCubeAxesActor2DConnection::vtkMyCubeAxesActor2DConnection() {
  SetNumberOfInputPorts(1);
  SetNumberOfOutputPorts(0);
}

vtkMyCubeAxesActor2D::vtkMyCubeAxesActor2D() {
  ConnectionHolder = vtkMyCubeAxesActor2DConnection::New();
  XAxis = new_axis_actor();
  YAxis = new_axis_actor();
  ZAxis = new_axis_actor();
  AxisTitleTextProperty = new_axis_text_property();
  AxisLabelTextProperty = new_axis_text_property();
  SetXLabel("X");
  SetYLabel("Y");
  SetZLabel("Z");
  SetLabelFormat("%-#6.3g");
}

// Passing null to the setters drops the references and frees the strings that they hold. The axis
// actors and the connection holder have no such setter and are deleted directly, which matches the
// New calls of the constructor.
vtkMyCubeAxesActor2D::~vtkMyCubeAxesActor2D() {
  ConnectionHolder->Delete();
  if (ViewProp != nullptr) ViewProp->UnRegister(this);
  SetCamera(nullptr);
  XAxis->Delete();
  YAxis->Delete();
  ZAxis->Delete();
  SetXLabel(nullptr);
  SetYLabel(nullptr);
  SetZLabel(nullptr);
  SetLabelFormat(nullptr);
  SetAxisTitleTextProperty(nullptr);
  SetAxisLabelTextProperty(nullptr);
}

void vtkMyCubeAxesActor2D::SetInputConnection(vtkAlgorithmOutput* output) {
  ConnectionHolder->SetInputConnection(output);
}

void vtkMyCubeAxesActor2D::SetInputData(vtkDataSet* data) {
  vtkTrivialProducer* producer = vtkTrivialProducer::New();
  producer->SetOutput(data);
  SetInputConnection(producer->GetOutputPort());
  // The input connection holds its own reference to the producer, so the local one can go.
  producer->Delete();
}

vtkDataSet* vtkMyCubeAxesActor2D::GetInput() {
  return vtkDataSet::SafeDownCast(ConnectionHolder->GetInputDataObject(0, 0));
}

// An index other than 0 or 1 yields the Z axis; there is no range check.
vtkAxisActor2D* vtkMyCubeAxesActor2D::axis_actor(int axis) const {
  return axis == 0 ? XAxis : (axis == 1 ? YAxis : ZAxis);
}

// A connected input wins over the prop, and either one overwrites the stored Bounds, so values
// given through SetBounds last only while neither is present. The input's pipeline is updated
// first to measure current data. If the source gives no data set or no bounds, the previous values
// stay.
double* vtkMyCubeAxesActor2D::GetBounds() {
  if (ConnectionHolder->GetNumberOfInputConnections(0) > 0) {
    ConnectionHolder->GetInputAlgorithm()->Update();
    if (vtkDataSet* input = GetInput()) input->GetBounds(Bounds);
  } else if (ViewProp != nullptr) {
    if (const double* b = ViewProp->GetBounds()) {
      for (int i = 0; i < 6; ++i) Bounds[i] = b[i];
    }
  }
  return Bounds;
}

// Hands out a copy, which lets the render pass apply origins and clipping to its box without
// changing the stored Bounds.
void vtkMyCubeAxesActor2D::GetBounds(double bounds[6]) {
  const double* b = GetBounds();
  for (int i = 0; i < 6; ++i) bounds[i] = b[i];
}

void vtkMyCubeAxesActor2D::ShallowCopy(vtkProp* prop) { vtkProp::ShallowCopy(prop); }

void vtkMyCubeAxesActor2D::ReleaseGraphicsResources(vtkWindow* window) {
  XAxis->ReleaseGraphicsResources(window);
  YAxis->ReleaseGraphicsResources(window);
  ZAxis->ReleaseGraphicsResources(window);
}

void vtkMyCubeAxesActor2D::TransformBounds(vtkViewport* viewport, const double bounds[6], double display[8][3]) {
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        // Bit 0 of the corner number selects maximum x, bit 1 maximum y and bit 2 maximum z.
        // Corner 5 is therefore maximum x, minimum y, maximum z. The layout functions receive the
        // corners in this order.
        const int corner = i + 2 * j + 4 * k;
        viewport->SetWorldPoint(bounds[i], bounds[2 + j], bounds[4 + k], 1.0);
        viewport->WorldToDisplay();
        double p[3];
        viewport->GetDisplayPoint(p);
        for (int a = 0; a < 3; ++a) display[corner][a] = p[a];
      }
    }
  }
}

// Returns the smallest of the six plane values. The frustum planes of vtkCamera face inwards, so
// the result is positive only for a point inside all of them, and a larger value means a point
// further from the nearest plane.
double vtkMyCubeAxesActor2D::EvaluatePoint(const double planes[24], const double point[3]) {
  double smallest = VTK_DOUBLE_MAX;
  for (int k = 0; k < 6; ++k) {
    const double* p = planes + 4 * k;
    const double v = p[0] * point[0] + p[1] * point[1] + p[2] * point[2] + p[3];
    if (v < smallest) smallest = v;
  }
  return smallest;
}

// The frustum is convex, so testing the eight corners is enough: if the smallest value is
// positive, the whole box is inside.
double vtkMyCubeAxesActor2D::EvaluateBounds(const double planes[24], const double bounds[6]) {
  double smallest = VTK_DOUBLE_MAX;
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const double point[3] = {bounds[i], bounds[2 + j], bounds[4 + k]};
        const double v = EvaluatePoint(planes, point);
        if (v < smallest) smallest = v;
      }
    }
  }
  return smallest;
}

// Needs a camera, which the caller has checked. With Scaling off it returns 1 and leaves the box
// and its projection as they were. On a return of 0 neither array has been changed.
int vtkMyCubeAxesActor2D::ClipBounds(vtkViewport* viewport, double display[8][3], double bounds[6]) {
  if (!Scaling) return 1;
  double aspect[2];
  viewport->GetAspect(aspect);
  double planes[24];
  Camera->GetFrustumPlanes(aspect[0] / aspect[1], planes);

  double anchor[3], step[3];
  for (int i = 0; i < 3; ++i) {
    anchor[i] = (bounds[2 * i] + bounds[2 * i + 1]) / 2;
    // Ten grid points have nine gaps. For a side from 0 to 9 the anchor is 4.5, the step 1 and the
    // start 4.5 - 4.5 * 1 = 0, so the first pass samples 0, 1, up to 9 and covers the side
    // exactly.
    step[i] = (bounds[2 * i + 1] - bounds[2 * i]) / 9;
  }
  double best = 0;
  for (int pass = 0; pass < kAnchorPasses; ++pass) {
    // Starting again from 0 means that only points strictly inside the frustum can move the
    // anchor; a pass without one keeps the anchor it had. After the loop the value is that of the
    // last pass alone.
    best = 0;
    double start[3], found[3] = {anchor[0], anchor[1], anchor[2]};
    for (int i = 0; i < 3; ++i) start[i] = anchor[i] - 4.5 * step[i];
    for (int k = 0; k < kAnchorGrid; ++k) {
      for (int j = 0; j < kAnchorGrid; ++j) {
        for (int i = 0; i < kAnchorGrid; ++i) {
          const double point[3] = {start[0] + i * step[0], start[1] + j * step[1], start[2] + k * step[2]};
          bool inside = true;
          for (int a = 0; a < 3; ++a) {
            if (point[a] < bounds[2 * a] || point[a] > bounds[2 * a + 1]) inside = false;
          }
          // Later grids are centred on the anchor and can reach over a face of the box. Skipping
          // those points keeps the anchor within the box, which scale_box needs in order to shrink
          // rather than shift it outwards.
          if (!inside) continue;
          const double v = EvaluatePoint(planes, point);
          if (v > best) {
            best = v;
            for (int a = 0; a < 3; ++a) found[a] = point[a];
          }
        }
      }
    }
    for (int a = 0; a < 3; ++a) {
      anchor[a] = found[a];
      step[a] /= kAnchorShrink;
    }
  }
  if (best <= 0) return 0;

  double box[6];
  scale_box(bounds, anchor, kInsideScale, box);
  // The bisection assumes that its lower end fits, so the tiny box about the anchor is tested
  // first.
  if (EvaluateBounds(planes, box) <= 0) return 0;
  double inside = kInsideScale, outside = 1.0;
  for (int n = 0; n < kBisections; ++n) {
    // The scale "inside" is known to fit, while "outside" starts at the full size, which is not
    // itself tested. The first trial is about 0.5; if it fits, the next is about 0.75, otherwise
    // about 0.25.
    const double middle = (inside + outside) / 2;
    scale_box(bounds, anchor, middle, box);
    if (EvaluateBounds(planes, box) > 0) {
      inside = middle;
    } else {
      outside = middle;
    }
  }
  for (int i = 0; i < 6; ++i) bounds[i] = box[i];
  // The corners projected earlier belong to the unshrunk box, and the edges are laid out from this
  // array, so it has to be filled again.
  TransformBounds(viewport, bounds, display);
  return 1;
}

int vtkMyCubeAxesActor2D::RenderOpaqueGeometry(vtkViewport* viewport) {
  if (Camera == nullptr) {
    vtkErrorMacro(<< "No camera!");
    RenderSomething = 0;
    return 0;
  }
  RenderSomething = 1;
  double bounds[6];
  GetBounds(bounds);
  // A given origin replaces the minimum end of its axis only. This happens before the projection
  // so that the corners, the clipping and the labels all work from the same box.
  if (is_set(XOrigin)) bounds[0] = XOrigin;
  if (is_set(YOrigin)) bounds[2] = YOrigin;
  if (is_set(ZOrigin)) bounds[4] = ZOrigin;

  double display[8][3];
  TransformBounds(viewport, bounds, display);
  // With ShowActualBounds on, the short circuit skips ClipBounds altogether and the box keeps its
  // full size.
  if (!ShowActualBounds && !ClipBounds(viewport, display, bounds)) {
    RenderSomething = 0;
    return 0;
  }

  // Counted after the early returns, so frames that draw nothing do not use up the inertia
  // interval.
  ++RenderCount;
  CubeAxesChoice choice;
  if (cube_axes_choice_due(RenderCount, Inertia)) {
    choice = choose_cube_axes_corner(FlyMode, display);
    // The order here has to match the one in which the else branch rebuilds the choice from
    // InertiaAxes.
    const int values[8] = {choice.corner, choice.e1, choice.e2, choice.s3, choice.t3, choice.a1, choice.a2, choice.a3};
    for (int i = 0; i < 8; ++i) InertiaAxes[i] = values[i];
  } else {
    // Between due frames the edges are kept, so the axes do not jump from edge to edge as the
    // camera moves; their positions still follow the freshly projected corners.
    choice = CubeAxesChoice{InertiaAxes[0], InertiaAxes[1], InertiaAxes[2], InertiaAxes[3],
                            InertiaAxes[4], InertiaAxes[5], InertiaAxes[6], InertiaAxes[7]};
  }

  CubeAxisEdge edges[3];
  // Ranges only takes the place of the bounds in this call; the display corners already come from
  // the real box.
  adjust_cube_axes(choice, display, UseRanges ? Ranges : bounds, CornerOffset, ShowActualBounds != 0, edges);
  update_axes(edges);
  copy_text_properties();

  int drawn = 0;
  if (XAxisVisibility) drawn += XAxis->RenderOpaqueGeometry(viewport);
  if (YAxisVisibility) drawn += YAxis->RenderOpaqueGeometry(viewport);
  if (ZAxisVisibility) drawn += ZAxis->RenderOpaqueGeometry(viewport);
  return drawn;
}

// The layout may list the edges in any order of axes, so edges[e].axis selects both the actor and
// its title. The label pointers are fetched again on each call because the string setters free the
// old text, which would leave saved pointers dangling.
void vtkMyCubeAxesActor2D::update_axes(const CubeAxisEdge edges[3]) {
  Labels[0] = XLabel;
  Labels[1] = YLabel;
  Labels[2] = ZLabel;
  for (int e = 0; e < 3; ++e) {
    vtkAxisActor2D* axis = axis_actor(edges[e].axis);
    axis->GetPositionCoordinate()->SetValue(edges[e].from[0], edges[e].from[1], 0.0);
    axis->GetPosition2Coordinate()->SetValue(edges[e].to[0], edges[e].to[1], 0.0);
    axis->SetRange(edges[e].range[0], edges[e].range[1]);
    axis->SetTitle(Labels[edges[e].axis]);
  }
  const int counts[3] = {NumberOfLabelsX, NumberOfLabelsY, NumberOfLabelsZ};
  for (int a = 0; a < 3; ++a) {
    vtkAxisActor2D* axis = axis_actor(a);
    axis->SetNumberOfLabels(counts[a]);
    axis->SetLabelFormat(LabelFormat);
    axis->SetFontFactor(axis_font_factor(FontFactor));
    axis->SetProperty(GetProperty());
  }
}

// Copies a shared text property only if it changed since the last call, so adjustments made
// directly on one axis actor last until the shared property is next modified.
void vtkMyCubeAxesActor2D::copy_text_properties() {
  if (AxisLabelTextProperty != nullptr && AxisLabelTextProperty->GetMTime() > BuildTime) {
    for (int a = 0; a < 3; ++a) {
      if (vtkTextProperty* p = axis_actor(a)->GetLabelTextProperty()) p->ShallowCopy(AxisLabelTextProperty);
    }
  }
  if (AxisTitleTextProperty != nullptr && AxisTitleTextProperty->GetMTime() > BuildTime) {
    for (int a = 0; a < 3; ++a) {
      vtkAxisActor2D* axis = axis_actor(a);
      if (axis->GetLabelTextProperty() != nullptr && axis->GetTitleTextProperty() != nullptr) {
        axis->GetTitleTextProperty()->ShallowCopy(AxisTitleTextProperty);
      }
    }
  }
  // Stamped after both comparisons; stamping between them would hide a pending change of the title
  // property.
  BuildTime.Modified();
}

int vtkMyCubeAxesActor2D::RenderOverlay(vtkViewport* viewport) {
  // The flag comes from the latest opaque pass and keeps stale axes off the screen when that pass
  // had no camera or no visible box.
  if (!RenderSomething) return 0;
  int drawn = 0;
  if (XAxisVisibility) drawn += XAxis->RenderOverlay(viewport);
  if (YAxisVisibility) drawn += YAxis->RenderOverlay(viewport);
  if (ZAxisVisibility) drawn += ZAxis->RenderOverlay(viewport);
  return drawn;
}

// Reports the stored Bounds without refreshing them from the input or the prop. Strings that may
// be null are replaced by "(none)", since streaming a null char pointer is undefined, and origins
// appear only when set.
void vtkMyCubeAxesActor2D::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  if (GetInput() != nullptr) {
    os << indent << "Input: (" << static_cast<void*>(GetInput()) << ")\n";
  } else {
    os << indent << "Input: (none)\n";
  }
  if (ViewProp != nullptr) {
    os << indent << "ViewProp: (" << static_cast<void*>(ViewProp) << ")\n";
  } else {
    os << indent << "ViewProp: (none)\n";
  }
  os << indent << "Bounds: \n";
  os << indent << "  Xmin,Xmax: (" << Bounds[0] << ", " << Bounds[1] << ")\n";
  os << indent << "  Ymin,Ymax: (" << Bounds[2] << ", " << Bounds[3] << ")\n";
  os << indent << "  Zmin,Zmax: (" << Bounds[4] << ", " << Bounds[5] << ")\n";
  if (Camera != nullptr) {
    os << indent << "Camera:\n";
    Camera->PrintSelf(os, indent.GetNextIndent());
  } else {
    os << indent << "Camera: (none)\n";
  }
  if (AxisTitleTextProperty != nullptr) {
    os << indent << "Axis Title Text Property:\n";
    AxisTitleTextProperty->PrintSelf(os, indent.GetNextIndent());
  } else {
    os << indent << "Axis Title Text Property: (none)\n";
  }
  if (AxisLabelTextProperty != nullptr) {
    os << indent << "Axis Label Text Property:\n";
    AxisLabelTextProperty->PrintSelf(os, indent.GetNextIndent());
  } else {
    os << indent << "Axis Label Text Property: (none)\n";
  }
  if (FlyMode == kFlyOuterEdges) {
    os << indent << "Fly Mode: OUTER_EDGES\n";
  } else if (FlyMode == kFlyClosestTriad) {
    os << indent << "Fly Mode: CLOSEST_TRIAD\n";
  } else {
    os << indent << "Fly Mode: Disabled\n";
  }
  os << indent << "Scaling: " << (Scaling ? "On\n" : "Off\n");
  os << indent << "UseRanges: " << (UseRanges ? "On\n" : "Off\n");
  os << indent << "Ranges: \n";
  os << indent << "  Xmin,Xmax: (" << Ranges[0] << ", " << Ranges[1] << ")\n";
  os << indent << "  Ymin,Ymax: (" << Ranges[2] << ", " << Ranges[3] << ")\n";
  os << indent << "  Zmin,Zmax: (" << Ranges[4] << ", " << Ranges[5] << ")\n";
  os << indent << "Number Of LabelsX: " << NumberOfLabelsX << "\n";
  os << indent << "Number Of LabelsY: " << NumberOfLabelsY << "\n";
  os << indent << "Number Of LabelsZ: " << NumberOfLabelsZ << "\n";
  os << indent << "X Label: " << (XLabel ? XLabel : "(none)") << "\n";
  os << indent << "Y Label: " << (YLabel ? YLabel : "(none)") << "\n";
  os << indent << "Z Label: " << (ZLabel ? ZLabel : "(none)") << "\n";
  os << indent << "X Axis Visibility: " << (XAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Y Axis Visibility: " << (YAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Z Axis Visibility: " << (ZAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Label Format: " << (LabelFormat ? LabelFormat : "(none)") << "\n";
  os << indent << "Font Factor: " << FontFactor << "\n";
  os << indent << "Inertia: " << Inertia << "\n";
  os << indent << "Corner Offset: " << CornerOffset << "\n";
  os << indent << "Show Actual Bounds: " << (ShowActualBounds ? "On\n" : "Off\n");
  if (is_set(XOrigin)) os << indent << "User specified X Origin: " << XOrigin << "\n";
  if (is_set(YOrigin)) os << indent << "User specified Y Origin: " << YOrigin << "\n";
  if (is_set(ZOrigin)) os << indent << "User specified Z Origin: " << ZOrigin << "\n";
}
