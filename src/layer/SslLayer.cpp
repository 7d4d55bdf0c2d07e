/*
 * Reads, checks and writes one layer of SSL slice text, converting between inches in the text and
 * millimetres in CSlice. ReadSslLayer and VerifySslLayer both take tokens from a CSslTokenReader
 * placed just after a layer's "Z". The reader collects contours through ReadSslContour, keeps
 * those of three points or more and then builds the slice's topology. The checker walks the same
 * grammar through VerifySslContour, keeps nothing and shows a message for most problems it finds.
 * The writers put the layer back as text in the same grammar, each number with six decimals.
 */
#include "layer/SslLayer.h"

#include "io/ByteStream.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <charconv>
#include <memory>

namespace {
// How ReadSslContour's contour ended; ReadSslLayer goes on to another contour only after C, while
// Z, END or the end of the text end the layer.
enum ContourEnd { ENDED_BY_C = 1, ENDED_BY_Z = 2, ENDED_BY_END = 3 };

// Shows a text of the table by its key, with an information icon and an OK button, captioned by
// table text 5002; every check message in this file goes through it.
void ShowLayerMessage(const char* key)
{
    ShowTextMessage(key, Tr(5002), MsgIcon::Information, MsgButtons::Ok);
}

// Reads points until a contour ends. The end of the text ends it as "END"
// does. A token that is no number, or a too long one, is no point and is
// skipped; an x without a readable y makes no point either.
int ReadSslContour(CSliceLoop& loop, CSslTokenReader& text)
{
    for (;;) {
        std::string_view word;
        const CSslTokenReader::Token t = text.Next(word);
        if (t == CSslTokenReader::Token::End)
            return ENDED_BY_END;
        if (t == CSslTokenReader::Token::TooLong)
            continue;
        if (word == "C")
            return ENDED_BY_C;
        if (word == "Z")
            return ENDED_BY_Z;
        if (word == "END")
            return ENDED_BY_END;
        float x = 0.0f, y = 0.0f;
        // When x parses but y does not, NextNumber leaves that token unread, so a keyword there
        // still ends the contour on the next pass, and the lone x is dropped.
        if (!ParseSslNumber(word, x) || !text.NextNumber(y))
            continue;
        // Inches become millimetres, e.g. (1, 0.5) becomes (25.4, 12.7); m_nPointCount is kept
        // equal to the vector size after every point.
        loop.m_points.emplace_back(x * SSL_INCH, y * SSL_INCH);
        loop.m_nPointCount = static_cast<std::int32_t>(loop.m_points.size());
    }
}

// Keeps a contour of three points or more, drops a shorter one.
void KeepIfUsable(CSlice& slice, std::unique_ptr<CSliceLoop> loop)
{
    if (loop->m_points.size() >= 3)
        slice.m_loops.push_back(std::move(loop));
}

// Checks the rest of a contour of which n points are already read:
// 1 / 2 / 3 closed by "C" / "Z" / "END" with three points or more,
// 4 / 5 / 6 an empty contour closed by them, 7 a negative coordinate,
// 8 fewer than three points, 9 unreadable or the end of the text.
int VerifySslContour(CSslTokenReader& text, int n)
{
    for (;;) {
        std::string_view word;
        if (text.Next(word) != CSslTokenReader::Token::Word)
            return 9;
        int closing = 0;
        if (word == "C")
            closing = 1;
        else if (word == "Z")
            closing = 2;
        else if (word == "END")
            closing = 3;
        if (closing != 0) {
            if (n == 0) {
                ShowLayerMessage("SslEmptyContour");
                // Only reached when n is 0: C, Z and END give 4, 5 and 6.
                return closing + 3;
            }
            if (n < 3) {
                ShowLayerMessage("SslFewNodes");
                return 8;
            }
            return closing;
        }
        float x = 0.0f, y = 0.0f;
        if (!ParseSslNumber(word, x))
            return 9;
        // The sign survives the scaling, so any negative coordinate stops the check with 7; x is
        // tested before y is read.
        if (x * SSL_INCH < 0.0f) {
            ShowLayerMessage("SslNegativeCoordinate");
            return 7;
        }
        if (!text.NextNumber(y))
            return 9;
        if (y * SSL_INCH < 0.0f) {
            ShowLayerMessage("SslNegativeCoordinate");
            return 7;
        }
        ++n;
    }
}

// The layer's verdict at its end: "Z" (another layer follows) or "END".
SslLayerCheck LayerEnd(bool atEnd, int good, int bad, bool tellEmpty)
{
    // At least one good contour makes the layer usable even with empty ones; tellEmpty only
    // matters when good is 0.
    if (good > 0) {
        if (bad > 0)
            return atEnd ? SslLayerCheck::EmptyContoursAtEnd : SslLayerCheck::EmptyContours;
        return atEnd ? SslLayerCheck::SoundAtEnd : SslLayerCheck::Sound;
    }
    if (tellEmpty)
        ShowLayerMessage("SslEmptySlice");
    return atEnd ? SslLayerCheck::NoContourAtEnd : SslLayerCheck::NoContour;
}

void AppendText(CByteStream& stream, std::string_view text)
{
    stream.Write(text.data(), text.size());
}

// "%f" of a value, the same in every locale.
void AppendFixed(CByteStream& stream, float value)
{
    char buf[64];
    // Six digits after the point in fixed form, as "%f" prints, e.g. 0.1f gives "0.100000";
    // to_chars ignores the locale, so the mark is always a point. On a conversion error nothing is
    // written.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    if (r.ec == std::errc())
        stream.Write(buf, static_cast<std::size_t>(r.ptr - buf));
}
} // namespace

SslLayerRead ReadSslLayer(CSlice& slice, CSslTokenReader& text, PromptState& prompt)
{
    // A missing height or thickness leaves the slice's earlier value, and the token stays for the
    // contour reader.
    float height = 0.0f, thickness = 0.0f;
    if (text.NextNumber(height))
        slice.m_fHeight = height * SSL_INCH;
    if (text.NextNumber(thickness))
        slice.m_fThickness = thickness * SSL_INCH;

    bool atEnd = false;
    bool layerEnded = false;
    {
        auto loop = std::make_unique<CSliceLoop>();
        const int end = ReadSslContour(*loop, text);
        // A first contour closed by C is passed on and kept or dropped by size; one that ends the
        // layer with fewer than three points means no contour, and the return comes before the
        // loop count and topology are set.
        if (end != ENDED_BY_C && loop->m_points.size() < 3)
            return end == ENDED_BY_END ? SslLayerRead::NoContourAtEnd : SslLayerRead::NoContour;
        KeepIfUsable(slice, std::move(loop));
        atEnd = end == ENDED_BY_END;
        layerEnded = end != ENDED_BY_C;
    }
    while (!layerEnded) {
        std::string_view word;
        const CSslTokenReader::Token t = text.Next(word);
        if (t == CSslTokenReader::Token::End) {
            atEnd = true;
            break;
        }
        // A C with no point before it closes an empty contour and is skipped, as is a too long
        // token.
        if (t == CSslTokenReader::Token::TooLong || word == "C")
            continue;
        if (word == "Z")
            break;
        if (word == "END") {
            atEnd = true;
            break;
        }
        // The first point is read here so that Z or END is seen before a contour starts; it goes
        // back to the front once ReadSslContour has read the rest. E.g. "1 2 3 4 5 6 C" gives
        // (1,2) here, (3,4) and (5,6) there, and a kept contour (25.4, 50.8), (76.2, 101.6), (127,
        // 152.4).
        float x = 0.0f, y = 0.0f;
        if (!ParseSslNumber(word, x) || !text.NextNumber(y))
            continue;
        auto loop = std::make_unique<CSliceLoop>();
        const int end = ReadSslContour(*loop, text);
        loop->m_points.insert(loop->m_points.begin(), C2DPoint(x * SSL_INCH, y * SSL_INCH));
        loop->m_nPointCount = static_cast<std::int32_t>(loop->m_points.size());
        KeepIfUsable(slice, std::move(loop));
        if (end == ENDED_BY_END)
            atEnd = true;
        layerEnded = end != ENDED_BY_C;
    }

    // m_nLoopCount mirrors m_loops before the topology is built.
    slice.m_nLoopCount = static_cast<std::int32_t>(slice.m_loops.size());
    if (slice.m_loops.empty())
        return atEnd ? SslLayerRead::NoContourAtEnd : SslLayerRead::NoContour;
    // BuildTopology may ask the user through prompt; its Stopped and ReadAfterError win over the
    // end-of-text information.
    const LayerRead topology = slice.BuildTopology(prompt);
    if (topology == LayerRead::Stopped)
        return SslLayerRead::Stopped;
    if (topology == LayerRead::ReadAfterError)
        return SslLayerRead::ReadAfterError;
    return atEnd ? SslLayerRead::ReadLast : SslLayerRead::Read;
}

SslLayerCheck VerifySslLayer(CSlice& slice, CSslTokenReader& text)
{
    (void)slice;   // nothing read is kept
    float height = 0.0f, thickness = 0.0f;
    // Unlike the reader, the checker requires both height and thickness and refuses negative ones.
    if (!text.NextNumber(height))
        return SslLayerCheck::Unreadable;
    if (height * SSL_INCH < 0.0f) {
        ShowLayerMessage("SslNegativeHeight");
        return SslLayerCheck::NegativeHeight;
    }
    if (!text.NextNumber(thickness))
        return SslLayerCheck::Unreadable;
    if (thickness * SSL_INCH < 0.0f) {
        ShowLayerMessage("SslNegativeThickness");
        return SslLayerCheck::NegativeThickness;
    }

    int good = 0, bad = 0;
    // Z or END right after a good first contour returns Sound or SoundAtEnd at once, and after an
    // empty one means no contour; codes 7, 8 and 9 all become Unreadable, 7 and 8 after their
    // messages.
    switch (VerifySslContour(text, 0)) {
    case 1:
        ++good;
        break;
    case 2:
        return SslLayerCheck::Sound;
    case 3:
        return SslLayerCheck::SoundAtEnd;
    case 4:
        ++bad;
        break;
    case 5:
        ShowLayerMessage("SslEmptySlice");
        return SslLayerCheck::NoContour;
    case 6:
        ShowLayerMessage("SslEmptySlice");
        return SslLayerCheck::NoContourAtEnd;
    default:
        return SslLayerCheck::Unreadable;
    }
    for (;;) {
        std::string_view word;
        if (text.Next(word) != CSslTokenReader::Token::Word)
            return SslLayerCheck::Unreadable;
        // A lone C is an empty contour: counted as bad, reported, and the check goes on.
        if (word == "C") {
            ++bad;
            ShowLayerMessage("SslEmptyContourData");
            continue;
        }
        if (word == "Z")
            return LayerEnd(false, good, bad, true);
        if (word == "END")
            return LayerEnd(true, good, bad, true);
        float x = 0.0f, y = 0.0f;
        // The first point of a further contour is tested here, where a negative coordinate gives
        // Unreadable without a message; VerifySslContour then checks the rest with n of 1.
        if (!ParseSslNumber(word, x) || x * SSL_INCH < 0.0f)
            return SslLayerCheck::Unreadable;
        if (!text.NextNumber(y) || y * SSL_INCH < 0.0f)
            return SslLayerCheck::Unreadable;
        switch (VerifySslContour(text, 1)) {
        case 1:
            ++good;
            break;
        case 2:
            ++good;
            return LayerEnd(false, good, bad, false);
        case 3:
            ++good;
            return LayerEnd(true, good, bad, false);
        case 4:
            ++bad;
            break;
        case 5:
            ++bad;
            return LayerEnd(false, good, bad, false);
        case 6:
            ++bad;
            return LayerEnd(true, good, bad, false);
        default:
            return SslLayerCheck::Unreadable;
        }
    }
}

bool WriteSslContour(const CSliceLoop& loop, CByteStream& stream)
{
    // An empty contour writes nothing and returns false; WriteSslLayer ignores that result.
    if (loop.m_points.empty())
        return false;
    for (const C2DPoint& p : loop.m_points) {
        AppendText(stream, "\n");
        // Millimetres back to inches: 25.4 is written as "1.000000".
        AppendFixed(stream, p.m_x / SSL_INCH);
        AppendText(stream, " ");
        AppendFixed(stream, p.m_y / SSL_INCH);
    }
    AppendText(stream, "\nC");
    return true;
}

bool WriteSslLayer(const CSlice& slice, CByteStream* stream)
{
    if (!stream)
        return false;
    // Appends after whatever the stream already holds; the result is true whatever the contours
    // gave.
    stream->SeekToEnd();
    AppendText(*stream, "\nZ ");
    AppendFixed(*stream, slice.m_fHeight / SSL_INCH);
    AppendText(*stream, " ");
    AppendFixed(*stream, slice.m_fThickness / SSL_INCH);
    for (const auto& loop : slice.m_loops)
        WriteSslContour(*loop, *stream);
    return true;
}
