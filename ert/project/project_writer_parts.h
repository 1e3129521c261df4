#pragma once
// Pieces of the project file writer shared by its three files: the state of
// one write and the sections each file writes. Every writer returns false at
// the first failed write; the frame then takes its failure path.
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
};

DataPresence decide_data_presence(const QuadrupoleTable& quadrupoles) noexcept;
ModelPresence decide_model_presence(const MeshModel& mesh) noexcept;

// "! Data input/output format" and its keys (project_writer_data.cpp).
bool write_data_keys(ProjectWrite& w) noexcept;
// "#data_start" ... "#data_end"; rows naming an electrode the table does not
// hold (an electrode at infinity) are left out with one LOG warning.
bool write_data_block(ProjectWrite& w) noexcept;

// The seven settings sections, mesh settings to saving and plotting
// (project_writer_settings.cpp).
bool write_settings_sections(ProjectWrite& w) noexcept;

// The 21 mesh-settings key lines, dim_grid_x to adapt_grid_to_electrodes
// (also written by the sequence file writer).
bool write_mesh_setting_keys(ProjectLineWriter& out, const RunSettings& s) noexcept;
