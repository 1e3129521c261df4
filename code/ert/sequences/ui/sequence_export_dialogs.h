#pragma once
// The "Export" of the measurements launcher: asks for the file, offers
// simple electrode coordinates (with a conversion table beside the file),
// and writes the single-instrument sequence, or the multi-unit sequence
// after asking for the units, the unit of each cable and the channels of
// each unit. The project never changes.
class wxWindow;
class dv_GUIPanel_ErtRoot;

// true when a sequence file was written.
bool export_acquisition_sequence(wxWindow* parent, dv_GUIPanel_ErtRoot* root);
