/*
 * Holds one colour and passes it on to a picker, a saved record and VTK properties. The colour
 * member is the source for all of them: build_controls starts the picker from it, on_colour and
 * set_rgb replace it, and the apply methods read it when called. A property therefore keeps its
 * old colour until an apply method runs again.
 */
#include "code/widgets/ui/dvt_color.h"

#include <wx/stattext.h>

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkTextProperty.h>

#include "code/i18n/message_catalog.h"
#include "code/widgets/colour_values.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr unsigned char kDefaultGrey = 240;

}  // namespace

dvt_Color::dvt_Color()
    : label(wstring_from_utf16(tr(msg_colour))), colour(kDefaultGrey, kDefaultGrey, kDefaultGrey, 255) {}

// A picker that already exists is not updated; build_controls reads the colour set here.
void dvt_Color::setup(WString new_label, const wxColour& new_colour) {
  label = std::move(new_label);
  colour = new_colour;
}

// Also the way a loaded colour gets in. Unlike on_colour it schedules no update.
void dvt_Color::set_rgb(uint64_t red, uint64_t green, uint64_t blue) {
  colour = wxColour(colour_channel(red), colour_channel(green), colour_channel(blue), 255);
  if (control != nullptr) control->SetColour(colour);
  stamp();
}

void dvt_Color::get_rgb(uint64_t out[3]) const {
  out[0] = colour.Red();
  out[1] = colour.Green();
  out[2] = colour.Blue();
}

void dvt_Color::apply_to_property(vtkProperty* property) const {
  property->SetColor(vtk_colour_channel(colour.Red()), vtk_colour_channel(colour.Green()),
                     vtk_colour_channel(colour.Blue()));
}

void dvt_Color::colour_actor(bool use_map, vtkMapper* mapper, vtkActor* actor) const {
  if (use_map) {
    if (mapper != nullptr) mapper->ScalarVisibilityOn();
    // The actor keeps its own colour, which shows again once scalar colouring is off. Either
    // pointer may be null; that part is then skipped.
    return;
  }
  if (mapper != nullptr) mapper->ScalarVisibilityOff();
  if (actor != nullptr) apply_to_property(actor->GetProperty());
}

void dvt_Color::apply_to_property2d(vtkProperty2D* property) const {
  property->SetColor(vtk_colour_channel(colour.Red()), vtk_colour_channel(colour.Green()),
                     vtk_colour_channel(colour.Blue()));
}

// vtkTextProperty does not derive from vtkProperty2D, so it needs an overload of its own with the
// same conversion.
void dvt_Color::apply_to_property2d(vtkTextProperty* property) const {
  property->SetColor(vtk_colour_channel(colour.Red()), vtk_colour_channel(colour.Green()),
                     vtk_colour_channel(colour.Blue()));
}

void dvt_Color::apply_inverse_to_property(vtkProperty* property) const {
  property->SetColor(vtk_inverse_colour_channel(colour.Red()), vtk_inverse_colour_channel(colour.Green()),
                     vtk_inverse_colour_channel(colour.Blue()));
}

void dvt_Color::build_controls() {
  auto* text = new wxStaticText(parent_window, wxID_ANY, to_wx_string(copy_wstring(label)), wxDefaultPosition,
                                wxDefaultSize, 0, "staticText");
  row_sizer->Add(text, label_layout());
  control = new wxColourPickerCtrl(parent_window, wxWindow::NewControlId(), colour, wxDefaultPosition, wxDefaultSize, 0);
  row_sizer->Add(control, label_layout());
  bind_on_owner(wxEVT_COLOURPICKER_CHANGED, &dvt_Color::on_colour, control->GetId());
  bind_hover_help(text);
  bind_hover_help(control);
}

// The user's path: the picker already shows the colour, so only the member is replaced before the
// update is scheduled.
void dvt_Color::on_colour(wxColourPickerEvent& event) {
  colour = event.GetColour();
  stamp();
  schedule_update(this);
}

bool dvt_Color::save_value(WString key, JsonValue& record) {
  // Alpha is not saved; loading goes through set_rgb, which makes the colour opaque again.
  ColourRgb rgb{colour.Red(), colour.Green(), colour.Blue()};
  return write_number_array_text(record, key, colour_record_list(rgb));
}

bool dvt_Color::load_record(WString key, JsonValue& record, const WString&) {
  DoubleArray list;
  uint64_t it = 0;
  if (!get_json_member_number_list(record, std::move(key), list, it)) return false;
  ColourRgb rgb;
  // The list is converted into a local value first, so a refused one leaves colour and picker as
  // they were.
  if (!colour_from_record(list, rgb)) return false;
  set_rgb(rgb.red, rgb.green, rgb.blue);
  stamp();
  return true;
}
