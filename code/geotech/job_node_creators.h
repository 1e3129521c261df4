#pragma once
// What the injection job's tool creates (node_creators.h): "Next" builds the
// intermediate ERT model under the job, with a new Graphic Objects holding
// the injection and the penetrometer test. register_injection_job_nodes adds
// this table to the node types, and the job's code takes its types from it.
#include "code/wxvtkpanel/node_creators.h"

inline constexpr int kJobNodeParent[] = {80};
inline constexpr int kNextStageTypes[] = {38, 42};  // Graphic Objects, ERT project
inline constexpr int kNextStageObjectsParent[] = {38};
inline constexpr int kNextStageObjectTypes[] = {81, 82};  // injection, penetrometer test
// What a saved job's records make under it: ERT project, Graphic Objects.
inline constexpr int kJobRecordTypes[] = {42, 38};

inline constexpr NodeCreator kJobNodeCreators[] = {
    {NodeCreatorKind::kToolWindow, kJobNodeParent, "job tool: Next", kNextStageTypes},
    {NodeCreatorKind::kToolWindow, kNextStageObjectsParent, "job tool: Next", kNextStageObjectTypes},
    {NodeCreatorKind::kSceneRecord, kJobNodeParent, "job's scene records", kJobRecordTypes},
};
