/*
 * Stores a section's orientation and, for the three plane values, builds its name from the message
 * catalogue.
 */
#include "code/objects/matrix/section_request.h"

#include "code/i18n/message_catalog.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"

void set_section_request_orientation(SectionRequest& request, uint64_t orientation) noexcept {
  static constexpr const char16_t* kPlaneSuffixes[3] = {u" XY", u" ZX", u" YZ"};
  request.orientation = orientation;
  // The orientation indexes the three suffixes, so larger values must leave here.
  if (orientation >= 3) return;
  WString name = wstring_from_utf16(tr(msg_section));
  name.append(wstring_from_utf16(kPlaneSuffixes[orientation]));
  request.name = std::move(name);
}
