#pragma once
// The built-in pictures of the filter windows: the four mode pictures
// (64 x 32: six bars, kept ones blue, removed ones grey) and the status
// pictures (16 x 16: hourglass, red cross, warning sign, transparent).
#include <wx/bitmap.h>

#include "code/ert/measurement_filters/filter_rules.h"

wxBitmap filter_mode_picture(int mode);
enum class StatusPicture { kWorking, kCross, kWarning, kEmpty };
wxBitmap filter_status_picture(StatusPicture which);
StatusPicture status_picture_of(RemovalStatus status);
