#pragma once
// vtkMyCubeAxesActor2D: the scene's axes annotation. A 2D actor that
// projects a 3D box onto the view and draws three labelled axes
// (vtkAxisActor2D, owned) along three of its edges; which edges depends on
// the fly mode (0 outer edges, 1 closest triad, 2 fixed triad at the corner
// of minimum x, maximum y and minimum z). Each axis actor always draws its
// own world axis, so XAxis settings follow the X axis onto whichever edge it
// lies. The geometry is in cube_axes_layout.h.
//
// The prefix keeps it apart from VTK's own class of the plain name, which
// the program never uses. Setters clamp and mark the actor modified only on
// a change. Rendering without a camera reports "No camera!" through VTK's
// error event and draws nothing.
#include <vtkActor2D.h>
#include <vtkAlgorithm.h>
#include <vtkTimeStamp.h>

#include "code/vtk/cube_axes_layout.h"

class vtkAlgorithmOutput;
class vtkAxisActor2D;
class vtkCamera;
class vtkDataSet;
class vtkTextProperty;
class vtkViewport;

// Holds the optional input connection of the actor.
class vtkMyCubeAxesActor2DConnection : public vtkAlgorithm {
 public:
  static vtkMyCubeAxesActor2DConnection* New();
  vtkTypeMacro(vtkMyCubeAxesActor2DConnection, vtkAlgorithm);

 protected:
  vtkMyCubeAxesActor2DConnection();
  ~vtkMyCubeAxesActor2DConnection() override = default;

 private:
  vtkMyCubeAxesActor2DConnection(const vtkMyCubeAxesActor2DConnection&) = delete;
  void operator=(const vtkMyCubeAxesActor2DConnection&) = delete;
};

class vtkMyCubeAxesActor2D : public vtkActor2D {
 public:
  static vtkMyCubeAxesActor2D* New();
  vtkTypeMacro(vtkMyCubeAxesActor2D, vtkActor2D);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  virtual void SetInputConnection(vtkAlgorithmOutput* output);
  virtual void SetInputData(vtkDataSet* data);
  virtual vtkDataSet* GetInput();
  vtkGetObjectMacro(ViewProp, vtkProp);
  vtkSetVector6Macro(Bounds, double);
  vtkSetVector6Macro(Ranges, double);
  vtkGetVectorMacro(Ranges, double, 6);
  vtkSetMacro(XOrigin, double);
  vtkSetMacro(YOrigin, double);
  vtkSetMacro(ZOrigin, double);

  vtkSetMacro(UseRanges, int);
  vtkGetMacro(UseRanges, int);
  vtkBooleanMacro(UseRanges, int);
  virtual void SetCamera(vtkCamera* camera);
  vtkGetObjectMacro(Camera, vtkCamera);
  vtkSetClampMacro(FlyMode, int, kFlyOuterEdges, kFlyFixed);
  vtkGetMacro(FlyMode, int);
  vtkSetMacro(Scaling, int);
  vtkGetMacro(Scaling, int);
  vtkBooleanMacro(Scaling, int);
  vtkSetClampMacro(NumberOfLabelsX, int, 0, kMaxAxisLabels);
  vtkGetMacro(NumberOfLabelsX, int);
  vtkSetClampMacro(NumberOfLabelsY, int, 0, kMaxAxisLabels);
  vtkGetMacro(NumberOfLabelsY, int);
  vtkSetClampMacro(NumberOfLabelsZ, int, 0, kMaxAxisLabels);
  vtkGetMacro(NumberOfLabelsZ, int);
  vtkSetStringMacro(XLabel);
  vtkGetStringMacro(XLabel);
  vtkSetStringMacro(YLabel);
  vtkGetStringMacro(YLabel);
  vtkSetStringMacro(ZLabel);
  vtkGetStringMacro(ZLabel);
  virtual void SetAxisTitleTextProperty(vtkTextProperty* property);
  vtkGetObjectMacro(AxisTitleTextProperty, vtkTextProperty);
  virtual void SetAxisLabelTextProperty(vtkTextProperty* property);
  vtkGetObjectMacro(AxisLabelTextProperty, vtkTextProperty);
  vtkSetStringMacro(LabelFormat);
  vtkGetStringMacro(LabelFormat);
  vtkSetClampMacro(FontFactor, double, kMinFontFactor, kMaxFontFactor);
  vtkGetMacro(FontFactor, double);
  vtkSetClampMacro(Inertia, int, 1, VTK_INT_MAX);
  vtkGetMacro(Inertia, int);
  vtkSetClampMacro(ShowActualBounds, int, 0, 1);
  vtkGetMacro(ShowActualBounds, int);
  vtkSetMacro(CornerOffset, double);
  vtkGetMacro(CornerOffset, double);
  vtkSetMacro(XAxisVisibility, int);
  vtkGetMacro(XAxisVisibility, int);
  vtkBooleanMacro(XAxisVisibility, int);
  vtkSetMacro(YAxisVisibility, int);
  vtkGetMacro(YAxisVisibility, int);
  vtkBooleanMacro(YAxisVisibility, int);
  vtkSetMacro(ZAxisVisibility, int);
  vtkGetMacro(ZAxisVisibility, int);
  vtkBooleanMacro(ZAxisVisibility, int);

  vtkAxisActor2D* GetXAxisActor2D() { return XAxis; }
  vtkAxisActor2D* GetYAxisActor2D() { return YAxis; }
  vtkAxisActor2D* GetZAxisActor2D() { return ZAxis; }
  // The axis actor of world axis 0, 1 or 2.
  vtkAxisActor2D* axis_actor(int axis) const;
  // The last corner choice (corner, e1, e2, s3, t3, a1, a2, a3).
  const int* GetInertiaAxes() const { return InertiaAxes; }
  int GetRenderCount() const { return RenderCount; }

  // The bounds recomputed from the input or the prop, else the stored ones.
  double* GetBounds() override;
  void GetBounds(double bounds[6]);
  void ShallowCopy(vtkProp* prop) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
  int RenderOverlay(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
  void ReleaseGraphicsResources(vtkWindow* window) override;

 protected:
  vtkMyCubeAxesActor2D();
  ~vtkMyCubeAxesActor2D() override;

  // The eight corners in display coordinates (x, y, depth).
  void TransformBounds(vtkViewport* viewport, const double bounds[6], double display[8][3]);
  // Shrinks the box about a point well inside the view frustum until it
  // fits; 0 when no part of the box can be drawn.
  int ClipBounds(vtkViewport* viewport, double display[8][3], double bounds[6]);
  static double EvaluatePoint(const double planes[24], const double point[3]);
  static double EvaluateBounds(const double planes[24], const double bounds[6]);

  vtkMyCubeAxesActor2DConnection* ConnectionHolder = nullptr;
  vtkProp* ViewProp = nullptr;
  double Bounds[6] = {-1, 1, -1, 1, -1, 1};
  double Ranges[6] = {0, 0, 0, 0, 0, 0};
  int UseRanges = 0;
  vtkCamera* Camera = nullptr;
  int FlyMode = kFlyClosestTriad;
  int Scaling = 1;
  vtkAxisActor2D* XAxis = nullptr;
  vtkAxisActor2D* YAxis = nullptr;
  vtkAxisActor2D* ZAxis = nullptr;
  vtkTextProperty* AxisTitleTextProperty = nullptr;
  vtkTextProperty* AxisLabelTextProperty = nullptr;
  vtkTimeStamp BuildTime;
  int NumberOfLabelsX = 3;
  int NumberOfLabelsY = 3;
  int NumberOfLabelsZ = 3;
  char* XLabel = nullptr;
  char* YLabel = nullptr;
  char* ZLabel = nullptr;
  const char* Labels[3] = {nullptr, nullptr, nullptr};
  int XAxisVisibility = 1;
  int YAxisVisibility = 1;
  int ZAxisVisibility = 1;
  char* LabelFormat = nullptr;
  double FontFactor = 1.0;
  double CornerOffset = 0.05;
  int Inertia = 1;
  int RenderCount = 0;
  int InertiaAxes[8] = {0, 0, 0, 0, 0, 0, 1, 2};
  int RenderSomething = 0;
  int ShowActualBounds = 1;
  double XOrigin = VTK_DOUBLE_MAX;
  double YOrigin = VTK_DOUBLE_MAX;
  double ZOrigin = VTK_DOUBLE_MAX;

 private:
  vtkMyCubeAxesActor2D(const vtkMyCubeAxesActor2D&) = delete;
  void operator=(const vtkMyCubeAxesActor2D&) = delete;
  void update_axes(const CubeAxisEdge edges[3]);
  void copy_text_properties();
};
