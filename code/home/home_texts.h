#pragma once
// The catalogue texts the toolkit-free Home code reports, in the current
// language. Kept apart: the catalogue's names and the shared library's
// message table cannot meet in one file.
#include "core/wstring.h"

enum class HomeText {
  kErrorMemory,
  kDataNotFound,
  kCanNotLoadFile,  // a path follows
  kElectrodesMismatch,
  kQuadrupolesNotFound,
  kNoCalculatedMeasurements,
  kNoMesh,
};

WString home_text(HomeText which);
