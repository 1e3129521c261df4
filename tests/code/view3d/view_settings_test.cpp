// The picker's labels and the values that apply.
#include <gtest/gtest.h>

#include <limits>

#include "code/i18n/message_catalog.h"
#include "code/view3d/view_settings.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"

namespace view_settings_test {

namespace {

// A label is matched exactly, letter case included, against the texts of the current language; its
// mode is returned, or -1 for no match.
TEST(ViewSettings, PickerLabelsAndTheValuesThatApply) {
  current_language = 0;
  EXPECT_EQ(picker_mode_from_label(u"XY Plane"), 0);
  EXPECT_EQ(picker_mode_from_label(u"Objects"), 3);
  EXPECT_EQ(picker_mode_from_label(u"objects"), -1);
  EXPECT_EQ(picker_mode_from_label(u""), -1);
  current_language = 1;
  EXPECT_EQ(picker_mode_from_label(tr(msg_zx_plane)), 2);
  EXPECT_EQ(picker_mode_from_label(u"ZX Plane"), -1);
  // The language is shared by the whole process, so it is set back for tests that run later.
  current_language = 0;
  struct Case {
    int mode;
    double step;
    bool applies;
  } cases[] = {{0, 0, true},   {3, 0.5, true}, {4, 0.5, false}, {-1, 0.5, false},
               {2, -0.1, false}, {1, std::numeric_limits<double>::quiet_NaN(), false}};
  // A step of zero applies, but a negative one or NaN does not, whatever the mode.
  for (const auto& c : cases) EXPECT_EQ(picker_values_apply(c.mode, c.step), c.applies) << c.mode << " " << c.step;
  EXPECT_EQ(ViewSettings().pick_step, 0.1);
}

}  // namespace

}  // namespace view_settings_test
