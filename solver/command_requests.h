#pragma once
// The records that GENERATESEQUENCE, GENERATESENSITIVITY, IMPORT and EXPORT
// fill from their JSON parameter files. Keys are read in a fixed order; the
// first required key that is missing or unusable ends the reading with false
// (no message of its own; refused values print theirs, see parameter_file.h).
#include "core/json.h"
#include "ert/exchange/import_export_request.h"
#include "ert/sequence/sequence_parameters.h"
#include "solver/sensitivity_options.h"

// Every key required; the first one missing is named in an ERR line.
// "CreateReciprocals" (a boolean) gives the mode 1 or 0.
bool read_sequence_parameters(JsonValue& document, SequenceParameters& p) noexcept;
// "Sensitivity_Quad_ID" and "Sensitivity_Abs" required; the other three keep
// their defaults when missing or unusable.
bool read_sensitivity_options(JsonValue& document, SensitivityOptions& o) noexcept;
// Every key required; the reader selection is 0.
bool read_import_request(JsonValue& document, ImportRequest& r) noexcept;
bool read_export_request(JsonValue& document, ExportRequest& r) noexcept;
