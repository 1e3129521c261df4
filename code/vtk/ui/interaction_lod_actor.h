#pragma once
// vtkInteractionLODActor: an actor that draws a coarse copy of its
// polygons (quadric clustering) while the user moves the camera of its
// view, and its own mapper in every other render, so the still picture is
// the plain actor's. "While the user moves the camera" is the render
// window's desired update rate above its interactor's still rate, as VTK's
// interactor styles set it from the press to the release; a window without
// interactor never interacts. Poly data below kMinimumCells cells is always
// drawn in full. The coarse copy keeps about kCoarseCells cells, follows
// the mapper's input and colouring and is built at the first interactive
// render after a change. A point cloud (vertices only, as one cell or many)
// is counted by its points instead: from kMinimumPoints on, every k-th
// point is drawn, at most kCoarsePoints of them.
//
// Ownership: VTK reference counting; the actor owns its coarse pipeline.
#include <vtkOpenGLActor.h>
#include <vtkSmartPointer.h>

class vtkMaskPoints;
class vtkPolyDataMapper;
class vtkQuadricClustering;
class vtkRenderWindow;

// The user is moving the camera of window: its desired update rate is above
// its interactor's still rate (false without window or interactor).
bool view_interacting(vtkRenderWindow* window);

class vtkInteractionLODActor : public vtkOpenGLActor {
 public:
  static vtkInteractionLODActor* New();
  vtkTypeMacro(vtkInteractionLODActor, vtkOpenGLActor);

  void Render(vtkRenderer* renderer, vtkMapper* mapper) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

  static constexpr vtkIdType kMinimumCells = 50000;
  static constexpr double kCoarseCells = 30000;
  // Clustering bins along each side of the bounds: tried first, and the
  // fewest taken.
  static constexpr int kDivisions = 48;
  static constexpr int kMinimumDivisions = 8;
  static constexpr vtkIdType kMinimumPoints = 400000;
  static constexpr vtkIdType kCoarsePoints = 200000;

  // The mapper of the coarse copy; null before the first coarse render.
  vtkPolyDataMapper* coarse_mapper() const { return coarse_mapper_; }
  // The last render drew the coarse copy.
  bool drew_coarse() const { return drew_coarse_; }

 protected:
  vtkInteractionLODActor();
  ~vtkInteractionLODActor() override;

 private:
  vtkInteractionLODActor(const vtkInteractionLODActor&) = delete;
  void operator=(const vtkInteractionLODActor&) = delete;

  // The coarse mapper for mapper, or mapper itself where none applies.
  vtkMapper* coarse_for(vtkMapper* mapper);

  vtkSmartPointer<vtkQuadricClustering> clustering_;
  vtkSmartPointer<vtkMaskPoints> every_kth_;
  vtkSmartPointer<vtkPolyDataMapper> coarse_mapper_;
  vtkMTimeType copied_mapper_time_ = 0;
  vtkMTimeType sized_input_time_ = 0;
  bool drew_coarse_ = false;
};
