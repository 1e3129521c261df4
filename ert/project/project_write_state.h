#pragma once
// The state of one project file write, shared by the writer's three files.
// Every writer returns false at the first failed write; the frame then takes
// its failure path.
#include "ert/mesh/output_mesh.h"
#include "ert/project/project_line_writer.h"
#include "ert/project/project_writer.h"

// Which optional data columns a quadrupole table fills, decided once per file.
struct DataPresence {
  bool v = false, ip = false, i = false;
  bool std_v = false, std_ip = false;
  bool calc_v = false, calc_ip = false;
  bool calc_std_v = false, calc_std_ip = false;
};

// Which model quantities the mesh holds (an element other than -1).
struct ModelPresence {
  bool resistivity = false, ip = false, sensitivity = false;
};

struct ProjectWrite {
  ProgressNode& progress;
  ProjectLineWriter& out;
  const ProjectFileRecords& records;
  bool legacy_v1;
  bool tight;
  DataPresence data;
  ModelPresence model;
  // The mesh as the file holds it, taken before the first line is written;
  // empty for the legacy layout, which has no mesh blocks.
  OutputMesh mesh{};
};

// True when the model block holds a value for every cell between the inner
// nodes; otherwise the reader would refuse the file, so neither the mesh
// blocks nor the node counts are written.
bool mesh_blocks_complete(const ProjectWrite& w) noexcept;

DataPresence decide_data_presence(const QuadrupoleTable& quadrupoles) noexcept;
ModelPresence decide_model_presence(const MeshModel& mesh) noexcept;
