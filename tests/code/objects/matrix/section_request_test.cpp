// A section request's orientation and the plane's name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "code/objects/matrix/section_request.h"

namespace section_request_test {

namespace {

std::u16string text(const WString& s) { return std::u16string(s.view()); }

// Each orientation is stored as given, but the name is rewritten just for 0, 1 and 2.
TEST(SectionRequest, OrientationNamesThePlaneAndLargerValuesKeepTheName) {
  struct Case {
    uint64_t orientation;
    std::u16string name;
  };
  const Case cases[] = {
      {0, u"Section XY"}, {1, u"Section ZX"}, {2, u"Section YZ"}, {3, u"kept"}, {6, u"kept"}, {7, u"kept"},
  };
  for (const Case& c : cases) {
    SectionRequest request;
    // The preset name tells a request whose name was left alone from one that was renamed, as 3, 6
    // and 7 must leave it.
    request.name = wstring_from_utf16(u"kept");
    set_section_request_orientation(request, c.orientation);
    EXPECT_EQ(request.orientation, c.orientation);
    EXPECT_EQ(text(request.name), c.name) << c.orientation;
  }
}

}  // namespace

}  // namespace section_request_test
