#pragma once
// vtkPlotQuads: a point plot that paints a filled rectangle of QuadWidth x
// QuadHeight (data units) centred on every point, each in its own colour
// when the plot colours by scalars, else in the pen's colour; then the
// markers of vtkPlotPoints, none by default. The pseudosection view shows a
// measurement as one such cell.
#include <vtkPlotPoints.h>

class vtkPlotQuads : public vtkPlotPoints {
 public:
  static vtkPlotQuads* New();
  vtkTypeMacro(vtkPlotQuads, vtkPlotPoints);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  bool Paint(vtkContext2D* painter) override;
  bool PaintLegend(vtkContext2D* painter, const vtkRectf& rect, int legend_index) override;

  double QuadWidth = 0;
  double QuadHeight = 0;

 protected:
  vtkPlotQuads();
  ~vtkPlotQuads() override = default;

 private:
  vtkPlotQuads(const vtkPlotQuads&) = delete;
  void operator=(const vtkPlotQuads&) = delete;
};
