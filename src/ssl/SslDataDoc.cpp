/*
 * Drives an SSL document through its passes over the same text. Measure reads every token once to
 * fill the box, the layer count, the first thickness, the warnings and the per-layer index. Verify
 * rereads the file through VerifySslLayer and folds the layer checks into one verdict that it
 * shows the user. OpenReading, ReadNextLayer and SeekLayer share m_stream for sequential loading,
 * while ReadIndexedLayer opens a reader of its own. PositionAtLayer, SeekLayer, ReadIndexedLayer
 * and WriteMoved rely on the index, box minimum and layer count that Measure leaves, so Measure
 * should have run on m_strFileName first. Each pass opens the progress dialog through a
 * CProgressScope, which closes it on every return.
 */
#include "ssl/SslDataDoc.h"

#include "io/AtomicOutput.h"
#include "io/FileStream.h"
#include "layer/SslLayer.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <cstdio>
#include <string_view>

namespace {
// Percent of the text read so far, for the progress dialog.
int PercentRead(const CSslTokenReader& text)
{
    const std::int64_t size = text.Size();
    // A size of zero or below reports 100, so the division below never divides by zero.
    if (size <= 0)
        return 100;
    // Integer division truncates: Tell 250 of Size 1000 gives 25, and 999 of 1000 gives 99.
    return static_cast<int>(text.Tell() * 100 / size);
}

void Widen(float& maxValue, float& minValue, float v)
{
    // The two tests are independent, so one value can move both ends of the range.
    if (v > maxValue)
        maxValue = v;
    if (v < minValue)
        minValue = v;
}

bool IsWord(CSslTokenReader& text, std::string_view expected)
{
    std::string_view word;
    // The token is consumed whatever it is, so a failed check has still moved the reader past it.
    return text.Next(word) == CSslTokenReader::Token::Word && word == expected;
}

// Skips n tokens of any content; false when the text ends first.
bool SkipTokens(CSslTokenReader& text, int n)
{
    std::string_view word;
    for (int i = 0; i < n; ++i) {
        // Any token counts as one skipped, a too-long one included; only End stops early.
        if (text.Next(word) == CSslTokenReader::Token::End)
            return false;
    }
    return true;
}

// Closes the progress dialog on every way out of a pass that opened it.
class CProgressScope {
public:
    void Open()
    {
        // A cancel left over from an earlier pass is cleared before the dialog shows, so each pass
        // only sees a cancel from its own run.
        Progress().m_bCancelRequested = false;
        Progress().OpenProgress();
        m_open = true;
    }
    void Close()
    {
        // The flag keeps the destructor from closing a dialog a second time after Verify has
        // closed it by hand.
        if (m_open)
            Progress().CloseProgress();
        m_open = false;
    }
    ~CProgressScope() { Close(); }

private:
    bool m_open = false;
};

void ShowError(int textId, MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok)
{
    // Shows the text under caption Tr(5002), the caption Measure and WriteMoved also use for their
    // failures.
    ShowTextMessage(textId, Tr(5002), icon, buttons);
}

// The path as one token for the header of a written copy: every blank in it
// becomes '_', so the header keeps exactly three tokens after "Slice".
std::string HeaderPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out) {
        // These are the six blanks isspace knows in the C locale, so "My Part.ssl" becomes
        // "My_Part.ssl".
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            c = '_';
    }
    return out;
}
} // namespace

void CSslDataDoc::Reset()
{
    // m_layers and m_lastVerdict are left untouched; m_stream is dropped directly rather than
    // through CloseReading, so m_bReading is cleared here as well.
    m_strFileName.clear();
    m_box.ResetBox();
    m_centre = C3DPoint(0, 0, 0);
    m_nLayerCount = 0;
    m_fThickness = 1.0f;
    m_stream.reset();
    m_bReading = false;
    m_bShowSlice = false;
    m_crSlice = MakeRgb(0, 0, 255);
    m_warnings.Clear();
    m_index.Clear();
}

bool CSslDataDoc::Measure(const std::string& path)
{
    // Every failure puts the box at the origin at both corners, discarding whatever was folded in;
    // the layer count, thickness, warnings and index are not restored.
    const auto fail = [this] {
        m_box.m_ptMax = C3DPoint(0, 0, 0);
        m_box.m_ptMin = C3DPoint(0, 0, 0);
        return false;
    };
    CSslTokenReader text;
    while (!text.OpenFile(path)) {
        // Any answer other than Retry ends the pass; Abort and Ignore are treated alike.
        if (ShowTextMessage(5003, Tr(5002), MsgIcon::Question, MsgButtons::AbortRetryIgnore) != MsgAnswer::Retry)
            return fail();
    }
    while (!IsWord(text, "Slice")) {
        // Each retry rewinds and reads the first token again; a rewind that fails also ends the
        // pass.
        if (ShowTextMessage(5004, Tr(5002), MsgIcon::Question, MsgButtons::AbortRetryIgnore) != MsgAnswer::Retry ||
            !text.Rewind())
            return fail();
    }
    // The header tokens are passed over unchecked; a text that ends here reaches End in the loop
    // and gets the missing-end warning.
    SkipTokens(text, 3);

    CProgressScope progress;
    progress.Open();
    Progress().SetStatusText(Tr("SslLoadingStatus") + path + "...");
    Progress().SetPosition(4);

    // The measures are only cleared once the text starts with "Slice", so a failure above keeps
    // the previous values.
    m_box.ResetBox();
    m_nLayerCount = 0;
    m_fThickness = 1.0f;
    m_warnings.Clear();
    m_index.Clear();
    for (;;) {
        std::string_view word;
        const CSslTokenReader::Token t = text.Next(word);
        if (t == CSslTokenReader::Token::End) {
            m_warnings.Add(0, 0, Tr("WarnSslNoEnd"));
            break;
        }
        if (t == CSslTokenReader::Token::Word && word == "END")
            break;
        // A token too long to read is only warned about under the current layer count; it is never
        // compared with "Z" or parsed as a number.
        if (t == CSslTokenReader::Token::TooLong) {
            m_warnings.Add(m_nLayerCount, 0, Tr("WarnSslTooLong"));
        } else if (word == "Z") {
            // Every "Z" is offered to the index right after it is consumed, so a recorded offset
            // stands on that layer's height token.
            m_index.Add(text.Tell());
            float height = 0.0f, thickness = 0.0f;
            if (text.NextNumber(height)) {
                // A height that does not parse leaves the z range unchanged, but the layer is
                // still counted below.
                const float z = height * SSL_INCH;
                Widen(m_box.m_ptMax.m_z, m_box.m_ptMin.m_z, z);
            }
            // The file's first thickness is the document's layer thickness.
            if (text.NextNumber(thickness) && m_nLayerCount == 0)
                m_fThickness = thickness * SSL_INCH;
            // Counted whatever the height and thickness gave, so m_nLayerCount matches the number
            // of "Z" words that PositionAtLayer passes and WriteMoved loops over.
            ++m_nLayerCount;
        } else if (word != "C") {
            // "C" closes a contour and carries no coordinate; any other word is x, and the next
            // token is y.
            float x = 0.0f, y = 0.0f;
            if (!ParseSslNumber(word, x)) {
                // The readers pass over it and the point is lost.
                std::string reason = Tr("WarnSslNotNumber");
                reason.replace(reason.find("%1"), 2, std::string(word));
                m_warnings.Add(m_nLayerCount, 0, reason);
            } else if (text.NextNumber(y)) {
                Widen(m_box.m_ptMax.m_x, m_box.m_ptMin.m_x, x * SSL_INCH);
                Widen(m_box.m_ptMax.m_y, m_box.m_ptMin.m_y, y * SSL_INCH);
            }
        }
        Progress().SetPosition(PercentRead(text));
        // A cancel goes through fail, so the partly widened box is discarded; the scope closes the
        // dialog.
        if (Progress().m_bCancelRequested)
            return fail();
    }
    // The centre is the midpoint of each axis range: x from -10 to 30 gives 10.
    m_centre.m_x = (m_box.m_ptMax.m_x + m_box.m_ptMin.m_x) / 2;
    m_centre.m_y = (m_box.m_ptMax.m_y + m_box.m_ptMin.m_y) / 2;
    m_centre.m_z = (m_box.m_ptMax.m_z + m_box.m_ptMin.m_z) / 2;
    return true;
}

bool CSslDataDoc::Verify(const std::string& path)
{
    CSslTokenReader text;
    // Unlike Measure, a file that cannot be opened gets no retry.
    if (!text.OpenFile(path)) {
        ShowError(5003);
        m_lastVerdict = Verdict::FormatError;
        return false;
    }
    // Opened only once the header is known to be good; the scope closes it on every later path.
    CProgressScope progress;
    Verdict verdict = Verdict::Right;
    if (!IsWord(text, "Slice")) {
        verdict = Verdict::FormatError;
    } else {
        // The three header tokens; one too long to read is no header.
        std::string_view word;
        for (int i = 0; i < 3 && verdict == Verdict::Right; ++i) {
            if (text.Next(word) != CSslTokenReader::Token::Word)
                verdict = Verdict::FormatError;
        }
    }
    if (verdict == Verdict::Right) {
        progress.Open();
        Progress().SetStatusText(Tr("SslVerifyStatus") + path + "...");
        std::string_view word;
        const CSslTokenReader::Token t = text.Next(word);
        // The first token after the header must be the first layer's "Z"; "C", End or an
        // unreadable token here is a format error.
        if (t != CSslTokenReader::Token::Word || word == "C") {
            ShowError(61451);
            verdict = Verdict::FormatError;
        } else if (word == "END") {
            ShowTextMessage("SslEmptyFile", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
            verdict = Verdict::FormatError;
        } else if (word != "Z") {
            ShowTextMessage("SslHeadError", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
            verdict = Verdict::FormatError;
        }
    }
    if (verdict == Verdict::Right) {
        // Each layer is checked into a throwaway slice. Empty contours set the verdict without
        // stopping the loop, so later layers are still checked, and a later hard error replaces
        // that verdict; a later sound layer never resets it.
        for (bool more = true; more;) {
            CSlice scratch;
            const SslLayerCheck check = VerifySslLayer(scratch, text);
            Progress().SetPosition(PercentRead(text));
            switch (check) {
            case SslLayerCheck::Sound:
                break;
            case SslLayerCheck::SoundAtEnd:
                more = false;
                break;
            case SslLayerCheck::EmptyContours:
            case SslLayerCheck::NoContour:
                verdict = Verdict::EmptyContours;
                break;
            case SslLayerCheck::EmptyContoursAtEnd:
            case SslLayerCheck::NoContourAtEnd:
                verdict = Verdict::EmptyContours;
                more = false;
                break;
            case SslLayerCheck::NegativeHeight:
            case SslLayerCheck::NegativeThickness:
            case SslLayerCheck::Unreadable:
                verdict = Verdict::FormatError;
                more = false;
                break;
            }
            // A cancel is only honoured while the loop would go on, so the verdict of a last layer
            // or a hard error is never replaced by Cancelled.
            if (more && Progress().m_bCancelRequested) {
                verdict = Verdict::Cancelled;
                more = false;
            }
        }
    }
    text.Close();
    // The verdict is shown with the progress dialog gone and its owner enabled again.
    progress.Close();
    m_lastVerdict = verdict;
    // Only Right returns true without asking; for EmptyContours and Cancelled the user's answer
    // decides.
    switch (verdict) {
    case Verdict::Right:
        ShowTextMessage(61450, Tr("SslRightCaption"), MsgIcon::Information, MsgButtons::Ok);
        return true;
    case Verdict::FormatError:
        ShowError(61451);
        return false;
    case Verdict::EmptyContours:
        return ShowTextMessage("SslEmptyCycleQuestion", Tr(5001), MsgIcon::Warning, MsgButtons::YesNo) ==
               MsgAnswer::Yes;
    case Verdict::Cancelled:
        return ShowTextMessage("SslVerifyStopped", Tr(5001), MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes;
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

bool CSslDataDoc::OpenReading()
{
    // Any earlier sequential reading is dropped first, so a failure below leaves no stream open.
    CloseReading();
    auto text = std::make_unique<CSslTokenReader>();
    if (!text->OpenFile(m_strFileName))
        return false;
    m_stream = std::move(text);
    m_bReading = true;
    // "Slice", three header tokens, then the first layer's "Z".
    if (!SkipTokens(*m_stream, 4) || !IsWord(*m_stream, "Z")) {
        CloseReading();
        return false;
    }
    return true;
}

SslRead CSslDataDoc::ReadNextLayer(PromptState& prompt)
{
    // Without an open sequential reading there is nothing to read.
    if (!m_stream)
        return SslRead::Nothing;
    auto slice = std::make_unique<CSlice>();
    switch (ReadSslLayer(*slice, *m_stream, prompt)) {
    case SslLayerRead::ReadAfterError:
    case SslLayerRead::Read:
    case SslLayerRead::ReadLast:
        // ReadAfterError and ReadLast count as Read; the slice moves into m_layers, while for
        // every other result it is discarded on return.
        m_layers.push_back(std::move(slice));
        return SslRead::Read;
    case SslLayerRead::Stopped:
        return SslRead::Stopped;
    case SslLayerRead::NoContour:
    case SslLayerRead::NoContourAtEnd:
        break;
    }
    return SslRead::Nothing;
}

void CSslDataDoc::CloseReading()
{
    if (!m_stream)
        return;
    m_stream.reset();
    m_bReading = false;
}

bool CSslDataDoc::PositionAtLayer(CSslTokenReader& text, std::int32_t n) const
{
    std::int64_t offset = 0, skip = 0;
    // Find yields a recorded offset together with the number of layer starts still to pass before
    // layer n.
    if (!m_index.Find(n, offset, skip) || !text.Seek(offset))
        return false;
    // A file of very many layers records only some of them: pass over the
    // "Z" of each layer between, as the measuring pass counted them.
    std::string_view word;
    // Each counted "Z" is consumed, so the reader ends just after layer n's "Z", where the layer
    // readers expect to start.
    while (skip > 0) {
        const CSslTokenReader::Token t = text.Next(word);
        if (t == CSslTokenReader::Token::End)
            return false;
        if (t == CSslTokenReader::Token::Word && word == "Z")
            --skip;
    }
    return true;
}

SslRead CSslDataDoc::ReadIndexedLayer(std::int32_t n, CSlice& layer, PromptState& prompt) const
{
    CSslTokenReader text;
    // A fresh reader each call, so this works without OpenReading and leaves m_stream's position
    // alone.
    if (!text.OpenFile(m_strFileName) || !PositionAtLayer(text, n))
        return SslRead::Nothing;
    switch (ReadSslLayer(layer, text, prompt)) {
    case SslLayerRead::ReadAfterError:
    case SslLayerRead::Read:
    case SslLayerRead::ReadLast:
        return SslRead::Read;
    case SslLayerRead::Stopped:
        return SslRead::Stopped;
    case SslLayerRead::NoContour:
    case SslLayerRead::NoContourAtEnd:
        break;
    }
    return SslRead::Nothing;
}

bool CSslDataDoc::SeekLayer(std::int32_t n)
{
    return m_stream && PositionAtLayer(*m_stream, n);
}

bool CSslDataDoc::WriteMoved(const std::string& path)
{
    // The box minimum from the last Measure, read before OpenReading, which does not change it.
    const C3DPoint offset = m_box.m_ptMin;
    if (!OpenReading())
        return false;

    // The copy is written beside the target and moved over it only when
    // complete; it never replaces the file it is made from, nor anything that
    // is no regular file.
    CAtomicOutput output(path);
    output.RefuseInput(m_strFileName);
    if (!output.Open()) {
        CloseReading();
        ShowMessage({output.WithCause(Tr(5003)), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "5003"});
        return false;
    }
    CFileStream& out = output.File();
    // The header has exactly three tokens after "Slice", which is what Measure skips, Verify
    // requires as words and OpenReading counts among its four skipped tokens.
    const std::string header = "Slice\tV0\nSLICES()\nFILE(file0," + HeaderPath(m_strFileName) + ")";
    out.Write(header.data(), header.size());
    // A layer without a usable contour is left out and the copy goes on with
    // the next one; only the end of the text ends it, so no later layer is lost.
    PromptState goOn = PROMPT_GO_ON;
    // Bounded by the measured layer count, so at most that many layers are copied whatever the
    // text holds now.
    for (std::int32_t i = 0; i < m_nLayerCount; ++i) {
        CSlice layer;
        // Reads on from where OpenReading left m_stream, one layer per turn.
        const SslLayerRead result = ReadSslLayer(layer, *m_stream, goOn);
        if (result == SslLayerRead::NoContour)
            continue;
        if (result == SslLayerRead::Stopped || result == SslLayerRead::NoContourAtEnd)
            break;
        layer.TranslateLayer(offset);
        WriteSslLayer(layer, &out);
        if (result == SslLayerRead::ReadLast)
            break;
    }
    // The end word goes after everything written, wherever WriteSslLayer left the file position.
    out.SeekToEnd();
    out.WriteText("\nEND");
    CloseReading();
    // On failure the message carries the cause the output reports.
    if (output.Commit())
        return true;
    ShowMessage({output.WithCause(Tr(5004)), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "5004"});
    return false;
}

void CSslDataDoc::DrawLayers(IDrawSurface& surface, int w, int h, float zoom, float ox, float oy) const
{
    // Every layer in memory is drawn in the single colour m_crSlice; m_bShowSlice is not consulted
    // here.
    for (const auto& layer : m_layers)
        layer->DrawContours(surface, w, h, m_crSlice, zoom, ox, oy);
}
