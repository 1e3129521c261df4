#pragma once
// The tool bases by family: each names the kind of root its tools work on
// and adds nothing to wxGlobEditTool. A tool derives from the base of its
// family so that its class shows which root it expects.
//
//   wxErtEditTool_          ERT project root (dv_GUIPanel_ErtRoot)
//   wxPointCloudEditTool    point-cloud node (dvp_PointCloud)
//   wxErtEditToolG          injection-job node (dv_GUIPanel_Pradel)
//   wxErtEditToolDPM        penetrometer node (dv_GUIPanel_DPM)
//   wxErtEditToolInj        injection node (dv_GUIPanel_Inj)
//   wxErtEditToolCoreSample core-sample node (dv_GUIPanel_CoreSample)
//
// Tools of the Home node and of the Graphic Objects folder derive from
// wxGlobEditTool directly.
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"

class wxErtEditTool_ : public wxGlobEditTool {
 public:
  using wxGlobEditTool::wxGlobEditTool;
};

class wxPointCloudEditTool : public wxGlobEditTool {
 public:
  using wxGlobEditTool::wxGlobEditTool;
};

class wxErtEditToolG : public wxGlobEditTool {
 public:
  using wxGlobEditTool::wxGlobEditTool;
};

class wxErtEditToolDPM : public wxGlobEditTool {
 public:
  using wxGlobEditTool::wxGlobEditTool;
};

class wxErtEditToolInj : public wxGlobEditTool {
 public:
  using wxGlobEditTool::wxGlobEditTool;
};

class wxErtEditToolCoreSample : public wxGlobEditTool {
 public:
  using wxGlobEditTool::wxGlobEditTool;
};
