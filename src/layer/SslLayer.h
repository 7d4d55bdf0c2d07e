#pragma once
#include "layer/Slice.h"
#include "layer/SslTokenReader.h"

class CByteStream;

// SSL lengths are inches; in memory everything is millimetres.
inline constexpr float SSL_INCH = 25.4f;

// The text of one SSL layer. Both readers are entered just after the layer's
// "Z" and consume the "Z" of the next layer (or "END") as the end of their own.

// What reading one layer's text gave; the numbers are the reader's codes.
enum class SslLayerRead : int {
    Stopped = -1,          // the user chose to stop at a topology question
    ReadAfterError = 0,    // read; the user chose to go on after a topology error in this pass
    Read = 1,              // read, another layer follows
    ReadLast = 2,          // read, it was the last
    NoContour = 3,         // no usable contour
    NoContourAtEnd = 4,    // no usable contour, and the text ended
};

// Reads the layer into slice (height, thickness, contours of three points or
// more) and builds its topology with the pass's prompt state. The end of the
// text ends the layer as "END" does.
[[nodiscard]] SslLayerRead ReadSslLayer(CSlice& slice, CSslTokenReader& text, PromptState& prompt);

// The verdict on one layer's text; the numbers are the checker's codes.
enum class SslLayerCheck : int {
    Sound = 1,
    SoundAtEnd = 2,            // "END" reached
    EmptyContours = 3,         // usable, with empty contours
    EmptyContoursAtEnd = 4,
    NoContour = 5,             // no usable contour
    NoContourAtEnd = 6,
    NegativeHeight = 7,
    NegativeThickness = 8,
    Unreadable = 9,            // unreadable text, a negative coordinate, a contour of
                               // fewer than three points or an early end
};

// Checks the layer text, telling the user about every problem it meets.
// Nothing read is stored in slice.
[[nodiscard]] SslLayerCheck VerifySslLayer(CSlice& slice, CSslTokenReader& text);

// Appends "\nZ <height> <thickness>" and the contours in inches; false
// without a stream.
bool WriteSslLayer(const CSlice& slice, CByteStream* stream);
// Each point on its own line, then a line "C"; false, writing nothing, for a
// contour without points.
bool WriteSslContour(const CSliceLoop& loop, CByteStream& stream);
