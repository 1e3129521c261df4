/*
 * Paints each point of a plot as a rectangle in data units, then lets the base class draw its
 * markers on top. Points and Colors come from the base class, and nothing is painted while the
 * plot is hidden or has no points.
 */
#include "code/vtk/ui/plot_quads.h"

#include <vtkBrush.h>
#include <vtkContext2D.h>
#include <vtkObjectFactory.h>
#include <vtkPen.h>
#include <vtkPoints2D.h>
#include <vtkUnsignedCharArray.h>

vtkStandardNewMacro(vtkPlotQuads);

vtkPlotQuads::vtkPlotQuads() { SetMarkerStyle(vtkPlotPoints::NONE); }

bool vtkPlotQuads::Paint(vtkContext2D* painter) {
  if (!Visible || Points == nullptr) return false;
  const bool coloured = ScalarVisibility && Colors != nullptr && Colors->GetNumberOfTuples() > 0;
  vtkNew<vtkBrush> brush;
  if (!coloured) {
    painter->ApplyPen(Pen);
    brush->SetColor(Pen->GetColor());
    painter->ApplyBrush(brush);
  }
  // The cached points carry the plot's shift and scale; so must the sizes.
  const vtkRectd shift_scale = GetShiftScale();
  // Only the scale applies, since a size is a difference and the shift cancels out. A QuadWidth of
  // 10 at scale 0.5 gives 5, so a cached x of 100 is painted from 97.5 to 102.5.
  const float width = static_cast<float>(QuadWidth * shift_scale.GetWidth());
  const float height = static_cast<float>(QuadHeight * shift_scale.GetHeight());
  const vtkIdType count = Points->GetNumberOfPoints();
  const int components = coloured ? Colors->GetNumberOfComponents() : 0;
  vtkNew<vtkPen> pen;
  for (vtkIdType i = 0; i < count; ++i) {
    // Colouring needs at least one tuple, so the first point always sets a pen and brush; points
    // past the last tuple keep the last colour.
    if (coloured && i < Colors->GetNumberOfTuples()) {
      const unsigned char* rgb = Colors->GetPointer(i * components);
      pen->SetColor(rgb[0], rgb[1], rgb[2]);
      brush->SetColor(rgb[0], rgb[1], rgb[2]);
      painter->ApplyPen(pen);
      painter->ApplyBrush(brush);
    }
    double p[2];
    Points->GetPoint(i, p);
    painter->DrawRect(static_cast<float>(p[0]) - width / 2, static_cast<float>(p[1]) - height / 2, width, height);
  }
  return vtkPlotPoints::Paint(painter);
}

bool vtkPlotQuads::PaintLegend(vtkContext2D* painter, const vtkRectf& rect, int) {
  painter->ApplyPen(Pen);
  const float middle = rect.GetY() + rect.GetHeight() / 2;
  painter->DrawLine(rect.GetX(), middle, rect.GetX() + rect.GetWidth(), middle);
  vtkPlotPoints::PaintLegend(painter, rect, 0);
  return true;
}

void vtkPlotQuads::PrintSelf(ostream& os, vtkIndent indent) { Superclass::PrintSelf(os, indent); }
