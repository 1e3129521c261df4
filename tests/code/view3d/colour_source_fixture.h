#pragma once
// The fixture of the colour pipeline's display tests: the main window with
// a plain Home node and a test colour source (node type 6 here) holding
// known values, with its colour scale (type 39) below it. Colour maps come
// from a folder of the test's own.
#include <gtest/gtest.h>

#include <vtkColorTransferFunction.h>
#include <vtkMapperCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/widgets/colour_map_file.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "ert/wide_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/test_services.h"
#include "support/test_support.h"

class TestColourSource : public dv_GUIPanel_Color {
 public:
  explicit TestColourSource(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {}

  double get_range_min() override { return range_min; }
  double get_range_max() override { return range_max; }
  vtkMapperCollection* get_mapper_collection() override { return mapper_collection; }
  DoubleArray get_scalar_values() override {
    DoubleArray copy;
    copy.copy_construct(values);
    return copy;
  }
  void build_pipeline() override {
    dv_GUIPanel_Color::build_pipeline();
    mapper_collection->AddItem(mapper);
  }
  // As a coloured node does: the range comes from the data once.
  void update_view() override {
    ++updates;
    if (range_set) return;
    range_min = data_min;
    range_max = data_max;
    range_set = 1;
    rebuild_transfer_function();
  }
  void set_values(std::initializer_list<double> list) {
    values.resize(list.size());
    uint64_t i = 0;
    for (double v : list) values.data[i++] = v;
  }

  DoubleArray values;
  vtkNew<vtkPolyDataMapper> mapper;
  int updates = 0;
};

inline constexpr int kTestSourceType = 6;

class ColourPipeline : public SceneTest {
 protected:
  void SetUp() override {
    services.node_types.add(kTestSourceType, [](wxWindow* parent) -> dv_GUIPanel* { return new TestColourSource(parent); });
    register_color_bar_node(services.node_types);
    services.settings.paths.colour_map_folder = widetext::wide(maps.path().string() + "/");
    open_scene(SceneHome::kPlain);
    if (HasFatalFailure()) return;
    renderer->SetBackground(0, 0, 0);
  }
  void TearDown() override { close_scene(); }

  // A source with values 0..10 (data range 0..10) and its colour scale.
  void make_source(std::initializer_list<double> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    source = static_cast<TestColourSource*>(add(kTestSourceType, home));
    ASSERT_NE(source, nullptr);
    source->set_values(values);
    source->data_min = 0;
    source->data_max = 10;
    scale = ensure_color_scale(source);
    ASSERT_NE(scale, nullptr);
    settle();
  }
  // Runs the update cycle until no timer is left running.
  void settle() {
    pump_events_until([this] {
      return !source->update_timer.IsRunning() && (scale == nullptr || !scale->update_timer.IsRunning());
    });
  }
  void run_update() {
    source->update_tree();
    settle();
  }
  bool in_renderer(vtkProp* prop) const { return renderer->HasViewProp(prop); }

  testsupport::TempDir maps;
  TestColourSource* source = nullptr;
  dv_GUIPanel_ColorBar* scale = nullptr;
};
