#pragma once
// The small pictures of the mesh step's pages, drawn at start: the 16 × 16
// status icons, the "Correct" wand and the 64 × 32 line drawings of the
// mesh kinds and the check boxes.
#include <wx/bitmap.h>

#include "code/ert/mesh_settings/mesh_page_checks.h"

wxBitmap status_icon(StatusIcon icon);
wxBitmap magic_wand_icon();
wxBitmap mesh_kind_picture(MeshKind kind);
// The pairs (checked, unchecked) of the three illustrated check boxes.
enum class CheckPicture { electrodes_in_topography, surface_elevation, adapt_grid };
wxBitmap check_picture(CheckPicture which, bool checked);
