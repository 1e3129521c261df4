#pragma once
// The colour-map chooser: "LUT: ", a combo box of every map of the
// program's list with its picture (drawn once the list is shown or the map
// chosen: opening the chooser reads no map file), and "Edit", which opens the colour-map
// editor on the chosen map. The owner (the colour scale) saves and loads the
// chosen map by name under its own key and hands the chosen map to its
// colour source through apply_to_color_source, which does the work only
// when the choice or the map's points changed since the last time.
#include <vector>

#include <wx/bitmap.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/rgb_image.h"
#include "core/matrix.h"

class wxBitmapComboBox;
class wxButton;
class dv_GUIPanel_Color;
struct ColorMapList;

class dvt_LUT : public dv_Tool {
 public:
  dvt_LUT() = default;
  ~dvt_LUT() override;

  void build_controls() override;
  // The chosen item's name (empty without a chooser), replacing the member.
  bool save_value(WString key, JsonValue& record) override;
  // Selects the map nearest to a non-empty saved name; false otherwise.
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  // The list entry nearest to the name (case of A-Z ignored, edit distance,
  // earliest on a tie). Only with a chooser and a list that is not empty.
  void select_by_name(const WString& name);
  // The selected map's table becomes the source's colours when the choice
  // or the map's points changed since the last hand-over; true then.
  bool apply_to_color_source(dv_GUIPanel_Color* source);
  // Reads the maps of the items not read yet and gives them their pictures
  // (when the list drops down).
  void show_item_pictures();

  int64_t selected = -1;  // entry of map_list(); -1 none
  Int64Matrix applied;    // the points last handed over
  wxBitmapComboBox* chooser = nullptr;
  wxButton* edit_button = nullptr;
  std::vector<uint64_t> item_entries;  // list entry of each chooser item

 private:
  // A map whose file is refused is not chosen: the choice stays and the
  // reason is shown.
  void on_selection(wxCommandEvent& event);
  void on_dropdown(wxCommandEvent& event);
  void on_edit(wxCommandEvent& event);
  void refresh_item_picture(uint64_t entry);
  // The run's map list and the folder of its files (the owner's scene's
  // services).
  ColorMapList& map_list() const;
  const WString& map_folder() const;
};

// The toolkit picture of a pixel buffer (an invalid bitmap when empty).
wxBitmap bitmap_from_rgb(const RgbImage& image);
