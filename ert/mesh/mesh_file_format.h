#pragma once
// Layout of the mesh and model file family, shared by its writer and its
// readers. Three forms: a binary form (an 'E','R','T' container holding one
// 'V','W','R' container of five blocks, little-endian, 1-based positions
// relative to the enclosing container) and two text forms, version 1.0.0
// (every grid node, outer ring included, and eight corner numbers plus one
// value per element) and version 2.0.0 (inner nodes with their type, two
// values per element, the element order carrying the grid position).
#include <cstdint>
#include <string_view>

// ---- binary form ----

inline constexpr uint16_t kMeshOuterTag[3] = {69, 82, 84};  // 'E','R','T'
inline constexpr uint16_t kMeshInnerTag[3] = {86, 87, 82};  // 'V','W','R'
inline constexpr uint16_t kMeshContainerVersion = 1;
// The date fields of a container prefix (year, month, day, then four zeros).
inline constexpr uint16_t kMeshContainerDate[7] = {2001, 1, 1, 0, 0, 0, 0};

inline constexpr uint32_t kMeshPrefixBytes = 100;
inline constexpr uint32_t kMeshHeaderBytes = 200;
// Offset of the inner container's position and length in the outer header.
inline constexpr uint32_t kMeshInnerPointerOffset = 116;
// Offsets of the block pointers (position, length) in the inner header.
inline constexpr uint32_t kMeshNodePointerOffset = 100;
inline constexpr uint32_t kMeshElementPointerOffset = 108;
inline constexpr uint32_t kMeshValuePointerOffset = 116;
inline constexpr uint32_t kMeshElectrodePointerOffset = 124;
inline constexpr uint32_t kMeshElectrodeExtraPointerOffset = 132;

// Every block starts with a u32 flag (1) and a u32 count.
inline constexpr uint32_t kMeshBlockHeadBytes = 8;
// u32 node number, then x, y, z. Older files hold an 8-byte number (32 bytes).
inline constexpr uint32_t kMeshNodeRecordBytes = 28;
inline constexpr uint32_t kMeshWideNodeRecordBytes = 32;
inline constexpr uint32_t kMeshElementRecordBytes = 32;  // 8 x u32 corner numbers
inline constexpr uint32_t kMeshElectrodeRecordBytes = 32;  // u32 cable, u32 number, x, y, z
// Per electrode: i16 type code, a double terrain elevation, a u32 0.
inline constexpr uint32_t kMeshElectrodeExtraBytes = 14;

// The value columns of the value block, in file order; each name is written
// with a closing 0 byte, its length counting that byte.
inline constexpr std::string_view kMeshValueNames[4] = {"Resistivity", "Conductivity", "Chargeability", "Sensitivity"};
// Bytes of the value block before the values: flag, count, name count and
// the four length-prefixed names.
inline constexpr uint32_t kMeshValueHeadBytes = 79;
inline constexpr uint32_t kMeshValueRecordBytes = 32;

// ---- text forms ----

inline constexpr std::u16string_view kMeshTextVersion1 = u"1.0.0";
inline constexpr std::u16string_view kMeshTextVersion2 = u"2.0.0";
inline constexpr std::u16string_view kMeshNodeCaption = u"#         X          Y           Z       Flag";
inline constexpr std::u16string_view kMeshElectrodeCaption = u"# CABLE     #         X            Y           Z";
inline constexpr std::u16string_view kMeshQuadrupoleCaption =
    u"# id   cab A       A   cab B       B   cab M       M   cab N       N";

// Node types of version 2.0.0 (and of the output mesh).
inline constexpr int64_t kMeshNodeActive = 1;
inline constexpr int64_t kMeshNodeInactive = 2;

// The store's and the binary reader's refusal of a file whose counts or
// node numbers do not fit together.
inline constexpr std::u16string_view kMeshBadStructureText = u"Error: Bad parameter";
