// The colour scale on screen: hidden when made, then bar, frame, title and
// labels; the bar's colours (in VTK and rendered) following the map,
// inversion and mirror; the horizontal layout; transparency; cheap updates;
// the automatic range; the histogram drag; a saved scale loaded back (its
// range wider than the data too); and the built-in map when no map folder
// is there.
#include "code/view3d/colour_source_fixture.h"

#include <wx/bmpcbox.h>

#include <vtkActor2D.h>
#include <vtkPoints.h>
#include <vtkProperty2D.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>

#include "code/widgets/colour_map_file.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "core/json_members.h"

namespace colour_scale_gui_test {

namespace {

using widetext::narrow;
using widetext::wide;

std::string bar_rgb(dv_GUIPanel_ColorBar* scale, vtkIdType point) {
  unsigned char rgb[3];
  scale->bar_colours->GetTypedTuple(point, rgb);
  return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
}

std::string table_rgb(const Int64Matrix& t, uint64_t row) {
  return std::to_string(t.at(row, 0)) + "," + std::to_string(t.at(row, 1)) + "," + std::to_string(t.at(row, 2));
}

std::string labels(dv_GUIPanel_ColorBar* scale) {
  std::string out;
  for (auto& m : scale->label_mappers) out += std::string(m->GetInput()) + " ";
  return out;
}

void show(dv_GUIPanel_ColorBar* scale) {
  scale->visible_widget->set_value(true);
}

struct Grab {
  vtkNew<vtkWindowToImageFilter> filter;
  int width = 0, height = 0;
  explicit Grab(vtkRenderWindow* window) {
    window->Render();
    filter->SetInput(window);
    filter->SetInputBufferTypeToRGB();
    filter->ReadFrontBufferOff();
    filter->Update();
    int* dims = filter->GetOutput()->GetDimensions();
    width = dims[0];
    height = dims[1];
  }
  // Pixel at fractions of the view, y counted upward.
  std::array<int, 3> at(double fx, double fy) {
    const auto* p = static_cast<unsigned char*>(
        filter->GetOutput()->GetScalarPointer(static_cast<int>(fx * width), static_cast<int>(fy * height), 0));
    return {p[0], p[1], p[2]};
  }
};

void expect_near(std::array<int, 3> got, std::array<int, 3> want, const char* where) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 12) << where << " channel " << c;
}

// The colour of the default map where the bar's fraction f (0 at its low
// end, 1 at its high end) lies.
std::array<int, 3> default_map_at(double f, bool inverted = false) {
  const Int64Matrix t = lut_to_color_table(default_color_map());
  uint64_t row = static_cast<uint64_t>(std::lround(f * 255));
  if (inverted) row = 255 - row;
  return {static_cast<int>(t.at(row, 0)), static_cast<int>(t.at(row, 1)), static_cast<int>(t.at(row, 2))};
}

TEST_F(ColourPipeline, ScaleIsHiddenThenShowsBarFrameTitleAndLabels) {
  make_source();
  EXPECT_TRUE(scale->has_type_tag(wide("dv_GUIPanel_ColorBar")));
  EXPECT_EQ(ensure_color_scale(source), scale);  // one scale per source
  EXPECT_FALSE(scale->visible_widget->get_value());
  EXPECT_FALSE(in_renderer(scale->bar_actor));
  EXPECT_FALSE(in_renderer(scale->title_actor));

  source->name_widget->set_name(wide("Resistivity"));
  show(scale);
  run_update();
  EXPECT_TRUE(in_renderer(scale->bar_actor));
  EXPECT_TRUE(in_renderer(scale->frame_actor));
  EXPECT_TRUE(in_renderer(scale->title_actor));
  ASSERT_EQ(scale->label_actors.size(), 5u);
  for (auto& a : scale->label_actors) EXPECT_TRUE(in_renderer(a));
  EXPECT_STREQ(scale->title_mapper->GetInput(), "Resistivity");
  EXPECT_EQ(labels(scale), std::string("1 3 5 7 9 "));  // the automatic 10 % - 90 % range
  EXPECT_EQ(source->range_min, 1);
  EXPECT_EQ(source->range_max, 9);

  scale->visible_widget->set_value(false);
  run_update();
  EXPECT_FALSE(in_renderer(scale->bar_actor));
  EXPECT_FALSE(in_renderer(scale->label_actors[0]));
}

TEST_F(ColourPipeline, FirstSynchronisationTakesTheDataLimitsThenTheAutoRange) {
  make_source();
  // The first update with the range set shows the data's own limits...
  EXPECT_EQ(scale->range_min.scale.limit_min, 0);
  EXPECT_EQ(scale->range_max.scale.limit_max, 10);
  // ...and every later one the ranks, which the source then carries.
  run_update();
  EXPECT_EQ(scale->range_min.get_value(), 1);
  EXPECT_EQ(scale->range_max.get_value(), 9);
  EXPECT_EQ(source->range_min, 1);
  EXPECT_EQ(source->range_max, 9);
  double range[2];
  source->mapper->GetScalarRange(range);
  EXPECT_EQ(range[0], 1);  // the mappers follow
  EXPECT_EQ(range[1], 9);

  // By hand, ends in the wrong order are swapped before they reach the source.
  scale->auto_range_check.set_value(false);
  scale->range_min.set_value(8);
  scale->range_max.set_value(2);
  run_update();
  EXPECT_EQ(source->range_min, 2);
  EXPECT_EQ(source->range_max, 8);
}

TEST_F(ColourPipeline, NoValueMarkersAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  make_source({nan, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, nan});
  run_update();
  EXPECT_EQ(source->range_min, 1);
  EXPECT_EQ(source->range_max, 9);
  EXPECT_EQ(narrow(scale->statistics.text),
            "Data Statistics:\r\nMin= 0\r\nMax= 10\r\nAverage= 5\r\nMedian= 5\r\nStd-Dev= 3.317\r\n");
}

TEST_F(ColourPipeline, BarColoursFollowTheMapInversionAndMirror) {
  make_source();
  show(scale);
  run_update();
  const Int64Matrix table = lut_to_color_table(default_color_map());
  ASSERT_EQ(services.session.at(kColorMapList).entries.size(), 1u);  // only "default" in an empty folder
  EXPECT_EQ(bar_rgb(scale, 0), table_rgb(table, 0));
  EXPECT_EQ(bar_rgb(scale, 1), table_rgb(table, 0));
  EXPECT_EQ(bar_rgb(scale, 511), table_rgb(table, 255));
  EXPECT_EQ(scale->bar_colours->GetDataTypeAsString(), std::string("unsigned char"));

  // Rendered: the bar's low end purple, its high end red (vertical, at 90 %
  // of the width, from 20 % to 80 % of the height).
  {
    Grab grab(renderer->GetRenderWindow());
    expect_near(grab.at(0.9, 0.21), default_map_at(0.01 / 0.6), "bottom");
    expect_near(grab.at(0.9, 0.79), default_map_at(0.59 / 0.6), "top");
    expect_near(grab.at(0.5, 0.5), {0, 0, 0}, "background");
  }

  scale->inverted.set_value(true);
  run_update();
  EXPECT_TRUE(source->inverted);
  EXPECT_EQ(bar_rgb(scale, 0), table_rgb(table, 255));
  {
    Grab grab(renderer->GetRenderWindow());
    expect_near(grab.at(0.9, 0.21), default_map_at(0.01 / 0.6, true), "inverted bottom");
  }

  scale->inverted.set_value(false);
  scale->symmetric.set_value(true);
  run_update();
  EXPECT_EQ(bar_rgb(scale, 256), table_rgb(table, 0));  // row 128: the first colour
  EXPECT_EQ(bar_rgb(scale, 0), table_rgb(table, 254));
  {
    Grab grab(renderer->GetRenderWindow());
    expect_near(grab.at(0.9, 0.5), {127, 0, 127}, "mirrored middle");
  }
  // The source's transfer function shows the same: its middle point purple.
  double rgb[3];
  source->transfer_function->GetColor((source->range_min + source->range_max) / 2, rgb);
  EXPECT_NEAR(rgb[0], 127.0 / 255, 0.02);
  EXPECT_NEAR(rgb[1], 0, 0.02);
}

TEST_F(ColourPipeline, WithoutAMapFolderTheBuiltInMapColours) {
  services.settings.paths.colour_map_folder = widetext::wide(maps.file("no_such_folder") + "/");
  make_source();
  show(scale);
  run_update();
  ASSERT_EQ(scale->colour_map.chooser->GetCount(), 1u);
  EXPECT_EQ(scale->colour_map.chooser->GetStringSelection().utf8_string(), "default");
  const Int64Matrix table = lut_to_color_table(default_color_map());
  EXPECT_EQ(table_rgb(source->colors, 0), table_rgb(table, 0));
  EXPECT_EQ(table_rgb(source->colors, 255), table_rgb(table, 255));
  EXPECT_EQ(bar_rgb(scale, 511), table_rgb(table, 255));
}

TEST_F(ColourPipeline, HorizontalLayoutPutsLabelsBelowAndTitleAbove) {
  make_source();
  show(scale);
  scale->vertical.set_value(false);
  scale->position.set_value(0.1);
  run_update();
  double p[3];
  scale->bar_points->GetPoint(0, p);
  EXPECT_NEAR(p[0], 0.2, 1e-6);  // row 0 at the left
  scale->bar_points->GetPoint(511, p);
  EXPECT_NEAR(p[0], 0.8, 1e-6);
  double* title = scale->title_actor->GetPosition();
  EXPECT_NEAR(title[1], 0.1 + 0.0075 + 0.01, 1e-9);
  double* label = scale->label_actors[0]->GetPosition();
  EXPECT_NEAR(label[0], 0.2, 1e-9);
  EXPECT_NEAR(label[1], 0.1 - 0.0075 - 0.01, 1e-9);
  EXPECT_EQ(scale->label_mappers[0]->GetTextProperty()->GetVerticalJustification(), VTK_TEXT_TOP);
  Grab grab(renderer->GetRenderWindow());
  expect_near(grab.at(0.21, 0.1), default_map_at(0.01 / 0.6), "left end");
  expect_near(grab.at(0.79, 0.1), default_map_at(0.59 / 0.6), "right end");
}

TEST_F(ColourPipeline, TransparencyReachesBarFrameAndTexts) {
  make_source();
  show(scale);
  scale->transparency.set_value(0.4);
  run_update();
  EXPECT_NEAR(scale->bar_actor->GetProperty()->GetOpacity(), 0.6, 1e-9);
  EXPECT_NEAR(scale->frame_actor->GetProperty()->GetOpacity(), 0.6, 1e-9);
  EXPECT_NEAR(scale->title_mapper->GetTextProperty()->GetOpacity(), 0.6, 1e-9);
  for (auto& m : scale->label_mappers) EXPECT_NEAR(m->GetTextProperty()->GetOpacity(), 0.6, 1e-9);
}

TEST_F(ColourPipeline, ColourAloneRebuildsNoGeometryOrLabels) {
  make_source();
  show(scale);
  run_update();
  const uint64_t rebuilds = scale->label_rebuilds;
  const uint64_t geometry = scale->geometry_updates;
  const uint64_t texts = scale->label_text_updates;
  vtkTextMapper* first = scale->label_mappers[0];
  scale->colour.set_rgb(200, 10, 10);
  run_update();
  EXPECT_EQ(scale->label_rebuilds, rebuilds);
  EXPECT_EQ(scale->geometry_updates, geometry);
  EXPECT_EQ(scale->label_text_updates, texts);
  EXPECT_EQ(scale->label_mappers[0].GetPointer(), first);
  double rgb[3];
  scale->label_mappers[0]->GetTextProperty()->GetColor(rgb);
  EXPECT_GT(rgb[0], 0.7);

  scale->label_count.set_value(3);
  run_update();
  EXPECT_EQ(scale->label_rebuilds, rebuilds + 1);
  ASSERT_EQ(scale->label_actors.size(), 3u);
  EXPECT_EQ(labels(scale), "1 5 9 ");
}

TEST_F(ColourPipeline, LogarithmicLabelsWithStrengthTwo) {
  make_source();
  show(scale);
  scale->auto_range_check.set_value(false);
  run_update();
  source->data_min = 1;
  source->data_max = 100;
  scale->range_min.set_range(1, 100, 1, 100, false, true);
  scale->range_max.set_range(1, 100, 1, 100, false, false);
  scale->range_min.set_value(1);
  scale->range_max.set_value(100);
  scale->log_scale.set_value(true);
  scale->strength.set_value(2);
  scale->label_count.set_value(3);
  run_update();
  EXPECT_EQ(labels(scale), "1 10 100 ");
  EXPECT_EQ(source->log_decades, 2u);
  EXPECT_TRUE(source->log_scale);
}

TEST_F(ColourPipeline, HistogramDragSetsTheNearerEnd) {
  make_source();
  run_update();  // range 1..9 on values 0..10
  ASSERT_EQ(scale->histogram_first, 0);
  ASSERT_EQ(scale->histogram_last, 10);
  // Column 239 is value 7.99 (nearer the maximum 9); release at column 200.
  scale->histogram_press(239);
  EXPECT_EQ(scale->drag_target, RangeEnd::kMax);
  scale->histogram_motion(220);
  EXPECT_EQ(scale->histogram.at(220, 0)[2], 151);
  scale->histogram_release(200);
  EXPECT_EQ(scale->drag_target, RangeEnd::kNone);
  EXPECT_FALSE(scale->auto_range_check.get_value());
  EXPECT_DOUBLE_EQ(scale->range_max.get_value(), 6.689);  // 200 / 299 * 10 at 4 digits
  run_update();
  EXPECT_DOUBLE_EQ(source->range_max, 6.689);
  // The marker moved: columns around trunc(6.689 / 10 * 299) = 200.
  EXPECT_EQ(scale->histogram.at(200, 50)[2], 150);
  EXPECT_EQ(scale->histogram.at(200, 50)[0], 0);
  // Half-way between both ends drags the minimum.
  const double half = (1 + 6.689) / 2;
  scale->histogram_press(static_cast<int>(half / 10 * 299));
  EXPECT_EQ(scale->drag_target, RangeEnd::kMin);
}

TEST_F(ColourPipeline, SavedScaleLoadsBackMapRangeAndOptions) {
  testsupport::write_file_bytes(maps.file("Sea.lut"), "0 0 0 255\n255 0 255 255");
  make_source();
  scale->colour_map.select_by_name(wide("SEA"));
  scale->auto_range_check.set_value(false);
  scale->range_min.set_value(2.5);
  scale->range_max.set_value(7.5);
  scale->inverted.set_value(true);
  scale->vertical.set_value(false);
  scale->label_count.set_value(4);
  show(scale);
  run_update();
  EXPECT_EQ(source->colors.at(0, 2), 255);  // Sea handed to the source
  WString key;
  JsonValue record;
  ASSERT_TRUE(scale->save_record(key, record, WString()));
  EXPECT_EQ(narrow(key), "colorbar");
  WString lut;
  ASSERT_TRUE(get_json_member_text_from_start(record, wide("lutname"), lut));
  EXPECT_EQ(narrow(lut), "Sea");

  // A second source with its own scale takes the record.
  TestColourSource* first = source;
  make_source({5, 5, 6});
  ASSERT_NE(source, first);
  EXPECT_FALSE(scale->load_record(wide("other"), record, WString()));
  ASSERT_TRUE(scale->load_record(copy_wstring(key), record, WString()));
  EXPECT_TRUE(source->range_set);
  run_update();
  EXPECT_EQ(source->range_min, 2.5);
  EXPECT_EQ(source->range_max, 7.5);
  EXPECT_TRUE(source->inverted);
  EXPECT_FALSE(scale->vertical.get_value());
  EXPECT_TRUE(scale->visible_widget->get_value());
  EXPECT_EQ(scale->label_actors.size(), 4u);
  EXPECT_EQ(narrow(services.session.at(kColorMapList).entries[static_cast<uint64_t>(scale->colour_map.selected)].name), "Sea");
  EXPECT_EQ(source->colors.at(255, 1), 255);
}

// A reopened scene loads a scale before its source has read its data; the
// data's range arrives before the scale's first update. A range set wider
// than the data stays as saved, on a logarithmic scale too.
TEST_F(ColourPipeline, ARangeBeyondTheDataLoadsBackWhenTheDataArriveAfterIt) {
  make_source();
  scale->auto_range_check.set_value(false);
  scale->log_scale.set_value(true);
  scale->range_min.set_value(20);
  scale->range_max.set_value(300);
  run_update();
  WString key;
  JsonValue record;
  ASSERT_TRUE(scale->save_record(key, record, WString()));

  source = static_cast<TestColourSource*>(add(kTestSourceType, home));
  ASSERT_NE(source, nullptr);
  scale = ensure_color_scale(source);
  ASSERT_NE(scale, nullptr);
  ASSERT_TRUE(scale->load_record(copy_wstring(key), record, WString()));
  source->set_values({26.68, 100, 290.2});
  source->data_min = 26.68;
  source->data_max = 290.2;
  run_update();
  EXPECT_FALSE(scale->auto_range_check.get_value());
  EXPECT_TRUE(scale->log_scale.get_value());
  EXPECT_EQ(scale->range_min.get_value(), 20);
  EXPECT_EQ(scale->range_max.get_value(), 300);
  ASSERT_NE(scale->range_min.value_entry, nullptr);
  EXPECT_EQ(scale->range_min.value_entry->GetValue().ToStdString(), "20");
  EXPECT_EQ(scale->range_max.value_entry->GetValue().ToStdString(), "300");
  EXPECT_EQ(source->range_min, 20);
  EXPECT_EQ(source->range_max, 300);
}

}  // namespace

}  // namespace colour_scale_gui_test
