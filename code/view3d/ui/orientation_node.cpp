/*
 * Draws helper graphics over a 3D view: an axes triad held by a VTK orientation marker widget, a
 * cross, and a text line with two point markers for the mouse readout. define_properties sets up
 * the controls and starts a timer, build_pipeline creates the VTK objects, build_panel lays out
 * the controls, and update_view adds or removes the props to match the settings. The timer drives
 * update_mouse_readout, which takes its positions from the camera style on the window's
 * interactor. The switch for the readout lives in the shared view settings, so each tick compares
 * it with readout_was_on to notice a change made elsewhere.
 */
#include "code/view3d/ui/orientation_node.h"

#include <wx/button.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkAxesActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkOrientationMarkerWidget.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkPolyVertex.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/mouse_readout.h"
#include "code/view3d/ui/picker_settings_dialog.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/view_settings.h"
#include "code/widgets/colour_values.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// The cross: pixels around the centre of the view.
constexpr double kCrossPoints[5][3] = {{0, 0, 0}, {-4, 0, 0}, {4, 0, 0}, {0, -4, 0}, {0, 4, 0}};
// One polyline through both arms. Indices 0, 1, 2 go from the centre to x = -4 and across to x =
// 4; 0, 3, 4 return to the centre and do the same in y, so each arm is 8 pixels long.
constexpr vtkIdType kCrossPath[6] = {0, 1, 2, 0, 3, 4};
constexpr double kCrossGrey = 0.8;
constexpr int kReadoutFontSize = 15;
constexpr double kMarkerPointSize = 7;
// These coordinates give each marker its one point to begin with, because update_mouse_readout
// overwrites point 0 with SetPoint, which needs a point that already exists.
constexpr double kMarkerStart[2][3] = {{1, 2, 3}, {4, 5, 6}};

// Two chained coordinates keep the cross centred at a fixed pixel size when the window is resized.
// In a window of 800 by 600 the reference (0.5, 0.5) is about pixel (400, 300), so the point (4,
// 0) lands near (404, 300).
vtkSmartPointer<vtkActor2D> make_cross() {
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (const auto& p : kCrossPoints) points->InsertNextPoint(p);
  auto lines = vtkSmartPointer<vtkCellArray>::New();
  lines->InsertNextCell(6, kCrossPath);
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  data->SetLines(lines);
  auto centre = vtkSmartPointer<vtkCoordinate>::New();
  centre->SetCoordinateSystemToNormalizedDisplay();
  centre->SetValue(0.5, 0.5);
  auto pixels = vtkSmartPointer<vtkCoordinate>::New();
  pixels->SetCoordinateSystemToDisplay();
  // The reference turns the pixel values into offsets from the centre. Without it they would count
  // from the lower left corner.
  pixels->SetReferenceCoordinate(centre);
  auto mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  mapper->SetInputData(data);
  mapper->SetTransformCoordinate(pixels);
  auto actor = vtkSmartPointer<vtkActor2D>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetLineWidth(1);
  actor->GetProperty()->SetColor(kCrossGrey, kCrossGrey, kCrossGrey);
  return actor;
}

void style_caption(vtkCaptionActor2D* caption) {
  vtkTextProperty* p = caption->GetCaptionTextProperty();
  p->BoldOn();
  p->ItalicOff();
  p->ShadowOff();
  p->SetColor(0, 0, 0);
}

// Captions take their opacity through text properties, shafts and tips through a vtkProperty each,
// so nine values have to change together for the triad to fade as a whole.
void set_triad_opacity(vtkAxesActor* triad, double opacity) {
  for (vtkCaptionActor2D* c : {triad->GetXAxisCaptionActor2D(), triad->GetYAxisCaptionActor2D(),
                               triad->GetZAxisCaptionActor2D()}) {
    c->GetCaptionTextProperty()->SetOpacity(opacity);
  }
  for (vtkProperty* p : {triad->GetXAxisTipProperty(), triad->GetYAxisTipProperty(), triad->GetZAxisTipProperty(),
                         triad->GetXAxisShaftProperty(), triad->GetYAxisShaftProperty(),
                         triad->GetZAxisShaftProperty()}) {
    p->SetOpacity(opacity);
  }
}

// Does nothing for a null renderer or one without a window.
void render(vtkRenderer* renderer) {
  if (renderer != nullptr && renderer->GetRenderWindow() != nullptr) renderer->GetRenderWindow()->Render();
}

}  // namespace

dv_GUIPanel_CornerAxes::dv_GUIPanel_CornerAxes(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  // The id limits the handler to this one timer's events, so another timer on the panel would not
  // refresh the readout.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { update_mouse_readout(); }, kAuxTimerId);
}

// The timer stops first, so that no tick reaches an object being torn down. The widget is then
// disabled while it still knows its interactor, and detached last.
dv_GUIPanel_CornerAxes::~dv_GUIPanel_CornerAxes() {
  readout_timer.Stop();
  if (marker_widget) {
    marker_widget->SetEnabled(0);
    marker_widget->SetInteractor(nullptr);
  }
}

void dv_GUIPanel_CornerAxes::define_properties() {
  triad_group.setup(text_of(msg_ucs_user_coordinate_system));
  marker_size.setup(text_of(msg_size), 0.1, 0.1, 0.5, false, false, false, 1000);
  horizontal_position.setup(text_of(msg_horizonal_position), 0, 0, 1, false, false, false, 1000);
  vertical_position.setup(text_of(msg_vertical_position), 0, 0, 1, false, false, false, 1000);
  view_cross.setup(text_of(msg_view_cross), true);
  view_mouse_indicators.setup(text_of(msg_view_mouse_indicators), true);
  // Start on a running wxTimer would begin its period anew, so a repeated call leaves it alone.
  if (!readout_timer.IsRunning()) readout_timer.Start(kReadoutPeriodMs);
}

// Creates the objects; the cross, readout and markers enter the renderer later, in update_view.
// The marker widget is enabled here if the renderer already has a window with an interactor, since
// a VTK widget cannot be enabled without one.
void dv_GUIPanel_CornerAxes::build_pipeline() {
  vtkRenderer* r = view_renderer();
  triad = vtkSmartPointer<vtkAxesActor>::New();
  style_caption(triad->GetXAxisCaptionActor2D());
  style_caption(triad->GetYAxisCaptionActor2D());
  style_caption(triad->GetZAxisCaptionActor2D());
  marker_widget = vtkSmartPointer<vtkOrientationMarkerWidget>::New();
  marker_widget->SetOrientationMarker(triad);
  vtkRenderWindowInteractor* interactor =
      r != nullptr && r->GetRenderWindow() != nullptr ? r->GetRenderWindow()->GetInteractor() : nullptr;
  if (interactor != nullptr) {
    marker_widget->SetInteractor(interactor);
    marker_widget->SetEnabled(1);
    // VTK accepts this setting on an enabled widget, so it has to follow SetEnabled(1).
    marker_widget->InteractiveOff();
  }
  cross = make_cross();

  readout = vtkSmartPointer<vtkTextActor>::New();
  readout->SetPosition(5, 5);
  readout->SetPosition2(100, 50);
  readout->GetTextProperty()->SetFontSize(kReadoutFontSize);
  readout->SetInput("");

  // Each marker is a polydata with one point and one vertex cell that refers to it. The cell is
  // what gets drawn; a point without a cell would stay invisible.
  for (int m = 0; m < 2; ++m) {
    marker_points[m] = vtkSmartPointer<vtkPoints>::New();
    marker_points[m]->InsertNextPoint(kMarkerStart[m]);
    auto vertex = vtkSmartPointer<vtkPolyVertex>::New();
    vertex->GetPointIds()->SetNumberOfIds(1);
    vertex->GetPointIds()->SetId(0, 0);
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->InsertNextCell(vertex);
    marker_data[m] = vtkSmartPointer<vtkPolyData>::New();
    marker_data[m]->SetPoints(marker_points[m]);
    marker_data[m]->SetVerts(cells);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(marker_data[m]);
    markers[m] = vtkSmartPointer<vtkActor>::New();
    markers[m]->SetMapper(mapper);
    markers[m]->GetProperty()->SetPointSize(kMarkerPointSize);
  }
}

void dv_GUIPanel_CornerAxes::build_panel() {
  wxSizer* row = get_current_sizer(this);
  if (visible_widget != nullptr) attach_tool(visible_widget, this, row);
  next_sizer_row(row);
  attach_tool(&triad_group, this, row);
  // These four controls go into the group's own box, one row each; the tools after them go on the
  // panel itself.
  attach_tool_to_window(&marker_transparency, triad_group.get_box(), triad_group.add_row());
  attach_tool_to_window(&marker_size, triad_group.get_box(), triad_group.add_row());
  attach_tool_to_window(&horizontal_position, triad_group.get_box(), triad_group.add_row());
  attach_tool_to_window(&vertical_position, triad_group.get_box(), triad_group.add_row());
  row = get_current_sizer(this);
  next_sizer_row(row);
  attach_tool(&view_cross, this, row);
  next_sizer_row(row);
  attach_tool(&view_mouse_indicators, this, row);
  next_sizer_row(row);
  auto* picker_button = new wxButton(this, wxID_ANY, to_wx_string(text_of(msg_view_picker_settings)),
                                     wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  row->Add(picker_button, label_layout());
  picker_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The dialog changes the settings and the camera style directly and returns nothing, so the
    // update below is requested after Cancel as well.
    show_picker_settings_dialog(dialog_service(*this), view_settings(program_services(*this)),
                                renderer != nullptr ? renderer : find_renderer());
    request_update(true, false);
  });
}

// A node without a visibility widget counts as hidden.
bool dv_GUIPanel_CornerAxes::is_visible() const { return visible_widget != nullptr && visible_widget->is_visible(); }

// Can be called repeatedly without tracking what was added before: VTK ignores adding a prop that
// is already there and removing one that is not.
void dv_GUIPanel_CornerAxes::update_view() {
  vtkRenderer* r = view_renderer();
  if (!marker_widget || r == nullptr) return;
  const bool visible = is_visible();
  if (visible) {
    if (marker_widget->GetInteractor() != nullptr) marker_widget->SetEnabled(1);
    set_triad_opacity(triad, opacity_of_transparency(marker_transparency.get_value()));
    const MarkerViewport v = orientation_marker_viewport(marker_size.get_value(), horizontal_position.get_value(),
                                                         vertical_position.get_value());
    marker_widget->SetViewport(v.x0, v.y0, v.x1, v.y1);
  } else if (marker_widget->GetInteractor() != nullptr) {
    marker_widget->SetEnabled(0);
  }
  if (visible && view_cross.get_value()) {
    r->AddViewProp(cross);
  } else {
    r->RemoveViewProp(cross);
  }
  // The zone overlay follows its checkbox even while the node is hidden, unlike the cross and the
  // readout.
  if (vtkMyInteractorStyleTrackballCamera* style = find_trackball_style(r)) {
    style->show_zones = view_mouse_indicators.get_value();
  }
  const bool readout_on = view_settings(program_services(*this)).show_mouse_position;
  if (visible && readout_on) {
    r->AddActor2D(readout);
    add_actor(markers[0]);
    add_actor(markers[1]);
  } else {
    r->RemoveViewProp(readout);
    remove_actor(markers[0]);
    remove_actor(markers[1]);
  }
  // Stored so that the next timer tick can tell a later change of the setting from the state
  // applied here.
  readout_was_on = readout_on;
}

// The cross and the readout were added straight to the renderer, so they are taken off here. The
// smart pointers keep the objects themselves alive.
void dv_GUIPanel_CornerAxes::destroy_view() {
  if (vtkRenderer* r = view_renderer()) {
    if (cross) r->RemoveViewProp(cross);
    if (readout) r->RemoveViewProp(readout);
  }
  if (marker_widget && marker_widget->GetInteractor() != nullptr) marker_widget->SetEnabled(0);
  dv_GUIPanel::destroy_view();
}

void dv_GUIPanel_CornerAxes::update_mouse_readout() {
  const bool readout_on = view_settings(program_services(*this)).show_mouse_position;
  // A changed switch asks for an update, which adds or removes the readout props. If update_view
  // has not run by the next tick, the request is made again.
  if (readout_on != readout_was_on) request_update(true, false);
  if (!is_visible() || !readout_on || !readout) return;
  vtkRenderer* r = view_renderer();
  if (r == nullptr || r->GetRenderWindow() == nullptr) return;
  // Both arrays stay unset until their flag becomes true, so later uses must stay behind
  // has_current and has_last.
  double current[3], last[3];
  bool has_current = false, has_last = false;
  vtkRenderWindowInteractor* interactor = r->GetRenderWindow()->GetInteractor();
  // SafeDownCast gives null for any other style. Both flags then stay false, the text is built
  // from two null pointers and both markers are hidden.
  auto* style = interactor != nullptr
                    ? vtkMyInteractorStyleTrackballCamera::SafeDownCast(interactor->GetInteractorStyle())
                    : nullptr;
  if (style != nullptr) {
    has_current = style->pick_event_position(current);
    if (style->last_pick_valid) {
      for (int k = 0; k < 3; ++k) last[k] = style->last_pick_point[k];
      has_last = true;
    }
  }
  const WString text = mouse_readout_text(has_current ? current : nullptr, has_last ? last : nullptr);
  double background[3];
  r->GetBackground(background);
  // Subtracting each channel from 1 gives black on a white background, and (0.8, 0.7, 0.6) on
  // (0.2, 0.3, 0.4).
  double inverse[3] = {1 - background[0], 1 - background[1], 1 - background[2]};
  readout->GetTextProperty()->SetColor(inverse);
  markers[0]->GetProperty()->SetColor(inverse);
  markers[1]->GetProperty()->SetColor(inverse);
  readout->SetInput(to_wx_string(copy_wstring(text)).utf8_str());
  if (has_current) {
    marker_points[0]->SetPoint(0, current);
    // SetPoint does not change the modification time, so without this call the mapper could keep
    // drawing the old position.
    marker_points[0]->Modified();
  }
  if (has_last) {
    marker_points[1]->SetPoint(0, last);
    marker_points[1]->Modified();
  }
  markers[0]->SetVisibility(has_current);
  markers[1]->SetVisibility(has_last);
  // A marker may now lie outside the old near and far planes, so the range is recomputed before
  // drawing; otherwise it could be clipped away.
  r->ResetCameraClippingRange();
  render(r);
}

// Lets the registry create the panel from a parent window alone, without knowing the class.
void register_orientation_node(NodeTypeRegistry& node_types) {
  node_types.add(kOrientationNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_CornerAxes(parent); });
}
