#pragma once
// read_dxf: an ASCII DXF drawing as coloured pieces. Of the file it takes
// the LAYER table (names and colour numbers), the block definitions (INSERT
// resolved one level deep) and the entities POINT, LINE, LWPOLYLINE, CIRCLE,
// ARC, ELLIPSE, HATCH, TEXT, MTEXT and INSERT; everything else is skipped.
// Codes and values are upper-cased and trimmed before use, so texts come
// out upper-cased. A group whose number does not parse is ignored.
//
// Pieces are appended when an entity completes (the next entity of its
// kind, the end of its block, the end of the read), so the list is grouped
// by kind rather than in file order.
#include "code/objects/dxf/dxf_piece.h"
#include "core/wstring.h"

struct ProgressNode;

// Appends the drawing's pieces after those pieces already holds. true when
// the file was read as text, whatever it held (a file that is not DXF gives
// no piece); false, with nothing appended, when it cannot be read.
// The file is read line by line: only the pieces grow with it.
bool read_dxf(const WString& path, DxfPieceList& pieces) noexcept;

// The same reporting into progress (its steps are the file's bytes); false,
// nothing appended, once progress is aborted.
bool read_dxf(ProgressNode& progress, const WString& path, DxfPieceList& pieces) noexcept;

// The same for lines already in memory (the file's lines, CRs removed).
bool read_dxf_lines(WStringArray lines, DxfPieceList& pieces) noexcept;
