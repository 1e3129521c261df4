/*
 * Provides one shared instance, constructed on the first call.
 */
#include "code/ert/measurements/measurement_view_openers.h"

MeasurementViewOpeners& measurement_view_openers() {
  static MeasurementViewOpeners openers;
  return openers;
}
