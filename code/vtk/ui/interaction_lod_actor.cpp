/*
 * Swaps the mapper an actor draws with while its view is being moved. Each render asks
 * view_interacting about the window; if it is moving, coarse_for updates the full mapper and hands
 * back a second mapper fed by a point mask or a clustering filter, or the full mapper itself where
 * the data is unsuitable or too small. The filters and the second mapper are made on first need
 * and then kept. Two stored modification times save repeating the colouring copy and the choice of
 * bins while nothing has changed.
 */
#include "code/vtk/ui/interaction_lod_actor.h"

#include <algorithm>
#include <cmath>

#include <vtkMaskPoints.h>
#include <vtkObjectFactory.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkQuadricClustering.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarsToColors.h>

vtkStandardNewMacro(vtkInteractionLODActor);

namespace {

// The full mapper's colouring and clipping (a shallow copy would also copy
// its shader settings through calls VTK reports as deprecated).
void copy_colouring(vtkMapper* from, vtkMapper* to) {
  // The lookup table and the clipping planes are shared by pointer, so an edit inside them reaches
  // both mappers; the other settings are values that hold until the next copy.
  to->SetLookupTable(from->GetLookupTable());
  to->SetScalarVisibility(from->GetScalarVisibility());
  to->SetScalarRange(from->GetScalarRange());
  to->SetUseLookupTableScalarRange(from->GetUseLookupTableScalarRange());
  to->SetColorMode(from->GetColorMode());
  to->SetScalarMode(from->GetScalarMode());
  to->SetInterpolateScalarsBeforeMapping(from->GetInterpolateScalarsBeforeMapping());
  to->SetArrayName(from->GetArrayName());
  to->SetArrayId(from->GetArrayId());
  to->SetArrayAccessMode(from->GetArrayAccessMode());
  to->SetArrayComponent(from->GetArrayComponent());
  to->SetClippingPlanes(from->GetClippingPlanes());
}

}  // namespace

bool view_interacting(vtkRenderWindow* window) {
  vtkRenderWindowInteractor* interactor = window != nullptr ? window->GetInteractor() : nullptr;
  return interactor != nullptr && window->GetDesiredUpdateRate() > interactor->GetStillUpdateRate();
}

vtkInteractionLODActor::vtkInteractionLODActor() = default;

vtkInteractionLODActor::~vtkInteractionLODActor() = default;

void vtkInteractionLODActor::Render(vtkRenderer* renderer, vtkMapper* mapper) {
  vtkMapper* drawn =
      view_interacting(renderer != nullptr ? renderer->GetRenderWindow() : nullptr) ? coarse_for(mapper) : mapper;
  // coarse_for may return mapper itself, so the flag is taken from what is drawn, not from whether
  // the view moves.
  drew_coarse_ = drawn != mapper;
  Superclass::Render(renderer, drawn);
}

vtkMapper* vtkInteractionLODActor::coarse_for(vtkMapper* mapper) {
  auto* full = vtkPolyDataMapper::SafeDownCast(mapper);
  if (full == nullptr || full->GetInputConnection(0, 0) == nullptr) return mapper;
  // The counts below decide the path, so the pipeline has to run first; otherwise they could
  // describe the data before its latest change.
  full->Update();
  vtkPolyData* input = full->GetInput();
  if (input == nullptr) return mapper;
  const bool cloud = input->GetNumberOfVerts() > 0 &&
                     input->GetNumberOfLines() + input->GetNumberOfPolys() + input->GetNumberOfStrips() == 0;
  if (cloud ? input->GetNumberOfPoints() < kMinimumPoints : input->GetNumberOfCells() < kMinimumCells) return mapper;
  if (!coarse_mapper_) coarse_mapper_ = vtkSmartPointer<vtkPolyDataMapper>::New();
  if (cloud) {
    if (!every_kth_) {
      // Points kept with their values, each a vertex of its own.
      every_kth_ = vtkSmartPointer<vtkMaskPoints>::New();
      every_kth_->RandomModeOff();
      every_kth_->GenerateVerticesOn();
      every_kth_->SingleVertexPerCellOn();
    }
    every_kth_->SetInputConnection(full->GetInputConnection(0, 0));
    // Rounded up so that the stride alone keeps within the cap and the end of the cloud is not cut
    // off: 400001 points give (400001 + 199999) / 200000 = 3, where a ratio of 2 would pick 200001
    // points.
    every_kth_->SetOnRatio(static_cast<int>((input->GetNumberOfPoints() + kCoarsePoints - 1) / kCoarsePoints));
    every_kth_->SetMaximumNumberOfPoints(kCoarsePoints);
    coarse_mapper_->SetInputConnection(every_kth_->GetOutputPort());
  } else {
    if (!clustering_) {
      clustering_ = vtkSmartPointer<vtkQuadricClustering>::New();
      // Output points taken from the input keep its point values for the
      // colours; cell values follow their cells.
      clustering_->UseInputPointsOn();
      clustering_->CopyCellDataOn();
    }
    clustering_->SetInputConnection(full->GetInputConnection(0, 0));
    coarse_mapper_->SetInputConnection(clustering_->GetOutputPort());
  }
  if (full->GetMTime() > copied_mapper_time_) {
    copy_colouring(full, coarse_mapper_);
    copied_mapper_time_ = full->GetMTime();
  }
  // The trial starts again from kDivisions for a newer input, because an earlier one may have left
  // fewer bins set.
  if (!cloud && input->GetMTime() > sized_input_time_) {
    // Fewer bins where the first clustering keeps too many cells: the
    // cells kept go with the square of the bins per side.
    clustering_->SetNumberOfDivisions(kDivisions, kDivisions, kDivisions);
    clustering_->Update();
    const double kept = static_cast<double>(clustering_->GetOutput()->GetNumberOfCells());
    if (kept > kCoarseCells) {
      // With 120000 cells kept this gives 48 * sqrt(30000 / 120000) = 24 bins per side. The filter
      // runs again with them when the coarse mapper next updates.
      const int divisions =
          std::max(kMinimumDivisions, static_cast<int>(kDivisions * std::sqrt(kCoarseCells / kept)));
      clustering_->SetNumberOfDivisions(divisions, divisions, divisions);
    }
    sized_input_time_ = input->GetMTime();
  }
  return coarse_mapper_;
}

void vtkInteractionLODActor::ReleaseGraphicsResources(vtkWindow* window) {
  Superclass::ReleaseGraphicsResources(window);
  if (coarse_mapper_) coarse_mapper_->ReleaseGraphicsResources(window);
}
