#pragma once
// The colour widget: a colour chosen with the toolkit's colour picker and
// handed to VTK properties as three fractions (channel / 256, see
// colour_values.h). Saved as the list [red, green, blue].
#include <wx/clrpicker.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

class vtkActor;
class vtkMapper;
class vtkProperty;
class vtkProperty2D;
class vtkTextProperty;

class dvt_Color : public dv_Tool {
 public:
  dvt_Color();
  void setup(WString new_label, const wxColour& new_colour);
  // Channels above 254 become 255; alpha 255; stamps.
  void set_rgb(uint64_t red, uint64_t green, uint64_t blue);
  void get_rgb(uint64_t out[3]) const;

  void apply_to_property(vtkProperty* property) const;
  void apply_to_property2d(vtkProperty2D* property) const;
  void apply_to_property2d(vtkTextProperty* property) const;
  void apply_inverse_to_property(vtkProperty* property) const;
  // With use_map the mapper colours by its scalars; else its scalar
  // colouring is off and the actor takes this colour.
  void colour_actor(bool use_map, vtkMapper* mapper, vtkActor* actor) const;

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  // Only a list of exactly three numbers applies (clamped to 0..255);
  // anything else reports false and keeps the colour.
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  wxColour colour;
  wxColourPickerCtrl* control = nullptr;

 private:
  void on_colour(wxColourPickerEvent& event);
};
