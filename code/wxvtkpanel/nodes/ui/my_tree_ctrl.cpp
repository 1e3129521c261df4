/*
 * Draws the scene tree's check boxes as item images and turns clicks on them into events that a
 * handler can veto. The constructor fills the image list from an icon strip or from drawn boxes,
 * three images to a group. The class has no field for the state of a box: it is read from and
 * written to the item's image index. A click goes through on_left_down to toggle_check_box, which
 * changes the image after the handlers have run. delete_item_recursive takes down items together
 * with their nodes, children before parents.
 */
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"

wxDEFINE_EVENT(EVT_CHECKTREE_CHECKING, wxCheckTreeCtrlEvent);
wxDEFINE_EVENT(EVT_CHECKTREE_UNCHECKING, wxCheckTreeCtrlEvent);

namespace {

constexpr int kBuiltInSide = 16;
// Deleting a node waits this long after stopping its timer, so that an
// update already under way in the event queue has finished.
constexpr int kDeletePauseMs = 300;

// State 0 is the grey box for items without a check box, 1 the empty box and 2 the ticked one. The
// numbers must agree with image % 3, which is how the state is read back.
wxBitmap built_in_box(int state) {
  wxBitmap bitmap(kBuiltInSide, kBuiltInSide, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const wxColour border = state == 0 ? wxColour(0x99, 0x99, 0x99) : *wxBLACK;
  const wxColour inside = state == 0 ? wxColour(0xEE, 0xEE, 0xEE) : *wxWHITE;
  dc.SetPen(wxPen(border));
  dc.SetBrush(wxBrush(inside));
  dc.DrawRectangle(1, 1, kBuiltInSide - 2, kBuiltInSide - 2);
  if (state == 2) {
    const wxPoint tick[] = {{4, 8}, {7, 11}, {12, 4}};
    dc.SetPen(wxPen(wxColour(0x99, 0x99, 0x99), 3));
    dc.DrawLines(3, tick);
    dc.SetPen(wxPen(wxColour(0x66, 0x66, 0x66), 1));
    dc.DrawLines(3, tick);
  }
  // The bitmap has to leave the DC before it is returned, because a bitmap still selected into a
  // DC cannot be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxString default_icon_strip() {
  wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
  return exe.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + to_wx_string(std::u16string_view(kTreeIconsFile));
}

}  // namespace

wxMyTreeCtrl::wxMyTreeCtrl(ProgramServices& services, wxWindow* parent, wxWindowID id, const wxString& name,
                           const wxString& icon_strip)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT,
                 wxDefaultValidator, name),
      services_(services) {
  // The control takes ownership of the list and deletes it.
  AssignImageList(build_image_list(icon_strip.empty() ? default_icon_strip() : icon_strip));
  Bind(wxEVT_LEFT_DOWN, &wxMyTreeCtrl::on_left_down, this);
  // The second press of a fast pair arrives as a double click, so without this binding it would
  // not toggle the box.
  Bind(wxEVT_LEFT_DCLICK, &wxMyTreeCtrl::on_left_down, this);
}

wxImageList* wxMyTreeCtrl::build_image_list(const wxString& icon_strip) {
  wxImage strip;
  if (wxFileName::FileExists(icon_strip)) {
    wxLogNull quiet;  // an unreadable file falls back without a message box
    strip.LoadFile(icon_strip, wxBITMAP_TYPE_BMP);
  }
  // The strip is a row of square cells: three box states, then one icon for each type. A strip of
  // 160 x 16 gives n = 10, so 7 types and 21 combined images.
  const int h = strip.IsOk() ? strip.GetHeight() : 0;
  const int n = h > 0 ? strip.GetWidth() / h : 0;
  if (n < 3) {
    auto* list = new wxImageList(kBuiltInSide, kBuiltInSide, true, 3);
    for (int state = 0; state < 3; ++state) list->Add(built_in_box(state));
    return list;
  }
  auto* list = new wxImageList(2 * h, h, true, 3 * (n - 3));
  // Cell j belongs to type j - 3. Cell 4 with state 2 becomes image 5, which is 3 * 1 + 2.
  for (int j = 3; j < n; ++j) {
    const wxImage icon = strip.GetSubImage(wxRect(j * h, 0, h, h));
    for (int k = 0; k < 3; ++k) {
      // The state square widened to 2h, the new area transparent, the icon
      // pasted on the right half.
      wxImage combined = strip.GetSubImage(wxRect(k * h, 0, h, h));
      combined.Resize(wxSize(2 * h, h), wxPoint(0, 0), 255, 0, 255);
      combined.SetMaskColour(255, 0, 255);
      combined.Paste(icon, h, 0);
      list->Add(wxBitmap(combined));
    }
  }
  return list;
}

void wxMyTreeCtrl::set_item_check_box(const wxTreeItemId& item, bool has_box, bool checked) {
  // -1 (no image) / 3 truncates to 0: the first type's images.
  const int base = (GetItemImage(item) / 3) * 3;
  const int image = base + (has_box ? (checked ? 2 : 1) : 0);
  // Both images are set, or a selected item would go on showing the old state. Image 7 has base 6,
  // so the item ends with 6, 7 or 8.
  SetItemImage(item, image, wxTreeItemIcon_Normal);
  SetItemImage(item, image, wxTreeItemIcon_Selected);
}

void wxMyTreeCtrl::set_item_checked(const wxTreeItemId& item, bool checked) {
  const int current = GetItemImage(item);
  if (!image_has_check_box(current)) return;
  const int image = (current / 3) * 3 + (checked ? 2 : 1);
  SetItemImage(item, image, wxTreeItemIcon_Normal);
  SetItemImage(item, image, wxTreeItemIcon_Selected);
}

void wxMyTreeCtrl::toggle_check_box(const wxTreeItemId& item) {
  const bool checked = image_is_checked(GetItemImage(item));
  wxCheckTreeCtrlEvent event(checked ? EVT_CHECKTREE_UNCHECKING : EVT_CHECKTREE_CHECKING, GetId());
  event.item = item;
  event.SetEventObject(this);
  // The event starts out allowed, so the box also toggles when no handler is bound. Handlers run
  // inside ProcessEvent and still see the old image.
  event.Allow();
  GetEventHandler()->ProcessEvent(event);
  if (event.IsAllowed()) set_item_checked(item, !checked);
}

void wxMyTreeCtrl::on_left_down(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  // Clicks beside the image are skipped on, so that the tree's own selecting and expanding still
  // work.
  if (!item.IsOk() || (flags & wxTREE_HITTEST_ONITEMICON) == 0) {
    event.Skip();
    return;
  }
  if (!image_has_check_box(GetItemImage(item))) return;
  wxImageList* list = GetImageList();
  if (list == nullptr || list->GetImageCount() == 0) return;
  int w = 0;
  int h = 0;
  list->GetSize(0, w, h);
  if (w == 0) return;
  // A list of three images is treated as boxes without an icon half, so a click anywhere on the
  // image toggles.
  if (list->GetImageCount() > 3) {
    wxRect label;
    // The right half of a combined image is the type's icon: it selects.
    if (GetBoundingRect(item, label, true) && label.x - event.GetPosition().x < w / 2) {
      if (GetSelection() != item) SelectItem(item);
      return;
    }
  }
  toggle_check_box(item);
}

void wxMyTreeCtrl::delete_item_recursive(const wxTreeItemId& item) {
  wxTreeItemIdValue cookie;
  // The first child is asked for afresh each round, because the previous one has just been deleted
  // and the cookie no longer leads anywhere.
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetFirstChild(item, cookie)) {
    delete_item_recursive(child);
  }
  dv_GUIPanel* node = tree_item_node(this, item);
  if (node != nullptr) {
    node->update_timer.Stop();
    // The pause blocks this thread once for each node: a parent with four childless children takes
    // at least 5 x 300 = 1500 ms.
    wxMilliSleep(kDeletePauseMs);
    // The node leaves its parent's children and drops its view before the render, so that the new
    // picture is drawn without it.
    if (BoxGUI* above = node->find_tree_ancestor()) above->remove_child(node);
    node->destroy_view();
    if (node->renderer != nullptr && node->renderer->GetRenderWindow() != nullptr) {
      node->renderer->GetRenderWindow()->Render();
    }
    if (wxTheApp != nullptr) {
      // The node is deleted later from the event loop, so one of its own handlers may still be on
      // the call stack here.
      wxTheApp->ScheduleForDestruction(node);
    } else {
      node->Destroy();
    }
  }
  // An item without a node goes too: otherwise its parent's loop above
  // would find it again for ever.
  Delete(item);
}
