/*
 * Maps each HomeText value to its catalogue message, looked up at the time of the call, so callers
 * need no catalogue header.
 */
#include "code/home/home_texts.h"

#include "code/i18n/catalogue_text.h"
#include "generated/i18n/catalog/4d_projects.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/further_error_messages.h"

WString home_text(HomeText which) {
  // Without a default label a compiler can warn about a new value that lacks its case; a value
  // outside the enum reaches the empty text below.
  switch (which) {
    case HomeText::kErrorMemory: return catalogue_text(msg_error_memory);
    case HomeText::kDataNotFound: return catalogue_text(msg_error_data_not_found);
    case HomeText::kCanNotLoadFile: return catalogue_text(msg_error_can_not_load_the_file);
    case HomeText::kElectrodesMismatch: return catalogue_text(msg_electrodes_mismatch);
    case HomeText::kQuadrupolesNotFound: return catalogue_text(msg_quadrupoles_not_found);
    case HomeText::kNoCalculatedMeasurements:
      return catalogue_text(msg_background_data_must_contain_calculated_measurements);
    case HomeText::kNoMesh: return catalogue_text(msg_background_data_must_contain_a_mesh);
  }
  return WString();
}
