#pragma once
// Contour views: lines through a list of levels, filled bands between them
// and up to 30 value labels, drawn from the scalar field of the parent
// node. The parent is reached only through its colour-source operations,
// so both instances share one implementation: the contour view of a 2D
// matrix (node type 15) and that of a section of a 3D model (node type 22).
// Contour views write no scene record.
#include "code/objects/matrix/ui/contour_pipeline.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"

class MatrixContourView : public dv_GUIPanel {
 public:
  explicit MatrixContourView(wxWindow* parent_window);
  ~MatrixContourView() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;

  // The colour source above: the nearest tree node, when it is one.
  dv_GUIPanel_ColorWrapper* colour_source() const;

  dvt_Transparency transparency;
  dvt_Visible show_lines;
  dvt_Slider line_width;
  dvt_Visible use_colour_map;
  dvt_Color line_colour;
  dvt_Visible show_bands;
  dvt_Visible show_labels;
  dvt_Slider label_size;
  dvt_Color label_colour;
  dvt_EditList values;
  ContourPipeline pipeline;

 private:
  void draw_lines(dv_GUIPanel_ColorWrapper* source, bool shown);
  void draw_bands(dv_GUIPanel_ColorWrapper* source, bool shown);
  void draw_labels(bool shown);
};

// The instances differ only in the parent they are made for.
template <class Parent>
class dvp_Matrix_Contour final : public MatrixContourView {
 public:
  using MatrixContourView::MatrixContourView;
};
