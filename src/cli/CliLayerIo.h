#pragma once
#include "cli/CliCommandReader.h"
#include "layer/Slice.h"

class CByteStream;

// Reading and writing layers in the CLI layer commands. The layer model knows
// nothing of the CLI format; these functions fill and write it.

// Layer kinds: the width of the commands a layer was read or is written in.
inline constexpr int CLI_KIND_LONG = 1;
inline constexpr int CLI_KIND_SHORT = 2;

// Reads the rest of a layer whose start code has just been read: the height,
// then polyline and hatch records up to the next layer start (pushed back) or
// another code (consumed), then builds the topology. Returns Nothing for a
// layer without records (no topology built), otherwise BuildTopology's
// result. zRead, when given, tells whether the height could be read at all.
[[nodiscard]] LayerRead ReadCliLayer(CSlice& layer, CCliCommandReader& reader, int startCode, float units, PromptState& prompt,
                 bool* zRead = nullptr);
// Reads the records of a layer from its first record, whose code has just
// been read, as ReadCliLayer does; sets the layer's counts; builds nothing.
void ReadCliLayerRecords(CSlice& layer, CCliCommandReader& reader, int firstCode, float units);
// One polyline or hatch record whose code has just been read. False when the
// record is damaged or holds a coordinate that is not a finite number; the
// record is then consumed and nothing is added.
bool ReadCliPolyline(CSlice& layer, CCliCommandReader& reader, int code, float units);
bool ReadCliHatches(CSlice& layer, CCliCommandReader& reader, int code, float units);

// Writes the layer start and every contour in the given kind; false, writing
// nothing, for a layer without contours or another kind. Units not above the
// geometric tolerance count as 1.
bool WriteCliLayer(const CSlice& layer, CByteStream& out, int kind, float units);
// Writes one contour; false, writing nothing, for a contour without points.
bool WriteCliPolyline(const CSliceLoop& loop, CByteStream& out, int kind, float units);
// Writes only a layer start at the given height (mm).
bool WriteCliLayerStart(CByteStream& out, int kind, float height, float units);
// Writes one hatch record with its id; false, writing nothing, for a record
// without vectors. The short form takes at most 0xFFFF vectors and a 16-bit
// id; a record beyond that goes in the long form.
bool WriteCliHatches(const CHatch& hatch, CByteStream& out, int kind, float units);
// Writes the layer start, every contour and every hatch record in the given
// kind; a layer without records is its layer start alone.
bool WriteCliLayerRecords(const CSlice& layer, CByteStream& out, int kind, float units);

// Copies the next layer of a file as it is stored: its start and each of
// its polyline and hatch records in the form read (text becomes the long
// form), with ids, directions and coordinates unchanged. Records outside a
// layer, damaged records and records with a coordinate that is no finite
// number are passed over. False when no layer start is left or a write failed.
bool CopyNextCliLayer(CCliCommandReader& reader, CByteStream& out);

// A file-unit value as the short form's unsigned 16-bit word: truncated
// towards zero and wrapped to 16 bits; NaN gives 0.
std::uint16_t ToCliWord(float fileUnits);
