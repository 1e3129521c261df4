// The polyline editor on the main window's view: right-button editing,
// Delete held and released, a moved node, the grid, import and export, the
// colours in the picture, and the editor going with its node.
#include <array>
#include <cmath>

#include <wx/grid.h>
#include <vtkImageData.h>
#include <vtkWindowToImageFilter.h>

#include "code/extras/ui/polyline_editor.h"
#include "code/view3d/main_view_fixture.h"
#include "code/view3d/pick_geometry.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "gui_support/scripted_dialogs.h"
#include "core/change_stamp.h"
#include "support/test_support.h"

namespace polyline_editor_gui_test {

namespace {

// A node that owns points and the widgets the editor borrows.
class PointsNode : public dv_GUIPanel {
 public:
  explicit PointsNode(wxWindow* parent) : dv_GUIPanel(parent) {
    colour.set_rgb(255, 0, 0);
    size.setup(wstring_from_utf16(u"Size [px]"), 4, 1, 20, false, false, false, -1);
    spline.setup(wstring_from_utf16(u"Spline"), false);
  }
  ProgramServices* services = nullptr;  // the scene's, handed to the editor
  // Hands out addresses of this node's own members, so the editor must not outlive the node. The
  // services pointer is copied as it is now and has to be set before this call.
  PolylineEditorArgs args(bool closed) {
    PolylineEditorArgs a;
    a.panel = this;
    a.points = &points;
    a.points_stamp = &points_stamp;
    a.spline_check = &spline;
    a.transparency = &transparency;
    a.colour = &colour;
    a.size = &size;
    a.transform = transform_widget;
    a.closed = closed;
    a.services = services;
    return a;
  }
  Matrix points;
  // Tells readers that the points changed; code that writes the points directly must renew it, as
  // set_points does.
  uint32_t points_stamp = 0;
  dvt_Check spline;
  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Slider size;
  PolylineEditorSlot slot;
};

// Fixture that aims the camera straight at the XY plane, so that a test can name a world point,
// turn it into a pixel with pixel_of, send a mouse or key event there and compare the stored
// points.
class PolylineView : public MainView {
 protected:
  void SetUp() override {
    // The view these picks were laid out for: world points land on whole
    // pixels at its width.
    set_json_member_number(services.settings.document, wstring_from_utf16(setting_size_3d.key), 555, true);
    MainView::SetUp();
    // Picks land on the plane z = 0, which is why expect_point can demand z almost exactly.
    style->pick_mode = kPickPlaneXY;
    style->plane_offset = 0;
    style->pick_step = 0;
    view_settings(services).pick_mode = kPickPlaneXY;
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetPosition(0, 0, 100);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 1, 0);
    // Half the view's height in world units: y from -10 to 10 is visible, and the tests keep their
    // points inside that.
    camera->SetParallelScale(10);
    camera->SetClippingRange(1, 1000);
    node = new PointsNode(frame);
    node->services = &services;
    node->renderer = renderer;
  }
  void TearDown() override {
    // A test that destroys the node itself sets the pointer to null, so it is not destroyed twice.
    if (node != nullptr) node->Destroy();
    // Lets pending closes and deletions run while the view still exists.
    pump_events(20);
    MainView::TearDown();
  }

  // The returned pointer is valid until the editor closes; tests end with Close(true), which the
  // window cannot veto.
  PolylineEditor* open(bool closed) {
    editor = new PolylineEditor(node->args(closed), *services.dialogs);
    editor->Show();
    pump_events(20);
    return editor;
  }

  // The toolkit pixel of a world point.
  wxPoint pixel_of(double x, double y, double z = 0) {
    // The fourth coordinate 1 makes this a position in homogeneous coordinates. The result depends
    // on the camera, so SetUp must have placed it.
    renderer->SetWorldPoint(x, y, z, 1);
    renderer->WorldToDisplay();
    double d[3];
    renderer->GetDisplayPoint(d);
    // VTK counts display rows from the bottom and the toolkit from the top, hence the flip: in a
    // view 500 high, display row 499 becomes row 0.
    return wxPoint(static_cast<int>(std::lround(d[0])), height() - 1 - static_cast<int>(std::lround(d[1])));
  }
  // Key events carry the pointer's position: the pointer goes there first.
  void key(wxEventType type, int code, wxPoint p) {
    view->WarpPointer(p.x, p.y);
    // The warp may take effect later, so the event waits until the pointer has really arrived. A
    // timeout fails the test and leaves this helper without sending the key.
    ASSERT_TRUE(pump_events_until([&] { return view->ScreenToClient(wxGetMousePosition()) == p; }, 2000));
    wxKeyEvent event(type);
    event.SetEventObject(view);
    event.m_keyCode = code;
    event.m_x = p.x;
    event.m_y = p.y;
    // Handled at once, without the event queue or the keyboard focus, so callers can check the
    // result on the next line.
    view->GetEventHandler()->ProcessEvent(event);
  }
  void expect_point(uint64_t row, double x, double y, double z = 0) {
    // Leaves the helper before a missing row could be read.
    ASSERT_LT(row, node->points.rows);
    // Mouse positions are whole pixels, so x and y can miss the requested world point by a
    // fraction of a unit.
    EXPECT_NEAR(node->points.at(row, 0), x, 0.06) << "row " << row;
    EXPECT_NEAR(node->points.at(row, 1), y, 0.06) << "row " << row;
    EXPECT_NEAR(node->points.at(row, 2), z, 1e-9) << "row " << row;
  }
  void set_points(std::initializer_list<std::array<double, 3>> rows) {
    node->points.release();
    for (const auto& r : rows) {
      DoubleArray row;
      for (double v : r) row.push_back(v);
      node->points.append_row(row);
    }
    // The matrix was written behind the editor's back, so a new stamp has to announce the change.
    take_change_stamp(node->points_stamp);
  }
  // The picture's pixel at a toolkit position (RGB).
  std::array<int, 3> picture_at(wxPoint p) {
    view->Render();
    auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
    grab->SetInput(view->GetRenderWindow());
    grab->SetInputBufferTypeToRGB();
    // Reads the back buffer, where the render above has just drawn, so windows covering the view
    // do not matter.
    grab->ReadFrontBufferOff();
    grab->Update();
    // The image also starts at the bottom row, so the toolkit's y is flipped as in pixel_of.
    auto* px = static_cast<unsigned char*>(grab->GetOutput()->GetScalarPointer(p.x, height() - 1 - p.y, 0));
    return {px[0], px[1], px[2]};
  }

  PointsNode* node = nullptr;
  PolylineEditor* editor = nullptr;
};

TEST_F(PolylineView, RightClicksOnEmptySpaceAppendAndASegmentMiddleInsertsAndDrags) {
  open(false);
  right_click(pixel_of(-5, 0));
  right_click(pixel_of(5, 0));
  ASSERT_EQ(node->points.rows, 2u);
  expect_point(0, -5, 0);
  expect_point(1, 5, 0);
  EXPECT_EQ(editor->grid->GetNumberRows(), 2);
  EXPECT_EQ(editor->grid->GetCellValue(1, 0), "5.000000");

  // Hovering over the middle shows the preview; the right button inserts
  // there and drags the new point.
  mouse(wxEVT_MOTION, pixel_of(0, 0));
  EXPECT_TRUE(editor->selection.insert_preview);
  // The index names the segment's first point; the insertion then goes after it, at row 1.
  EXPECT_EQ(editor->selection.index, 0);
  mouse(wxEVT_RIGHT_DOWN, pixel_of(0, 0));
  ASSERT_EQ(node->points.rows, 3u);
  EXPECT_EQ(editor->selection.mode, kPolylineDragging);
  mouse(wxEVT_MOTION, pixel_of(0, 2));
  // Released at a different place from the last motion: the point must end at y 3, where the
  // button went up, not at y 2.
  mouse(wxEVT_RIGHT_UP, pixel_of(0, 3));
  expect_point(1, 0, 3);
  EXPECT_EQ(editor->selection.mode, kPolylineIdle);
  EXPECT_EQ(editor->grid->GetNumberRows(), 3);
  editor->Close(true);
}

TEST_F(PolylineView, DroppingAPointOntoItsNeighbourMergesThem) {
  set_points({{-6, 0, 0}, {-2, 0, 0}, {2, 0, 0}, {6, 0, 0}});
  open(true);
  mouse(wxEVT_RIGHT_DOWN, pixel_of(-2, 0));
  ASSERT_EQ(editor->selection.index, 1);
  mouse(wxEVT_MOTION, pixel_of(0, 1));
  // Point 1 is released on point 2 at x 2. The two become one and leave -6, 2 and 6, so row 2 is
  // the former row 3.
  mouse(wxEVT_RIGHT_UP, pixel_of(2, 0));
  ASSERT_EQ(node->points.rows, 3u);
  expect_point(1, 2, 0);
  expect_point(2, 6, 0);
  EXPECT_EQ(editor->grid->GetNumberRows(), 3);
  editor->Close(true);
}

TEST_F(PolylineView, DeleteHeldMarksThePointAndTheReleaseRemovesIt) {
  set_points({{-4, 0, 0}, {0, 4, 0}, {4, 0, 0}});
  open(true);
  key(wxEVT_KEY_DOWN, WXK_DELETE, pixel_of(0, 4));
  EXPECT_EQ(editor->selection.mode, kPolylineMarkedForDelete);
  EXPECT_EQ(editor->selection.index, 1);
  // Pressing the key just marks the point; the table must stay whole until the release.
  EXPECT_EQ(node->points.rows, 3u);
  key(wxEVT_KEY_UP, WXK_DELETE, pixel_of(0, 4));
  ASSERT_EQ(node->points.rows, 2u);
  expect_point(1, 4, 0);
  // Numpad Delete over empty space marks nothing.
  key(wxEVT_KEY_DOWN, WXK_NUMPAD_DELETE, pixel_of(0, -8));
  key(wxEVT_KEY_UP, WXK_NUMPAD_DELETE, pixel_of(0, -8));
  EXPECT_EQ(node->points.rows, 2u);
  editor->Close(true);
}

TEST_F(PolylineView, AMovedNodeIsEditedAtItsDrawnPointsAndStoredInLocalCoordinates) {
  DoubleArray placement;
  // Position (3, 1, 0), rotation of 90 degrees about z, and scale 1 on each axis.
  for (double v : {3.0, 1.0, 0.0, 0.0, 0.0, 90.0, 1.0, 1.0, 1.0}) placement.push_back(v);
  node->transform_widget->set_values(placement);
  node->transform_widget->stamp();
  set_points({{0, 0, 0}, {2, 0, 0}});
  open(false);
  // Local (2, 0) turned by 90 degrees and moved by (3, 1) is drawn at (3, 3).
  mouse(wxEVT_RIGHT_DOWN, pixel_of(3, 3));
  ASSERT_EQ(editor->selection.index, 1);
  // Back to local coordinates: (-1, 1) minus (3, 1) is (-4, 0), and turning by -90 degrees gives
  // (0, 4).
  mouse(wxEVT_RIGHT_UP, pixel_of(-1, 1));
  expect_point(1, 0, 4);
  // (8, 1) minus (3, 1) is (5, 0), which turns back to (0, -5).
  right_click(pixel_of(8, 1));  // empty space: appended in local coordinates
  ASSERT_EQ(node->points.rows, 3u);
  expect_point(2, 0, -5);
  editor->Close(true);
}

TEST_F(PolylineView, LineHasTheWidgetColourAndTheHoveredPointItsComplement) {
  set_points({{-6, -6, 0}, {6, -6, 0}});
  open(false);
  const std::array<int, 3> background = picture_at(pixel_of(0, 6));
  EXPECT_LT(background[0] + background[1] + background[2], 30);
  // Sampled between the end points and off the middle of the segment, so the line itself is
  // measured.
  const std::array<int, 3> line = picture_at(pixel_of(-3, -6));
  EXPECT_GT(line[0], 120);
  EXPECT_LT(line[1], 60);
  EXPECT_LT(line[2], 60);
  mouse(wxEVT_MOTION, pixel_of(6, -6));
  ASSERT_EQ(editor->selection.index, 1);
  const std::array<int, 3> hovered = picture_at(pixel_of(6, -6));
  // The complement of red (255, 0, 0) is (0, 255, 255): little red, much green and blue.
  EXPECT_LT(hovered[0], 60);
  EXPECT_GT(hovered[1], 120);
  EXPECT_GT(hovered[2], 120);
  // A new colour reaches the picture at the next redraw.
  node->colour.set_rgb(0, 0, 255);
  // Setting the colour on the widget sends the editor nothing here, so the test asks for the
  // rebuild itself.
  editor->rebuild_view();
  const std::array<int, 3> blue = picture_at(pixel_of(-3, -6));
  EXPECT_GT(blue[2], 120);
  EXPECT_LT(blue[0], blue[2] / 2);
  EXPECT_LT(blue[1], blue[2] / 2);
  editor->Close(true);
}

TEST_F(PolylineView, GridEditsRoundToThreeDecimalsAndRefuseNonNumbers) {
  set_points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  open(true);
  auto edit = [&](int row, int col, const char* text) {
    editor->grid->SetCellValue(row, col, text);
    // Setting a cell from code raises no change event in wxWidgets, so the test sends the one that
    // a user's edit would cause.
    wxGridEvent event(editor->grid->GetId(), wxEVT_GRID_CELL_CHANGED, editor->grid, row, col);
    editor->grid->GetEventHandler()->ProcessEvent(event);
  };
  edit(0, 1, "1.23456");
  // 1.23456 rounds to 1.235, the double nearest to that decimal, so an exact comparison works.
  EXPECT_EQ(node->points.at(0, 1), 1.235);
  EXPECT_EQ(editor->grid->GetCellBackgroundColour(0, 1).GetAsString(wxC2S_HTML_SYNTAX), "#FFFFFF");
  // Common number parsers accept "nan" and "inf", so refusing them takes a check for finite values
  // as well. The stored 6 stays and the cell turns pink.
  for (const char* bad : {"abc", "nan", "inf"}) {
    edit(1, 2, bad);
    EXPECT_EQ(node->points.at(1, 2), 6) << bad;
    EXPECT_EQ(editor->grid->GetCellBackgroundColour(1, 2).GetAsString(wxC2S_HTML_SYNTAX), "#FFAAAA") << bad;
  }

  // Two whole rows selected and Delete released: both go; a partial row stays.
  editor->grid->SelectRow(0);
  editor->grid->SelectRow(2, true);
  // Covers two of the three columns of row 1, so that row is not wholly selected and must survive
  // as the point (4, 5, 6).
  editor->grid->SelectBlock(1, 0, 1, 1, true);
  wxKeyEvent up(wxEVT_KEY_UP);
  up.m_keyCode = WXK_DELETE;
  editor->on_grid_key_up(up);
  ASSERT_EQ(node->points.rows, 1u);
  EXPECT_EQ(node->points.at(0, 0), 4);
  EXPECT_EQ(editor->grid->GetNumberRows(), 1);
  editor->Close(true);
}

TEST_F(PolylineView, ImportDropsIncompleteRowsAndExportWritesTheTable) {
  testsupport::TempDir dir;
  // The second line has an empty third field and is the row to be dropped.
  testsupport::write_file_bytes(dir.file("in.txt"), "1\t2\t3\n4\t5\t\n7\t8\t9\n");
  set_points({{0, 0, 0}});
  ScriptedDialogs dialogs(services);
  open(false);
  // Answers are queued before the import starts, in the order the dialogs appear: first the file
  // choice, then the column assignment.
  dialogs.answer_file(dir.file("in.txt"));
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    // The first three columns come assigned to X, Y and Z.
    auto& import = static_cast<wxImportFileData&>(d);
    // Pressing the dialog's own OK button runs its handler, which a bare return code would bypass.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    import.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  });
  wxCommandEvent press;
  editor->on_import(press);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  ASSERT_EQ(node->points.rows, 2u);
  EXPECT_EQ(node->points.at(1, 0), 7);
  EXPECT_EQ(editor->grid->GetNumberRows(), 2);

  dialogs.answer_file(dir.file("out.txt"));
  editor->on_export(press);
  // Tabs between values, CR LF between rows and no line end after the last one.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("out.txt")), "1\t2\t3\r\n7\t8\t9");
  // A file that cannot be written keeps nothing and says so.
  dialogs.answer_file(dir.file("in.txt") + "/not_a_folder/out.txt");
  editor->on_export(press);
  ASSERT_FALSE(dialogs.asked.empty());
  EXPECT_EQ(dialogs.asked.back().message, "Error: Can not save the file ");
  editor->Close(true);
}

TEST_F(PolylineView, ClosingTheNodeClosesTheEditorAndItsViewHandlers) {
  set_points({{-4, 0, 0}, {4, 0, 0}});
  node->slot.toggle(node->args(true), *services.dialogs);
  ASSERT_NE(node->slot.editor, nullptr);
  EXPECT_TRUE(services.session.at(kPolylineEditorOpen));
  PolylineEditor* opened = node->slot.editor;
  EXPECT_TRUE(renderer->HasViewProp(opened->main_actor));

  // Only one editor in the program.
  PointsNode* other = new PointsNode(frame);
  other->services = &services;
  other->renderer = renderer;
  // The open editor is recorded in the session, which both nodes share through their services, so
  // this toggle has to leave the slot empty.
  other->slot.toggle(other->args(false), *services.dialogs);
  EXPECT_EQ(other->slot.editor, nullptr);

  // This reference keeps the actor alive after the editor is gone, so the renderer can still be
  // asked about it.
  vtkSmartPointer<vtkActor> actor = opened->main_actor;
  node->Destroy();
  // Stops TearDown from destroying the node again.
  node = nullptr;
  pump_events(50);
  EXPECT_FALSE(services.session.at(kPolylineEditorOpen));
  EXPECT_FALSE(renderer->HasViewProp(actor));
  // The view's events no longer reach an editor.
  right_click(pixel_of(0, 5));
  mouse(wxEVT_MOTION, pixel_of(0, 0));

  // Now the other node may open one; toggling again closes it.
  other->slot.toggle(other->args(false), *services.dialogs);
  ASSERT_NE(other->slot.editor, nullptr);
  other->slot.toggle(other->args(false), *services.dialogs);
  EXPECT_EQ(other->slot.editor, nullptr);
  EXPECT_FALSE(services.session.at(kPolylineEditorOpen));
  // TearDown knows just the first node, so this one is destroyed here.
  other->Destroy();
  pump_events(50);
}

}  // namespace

}  // namespace polyline_editor_gui_test
