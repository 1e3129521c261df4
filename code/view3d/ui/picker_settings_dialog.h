#pragma once
// The picker settings of a view's camera style: mouse-position readout,
// pick plane (or objects), plane offset and snapping step, asked through the
// input dialog and kept in the view settings.
class DialogService;
class vtkRenderer;
struct ViewSettings;

// Nothing for a view without the program's camera style, on Cancel, and
// when the chosen plane text is none of the four labels. Otherwise settings
// take the values, and the style takes mode, offset and step when they apply
// (picker_values_apply). The dialog goes through dialogs.
void show_picker_settings_dialog(DialogService& dialogs, ViewSettings& settings, vtkRenderer* renderer);
