#pragma once
// What the injection job's tool creates (node_creators.h): "Next" builds the
// intermediate ERT model under the job, with a new Graphic Objects holding
// the injection and the penetrometer test. register_injection_job_nodes adds
// this table to the node types, and the job's code takes its types from it.
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

inline constexpr int kJobNodeParent[] = {kPradelNodeType};
// "Next" makes each by its name: the folder, then the model's ERT project.
inline constexpr int kNextStageObjectsType = kGraphicObjectsNodeType;
inline constexpr int kNextStageErtProjectType = kErtRootNodeType;
inline constexpr int kNextStageTypes[] = {kNextStageObjectsType, kNextStageErtProjectType};
inline constexpr int kNextStageObjectsParent[] = {kGraphicObjectsNodeType};
inline constexpr int kNextStageObjectTypes[] = {kInjectionNodeType, kPenetrometerNodeType};
// What a saved job's records make under it.
inline constexpr NodeRecord kJobRecords[] = {{scene_key_ertdata, kErtRootNodeType},
                                             {scene_key_graphicdata, kGraphicObjectsNodeType},
                                             {scene_key_global, kGlobalNodeType}};
inline constexpr auto kJobRecordTypes = created_types<kJobRecords>();

inline constexpr NodeCreator kJobNodeCreators[] = {
    {NodeCreatorKind::kToolWindow, kJobNodeParent, "job tool: Next", kNextStageTypes},
    {NodeCreatorKind::kToolWindow, kNextStageObjectsParent, "job tool: Next", kNextStageObjectTypes},
    {NodeCreatorKind::kSceneRecord, kJobNodeParent, "job's scene records", kJobRecordTypes},
};
