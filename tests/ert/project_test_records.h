#pragma once
// The data-model records of one project, for the reader tests, with a
// helper that writes a file and runs a reader on it.
#include <string>

#include "core/alloc.h"

#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"
#include "tests/support/test_support.h"

// Every record that a project reader fills.
struct ProjectModel {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet surfaces;
  MeshModel mesh;
  SolverWorkRecord work;
  InversionWorkArrays inversion;
};

struct ProjectRecords : ProjectModel {
  using Reader = bool (*)(ProgressNode&, const WString&, RunSettings&, ElectrodeTable&, QuadrupoleTable&,
                          SurfaceSet&, MeshModel&, SolverWorkRecord&, InversionWorkArrays&) noexcept;

  // Writes bytes to a file called name in a fresh folder and reads it.
  bool read(Reader reader, const std::string& bytes, const std::string& name, ProgressNode& node) {
    const std::string path = dir.file(name);
    testsupport::write_file_bytes(path, bytes);
    last_path = path;
    return reader(node, wstring_from_narrow(path.c_str()), settings, electrodes, quadrupoles, surfaces, mesh, work,
                  inversion);
  }
  bool read(Reader reader, const std::string& bytes, const std::string& name = "project.data") {
    ProgressNode node;
    return read(reader, bytes, name, node);
  }

  testsupport::TempDir dir;
  std::string last_path;
};

// Reads the file at path once for every allocation that a successful read
// of it makes, with that allocation failing, and hands each result to
// check(k, loaded, records, node).
template <class Check>
void sweep_allocation_failures(ProjectRecords::Reader reader, const std::string& path, uint64_t allocations,
                               Check check) {
  const WString wpath = wstring_from_narrow(path.c_str());
  for (uint64_t k = 1; k <= allocations; ++k) {
    ProjectModel r;
    ProgressNode node;
    alloc_fail_nth(static_cast<int>(k));
    const bool loaded =
        reader(node, wpath, r.settings, r.electrodes, r.quadrupoles, r.surfaces, r.mesh, r.work, r.inversion);
    alloc_fail_nth(0);
    check(k, loaded, r, node);
  }
}
