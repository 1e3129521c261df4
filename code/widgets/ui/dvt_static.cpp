/*
 * Creates the text, button and picture controls in the row's sizer and passes later changes on to
 * them. Contents set before build_controls are kept in the widget and used when it runs. Requests
 * to show, enable or disable act on an existing control and are otherwise dropped, so they belong
 * after placement.
 */
#include "code/widgets/ui/dvt_static.h"

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"

void dvt_Text::set_text(WString new_text) {
  if (new_text.equals(text)) return;
  text = std::move(new_text);
  if (control == nullptr) return;
  control->SetLabel(to_wx_string(copy_wstring(text)));
  stamp();
  schedule_update(this);
}

void dvt_Text::build_controls() {
  control = new wxStaticText(parent_window, wxID_ANY, to_wx_string(copy_wstring(text)), wxDefaultPosition,
                             wxDefaultSize, 0, "staticText");
  row_sizer->Add(control, layout);
  bind_hover_help(control);
}

void dvt_Button::build_controls() {
  control = new wxButton(parent_window, wxWindow::NewControlId(), to_wx_string(copy_wstring(label)),
                         wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  if (bitmap.IsOk()) control->SetBitmap(bitmap, wxLEFT);
  row_sizer->Add(control, layout);
  bind_hover_help(control);
}

void dvt_Button::show(bool flag) {
  if (control != nullptr) control->Show(flag);
}

void dvt_Button::set_disabled(bool flag) {
  // The state differs from the request exactly when IsEnabled() equals flag: an enabled button
  // (true) asked to be disabled (true) is switched.
  if (control != nullptr && control->IsEnabled() == flag) control->Enable(!flag);
}

dvt_Btn_CentreThis::dvt_Btn_CentreThis() { label = wstring_from_utf16(tr(msg_centre_camera_to_this)); }

void dvt_Btn_CentreThis::build_controls() {
  dvt_Button::build_controls();
  // The node must be set before this runs, or the button gets no action. Binding by the control's
  // id keeps the node's other buttons from triggering the zoom.
  if (node != nullptr) {
    dv_GUIPanel* target = node;
    node->Bind(wxEVT_BUTTON, [target](wxCommandEvent&) { target->zoom_to_node(); }, control->GetId());
  }
}

void dvt_Btn_CentreThis::update_enabled() {
  if (node == nullptr || control == nullptr) return;
  double bounds[6];
  // The box itself is discarded; the return value alone decides.
  control->Enable(node->get_bounds(bounds));
}

void dvt_Image::set_bitmap(const wxBitmap& picture) {
  bitmap = picture;
  // The grey copy is made here, so set_disabled can swap pictures without converting again.
  grey_bitmap = grey_copy(picture);
  if (control != nullptr) control->SetBitmap(control->IsEnabled() ? bitmap : grey_bitmap);
}

void dvt_Image::set_disabled(bool flag) {
  if (control == nullptr || control->IsEnabled() != flag) return;
  control->Enable(!flag);
  control->SetBitmap(flag ? grey_bitmap : bitmap);
}

void dvt_Image::show(bool flag) {
  if (control != nullptr) control->Show(flag);
}

void dvt_Image::build_controls() {
  control = new wxStaticBitmap(parent_window, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
  row_sizer->Add(control, layout);
  bind_hover_help(control);
}
