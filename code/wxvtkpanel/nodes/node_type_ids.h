#pragma once
// The number of each node type, written once: a part's register function
// adds its node class under the number, the creator tables
// (node_creators.h) list the numbers they create and the type table
// (node_types.h) has a row per number. They stand here, below every part,
// because a part's tables also name types of parts above it (the project
// roots' Grid names the seismic and ERT roots, Insert Object the injection
// and the penetrometer test). Toolkit-free, no includes. 24 is a hole.

inline constexpr int kRootNodeType = 0;  // the scene root
inline constexpr int kHomeNodeType = kRootNodeType;  // its class, the Home node
inline constexpr int kCameraNodeType = 1;
inline constexpr int kOrientationNodeType = 2;
inline constexpr int kAxesNodeType = 3;
inline constexpr int kGlobalNodeType = 4;  // the framework's own
inline constexpr int kGridNodeType = 5;

// Point sets and their views.
inline constexpr int kPoint2DNodeType = 6;
inline constexpr int kPoint3DNodeType = 7;
inline constexpr int kPointViewNodeType = 8;
inline constexpr int kLineViewNodeType = 9;
inline constexpr int kSurfaceViewNodeType = 10;
inline constexpr int kSphereViewNodeType = 11;
inline constexpr int kPointCloudNodeType = 12;

// Matrices and their views.
inline constexpr int kMatrix2DNodeType = 13;
inline constexpr int kMatrix2DViewNodeType = 14;
inline constexpr int kMatrix2DContourNodeType = 15;
inline constexpr int kMatrix3DNodeType = 16;
inline constexpr int kDelimiterNodeType = 17;
inline constexpr int kVolumeNodeType = 18;
inline constexpr int kSectionNodeType = 19;
inline constexpr int kFenceSectionNodeType = 20;
inline constexpr int kSectionMatrixNodeType = 21;
inline constexpr int kSectionContourNodeType = 22;
inline constexpr int kIsosurfacesNodeType = 23;

// Pictures, drawings and shapes.
inline constexpr int kAutoMapImageNodeType = 25;
inline constexpr int kPictureNodeType = 26;
inline constexpr int kMapPictureNodeType = 27;
inline constexpr int kDrapedPictureNodeType = 28;
inline constexpr int kDrapedMapPictureNodeType = 29;
inline constexpr int kDxfDrawingNodeType = 30;
inline constexpr int kLabelNodeType = 31;
inline constexpr int kPlaneNodeType = 32;
inline constexpr int kCubeNodeType = 33;
inline constexpr int kSphereNodeType = 34;
inline constexpr int kCylinderNodeType = 35;
inline constexpr int kConeNodeType = 36;
inline constexpr int kPyramidNodeType = 37;
inline constexpr int kGraphicObjectsNodeType = 38;
inline constexpr int kColourScaleNodeType = 39;

// The project roots.
inline constexpr int kSeismicRootNodeType = 40;
inline constexpr int kSeismicDataRootNodeType = 41;  // the second seismic root
inline constexpr int kErtRootNodeType = 42;

// The seismic project.
inline constexpr int kSeismicReceiversNodeType = 43;
inline constexpr int kSeismicSourcesNodeType = 44;
inline constexpr int kSeismogramListNodeType = 45;
inline constexpr int kSeismogramPlotNodeType = 46;
inline constexpr int kArrivalTimeNodeType = 47;
inline constexpr int kArrivalTimePickedNodeType = 48;
inline constexpr int kArrivalTimeCalculatedNodeType = 49;

// Topography and its layers.
inline constexpr int kTopographyNodeType = 50;
inline constexpr int kTerrainLayerNodeType = 51;
inline constexpr int kLayerNodeType = 52;
inline constexpr int kLayerPointNodeType = 53;
inline constexpr int kLayerSurfaceNodeType = 54;

// The seismic mesh and models: Vs and Vp, then the seven of "Show Modulus"
// (Density, G, K, v, L, E, M), consecutive from Vs.
inline constexpr int kSeismicMeshModelNodeType = 55;
inline constexpr int kSeismicMeshConfigNodeType = 56;
inline constexpr int kSeismicModelConfigNodeType = 57;
inline constexpr int kSeismicMeshNodeType = 58;
inline constexpr int kSeismicModelVsNodeType = 59;
inline constexpr int kSeismicModelVpNodeType = 60;
inline constexpr int kSeismicModelDensityNodeType = 61;
inline constexpr int kSeismicModelShearModulusNodeType = 62;
inline constexpr int kSeismicModelBulkModulusNodeType = 63;
inline constexpr int kSeismicModelPoissonRatioNodeType = 64;
inline constexpr int kSeismicModelLameNodeType = 65;
inline constexpr int kSeismicModelYoungModulusNodeType = 66;
inline constexpr int kSeismicModelPWaveModulusNodeType = 67;
inline constexpr int kSeismicForwardConfigNodeType = 68;
inline constexpr int kSeismicInverseConfigNodeType = 69;
inline constexpr int kSeismicPrivateConfigNodeType = 70;
inline constexpr int kTwoStationNodeType = 71;
inline constexpr int kSeismicDataReceiversNodeType = 72;
inline constexpr int kSeismicDataSourcesNodeType = 73;

// The ERT project.
inline constexpr int kElectrodeNodeType = 74;
inline constexpr int kQuadrupoleNodeType = 75;
inline constexpr int kErtTopographyNodeType = 76;
inline constexpr int kMeshModelNodeType = 77;
inline constexpr int kMeshNodeType = 78;
inline constexpr int kErtModelNodeType = 79;

// Injection jobs.
inline constexpr int kPradelNodeType = 80;
inline constexpr int kInjectionNodeType = 81;
inline constexpr int kPenetrometerNodeType = 82;
inline constexpr int kCoreSampleNodeType = 83;
