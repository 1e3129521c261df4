#pragma once
// Type tags: fixed names of node and tool kinds. A panel carries the tags of
// every class in its derivation chain that adds one, base first, and code
// finds related nodes by tag (its project root above it, its table windows
// below it) instead of keeping pointers. Compared exactly, with case.

// Carried by the Home node (dv_GUIPanel_Root).
inline constexpr char16_t tag_dv_GUIPanel_HomeRoot[] = u"dv_GUIPanel_HomeRoot";
inline constexpr char16_t tag_dv_GUIPanel_Globals[] = u"dv_GUIPanel_Globals";
// Carried by dv_GUIPanel_RootTemplate, hence by every project root.
inline constexpr char16_t tag_dv_GUIPanel_RootCommon[] = u"dv_GUIPanel_RootCommon";
inline constexpr char16_t tag_dv_GUIPanel_ErtRoot[] = u"dv_GUIPanel_ErtRoot";
inline constexpr char16_t tag_dv_GUIPanel_ER_Elec[] = u"dv_GUIPanel_ER_Elec";
inline constexpr char16_t tag_dv_GUIPanel_ER_Quad[] = u"dv_GUIPanel_ER_Quad";
inline constexpr char16_t tag_dv_GUIPanel_ER_MeshModel[] = u"dv_GUIPanel_ER_MeshModel";
inline constexpr char16_t tag_dv_GUIPanel_ER_Model[] = u"dv_GUIPanel_ER_Model";
inline constexpr char16_t tag_dv_GUIPanel_SR_TopoLayer[] = u"dv_GUIPanel_SR_TopoLayer";
inline constexpr char16_t tag_dv_GUIPanel_Data[] = u"dv_GUIPanel_Data";
inline constexpr char16_t tag_dvp_PointCloud[] = u"dvp_PointCloud";
inline constexpr char16_t tag_dv_GUIPanel_ColorBar[] = u"dv_GUIPanel_ColorBar";
inline constexpr char16_t tag_dv_GUIPanel_Matrix3D_Delimiter[] = u"dv_GUIPanel_Matrix3D_Delimiter";
// A fence section carries the section tag and then its own.
inline constexpr char16_t tag_dvp_Matrix3D_Section[] = u"dvp_Matrix3D_Section";
inline constexpr char16_t tag_dvp_Matrix3D_CurvSect[] = u"dvp_Matrix3D_CurvSect";
// Every image node; the textures add their own tag after it.
inline constexpr char16_t tag_dvp_Image_Base[] = u"dvp_Image_Base";
inline constexpr char16_t tag_dvp_ImageTex[] = u"dvp_ImageTex";
inline constexpr char16_t tag_dvp_GMapImageTex[] = u"dvp_GMapImageTex";
inline constexpr char16_t tag_wxErtET_ElecTable[] = u"wxErtET_ElecTable";
inline constexpr char16_t tag_wxErtET_ElecEdit[] = u"wxErtET_ElecEdit";
inline constexpr char16_t tag_wxErtET_QuadTable[] = u"wxErtET_QuadTable";
inline constexpr char16_t tag_wxErtET_QuadHist[] = u"wxErtET_QuadHist";
inline constexpr char16_t tag_wxErtET_QuadScatter[] = u"wxErtET_QuadScatter";
inline constexpr char16_t tag_dv_GUIPanel_Pradel[] = u"dv_GUIPanel_Pradel";
inline constexpr char16_t tag_dv_GUIPanel_Inj[] = u"dv_GUIPanel_Inj";
inline constexpr char16_t tag_dv_GUIPanel_DPM[] = u"dv_GUIPanel_DPM";
inline constexpr char16_t tag_dv_GUIPanel_CoreSample[] = u"dv_GUIPanel_CoreSample";
