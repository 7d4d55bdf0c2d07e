#include "cli/CliDataDoc.h"

#include "cli/CliCommandReader.h"
#include "cli/CliHeaderText.h"
#include "cli/CliLayerIo.h"
#include "io/AtomicOutput.h"
#include "io/MemoryStream.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <cmath>
#include <cstdio>

namespace {

// Opens a file for reading, offering Retry while it fails.
bool OpenWithRetry(CFileStream& file, const std::string& path)
{
    for (;;) {
        if (file.Open(path, CFileStream::Mode::Read))
            return true;
        if (ShowTextMessage(5003, Tr(5002), MsgIcon::Question, MsgButtons::AbortRetryIgnore) != MsgAnswer::Retry)
            return false;
    }
}

void ShowFileError() { ShowTextMessage(5004, Tr(5002), MsgIcon::Information, MsgButtons::Ok); }

int Percent(const CByteStream& s)
{
    const std::int64_t size = s.Size();
    return size > 0 ? static_cast<int>(s.Tell() * 100 / size) : 100;
}

// Extends a range as the extent scan does: the maximum takes a value that is
// >= it, the minimum one that is not greater. Values that are no finite
// number say nothing about the part.
void Extend(float v, float& min, float& max)
{
    if (!std::isfinite(v))
        return;
    if (v >= max)
        max = v;
    if (!(v > min))
        min = v;
}

// Hatch vectors move with the contours of their layer.
void MoveHatches(CSlice& layer, const C3DPoint& offset)
{
    for (CHatch& hatch : layer.m_hatches) {
        for (C2DLine& v : hatch.m_vectors) {
            v.m_ptStart.m_x -= offset.m_x;
            v.m_ptStart.m_y -= offset.m_y;
            v.m_ptEnd.m_x -= offset.m_x;
            v.m_ptEnd.m_y -= offset.m_y;
        }
    }
}

} // namespace

CCliDataDoc::~CCliDataDoc()
{
    CloseLayerFile();
    ClearLayers();
}

void CCliDataDoc::ResetHeader()
{
    m_strPathName.clear();
    m_bFileOpen = false;
    m_ptCentre = C3DPoint();
    m_box.ResetBox();
    m_fLayerThickness = 1.0f;
    m_nFormat = 1;
    m_fUnits = 1.0f;
    m_nVersion = 1;
    m_nLayers = 0;
    m_nHeaderLayers = 0;
    m_bAlign = false;
    m_nLabel = 1;
    m_bLoaded = false;
    m_crColour = MakeRgb(0, 0, 255);
    m_warnings.Clear();
    m_index.Clear();
}

void CCliDataDoc::ParseDimension(const std::string& parameter)
{
    float* corners[6] = {&m_box.m_ptMin.m_x, &m_box.m_ptMin.m_y, &m_box.m_ptMin.m_z,
                         &m_box.m_ptMax.m_x, &m_box.m_ptMax.m_y, &m_box.m_ptMax.m_z};
    std::string_view rest = parameter;
    for (int i = 0; i < 6; ++i) {
        if (rest.empty())
            return;
        std::string_view value = rest;
        if (i < 5) {
            const std::size_t comma = rest.find(',');
            value = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        *corners[i] = static_cast<float>(ParseLeadingNumber(value));
    }
}

void CCliDataDoc::ApplyKeyword(const std::string& keyword, const std::string& parameter, HeaderUse use)
{
    const auto toInt = [](const std::string& text) {
        const long long v = ParseLeadingInteger(text);
        return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    };
    if (keyword == "BINARY")
        m_nFormat = 1;
    else if (keyword == "ASCII")
        m_nFormat = 2;
    else if (keyword == "UNITS")
        m_fUnits = static_cast<float>(ParseLeadingNumber(parameter));
    else if (keyword == "VERSION")
        m_nVersion = toInt(parameter);
    else if (keyword == "DATE")
        m_nDate = toInt(parameter);
    else if (keyword == "ALIGN")
        m_bAlign = true;
    else if (keyword == "LABEL")
        m_nLabel = 1;
    else if (use == HeaderUse::Full && keyword == "DIMENSION")
        ParseDimension(parameter);
    else if (use == HeaderUse::Full && keyword == "LAYERS")
        m_nLayers = m_nHeaderLayers = toInt(parameter);
}

bool CCliDataDoc::ReadHeader(CByteStream& file, HeaderUse use)
{
    return ReadHeaderKeywords(file, [&](const std::string& keyword, const std::string& parameter) {
        ApplyKeyword(keyword, parameter, use);
    });
}

bool CCliDataDoc::LoadFile(const std::string& path)
{
    if (!ScanExtents(path)) {
        m_box.m_ptMin = C3DPoint(0, 0, 0);
        m_box.m_ptMax = C3DPoint(0, 0, 0);
        return false;
    }
    ScanThickness(path);
    m_ptCentre.m_x = (m_box.m_ptMax.m_x + m_box.m_ptMin.m_x) / 2;
    m_ptCentre.m_y = (m_box.m_ptMax.m_y + m_box.m_ptMin.m_y) / 2;
    m_ptCentre.m_z = (m_box.m_ptMax.m_z + m_box.m_ptMin.m_z) / 2;
    return true;
}

bool CCliDataDoc::ScanExtents(const std::string& path)
{
    CFileStream file;
    if (!OpenWithRetry(file, path))
        return false;
    if (!ReadHeader(file, HeaderUse::Full)) {
        // Without its end the header runs to the end of the file: there are
        // no layer commands to decode.
        ShowFileError();
        return false;
    }
    if (!(std::isfinite(m_fUnits) && m_fUnits > 0.0f)) {
        // Every coordinate would be scaled to nothing or to no number.
        char units[32];
        std::snprintf(units, sizeof units, "%g", static_cast<double>(m_fUnits));
        std::string text = Tr("CliUnitsNotPositive");
        text.replace(text.find("%1"), 2, units);
        ShowMessage({text, Tr(5002), MsgIcon::Information, MsgButtons::Ok, "CliUnitsNotPositive"});
        return false;
    }
    IProgress& progress = Progress();
    progress.OpenProgress();
    progress.SetStatusText(Tr(5005) + path + "...");
    m_nLayers = 0;
    m_warnings.Clear();
    m_index.Clear();
    CCliCommandReader reader(file, IsText());
    const float units = m_fUnits;
    bool cancelled = false;
    std::int64_t record = 0;   // records of the current layer so far
    for (bool more = true; more && !cancelled;) {
        progress.SetPosition(Percent(file));
        const std::int64_t codeAt = file.Tell();
        const int code = reader.ReadCode();
        switch (code) {
        case CLI_LAYER_LONG:
        case CLI_LAYER_SHORT: {
            float z;
            if (reader.ReadZ(code, z)) {
                Extend(z * units, m_box.m_ptMin.m_z, m_box.m_ptMax.m_z);
                m_index.Add(codeAt);
                if (m_nLayers < INT32_MAX)
                    ++m_nLayers;
                record = 0;
            }
            break;
        }
        case CLI_POLYLINE_SHORT:
        case CLI_POLYLINE_LONG:
        case CLI_HATCHES_SHORT:
        case CLI_HATCHES_LONG: {
            ++record;
            // A record before the first layer start belongs to no layer: the
            // readers pass over it.
            if (m_nLayers == 0) {
                m_warnings.Add(0, 0, Tr("WarnStrayRecord"));
                reader.SkipRecord(code);
                break;
            }
            const bool polyline = IsCliPolyline(code);
            CCliRecordHead head;
            bool finite = true;
            const bool read = reader.ReadRecordHead(code, head) &&
                              reader.ReadPoints(code, head.count, [&](float x, float y) {
                                  const float mx = x * units, my = y * units;
                                  finite = finite && std::isfinite(mx) && std::isfinite(my);
                                  if (polyline) {
                                      Extend(mx, m_box.m_ptMin.m_x, m_box.m_ptMax.m_x);
                                      Extend(my, m_box.m_ptMin.m_y, m_box.m_ptMax.m_y);
                                  }
                              });
            const bool whole = reader.EndRecord();
            if (!read || !whole)
                m_warnings.Add(m_nLayers, record, Tr("WarnCutRecord"));
            else if (!finite)
                m_warnings.Add(m_nLayers, record, Tr("WarnNotFinite"));
            break;
        }
        case CLI_END: more = false; break;
        default: {
            std::string text = Tr("WarnUnknownCode");
            text.replace(text.find("%1"), 2, std::to_string(code));
            text.replace(text.find("%2"), 2, std::to_string(codeAt));
            m_warnings.Add(m_nLayers, 0, text);
            more = false;
            break;
        }
        }
        cancelled = progress.m_bCancelRequested;
    }
    progress.CloseProgress();
    if (!cancelled && m_nHeaderLayers > 0 && m_nHeaderLayers != m_nLayers) {
        std::string text = Tr("WarnLayerCount");
        text.replace(text.find("%1"), 2, std::to_string(m_nLayers));
        text.replace(text.find("%2"), 2, std::to_string(m_nHeaderLayers));
        m_warnings.Add(0, 0, text);
    }
    return !cancelled;
}

bool CCliDataDoc::ScanThickness(const std::string& path)
{
    CFileStream file;
    if (!OpenWithRetry(file, path))
        return false;
    // The header is read again only to find the first command; the layer
    // count and the extent stay as measured.
    if (!ReadHeader(file, HeaderUse::Positioning))
        return false;
    CCliCommandReader reader(file, IsText());
    float last = 0, previous = 0;
    int starts = 0;
    for (;;) {
        const int code = reader.ReadCode();
        if (code == CLI_END)
            break;
        if (IsCliLayerStart(code)) {
            float z;
            if (reader.ReadZ(code, z)) {
                previous = last;
                last = z * m_fUnits;
                ++starts;
            }
        } else if (IsCliRecord(code)) {
            reader.SkipRecord(code);
        } else if (starts >= 2) {
            break;
        }
    }
    m_fLayerThickness = std::fabs(last - previous);
    return true;
}

bool CCliDataDoc::OpenLayerFile()
{
    if (m_bFileOpen) {
        m_file.Seek(0);
    } else if (!m_file.Open(m_strPathName, CFileStream::Mode::Read)) {
        ShowTextMessage(5003, Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    m_bFileOpen = true;
    if (!ReadHeader(m_file, HeaderUse::Positioning)) {
        ShowFileError();
        CloseLayerFile();
        return false;
    }
    return true;
}

void CCliDataDoc::CloseLayerFile()
{
    if (m_bFileOpen)
        m_file.Close();
    m_bFileOpen = false;
}

void CCliDataDoc::ClearLayers()
{
    for (auto& layer : m_layers)
        layer->ClearLayer();
    m_layers.clear();
}

LayerRead CCliDataDoc::ReadNextLayer(PromptState& prompt, CCliLayerStart* start, unsigned flags)
{
    if (start)
        *start = CCliLayerStart{};
    if (!m_bFileOpen)
        return LayerRead::Nothing;
    CCliCommandReader reader(m_file, IsText());
    auto layer = std::make_unique<CSlice>();
    LayerRead r = LayerRead::Nothing;
    int code = reader.ReadCode();
    // A record outside a layer is passed over whole (the measuring pass has
    // warned of it), so it never takes the place of the layer that follows.
    while (IsCliRecord(code)) {
        reader.SkipRecord(code);
        code = reader.ReadCode();
    }
    if (!IsCliLayerStart(code))
        return LayerRead::Nothing;
    bool zRead = false;
    r = ReadCliLayer(*layer, reader, code, m_fUnits, prompt, &zRead);
    if (start && zRead)
        *start = CCliLayerStart{true, code == CLI_LAYER_SHORT ? 2 : 1, layer->m_fHeight};
    if (layer->m_loops.empty()) {
        if ((flags & CLI_READ_KEEP_HATCH_ONLY) && !layer->m_hatches.empty()) {
            m_layers.push_back(std::move(layer));
            return LayerRead::Read;
        }
        return LayerRead::Nothing;
    }
    if (r == LayerRead::Read || r == LayerRead::ReadAfterError) {
        m_layers.push_back(std::move(layer));
        return r;
    }
    return r == LayerRead::Stopped ? LayerRead::Stopped : LayerRead::Nothing;
}

bool CCliDataDoc::ReadLayerAt(int n, int& kind)
{
    if (!m_bFileOpen || n < 1 || !ReadHeader(m_file, HeaderUse::Positioning))
        return false;
    CCliCommandReader reader(m_file, IsText());
    int count = 0;
    int code = 0;
    std::int64_t zStart = 0;
    while (count < n) {
        code = reader.ReadCode();
        if (IsCliLayerStart(code)) {
            ++count;
            kind = code == CLI_LAYER_SHORT ? 2 : 1;
            zStart = m_file.Tell();
            if (count < n)
                reader.SkipRecord(code);
        } else if (IsCliRecord(code)) {
            reader.SkipRecord(code);
        } else {
            return false;
        }
    }
    m_file.Seek(zStart);
    auto layer = std::make_unique<CSlice>();
    PromptState goOn = PROMPT_GO_ON;
    const LayerRead r = ReadCliLayer(*layer, reader, code, m_fUnits, goOn);
    if (r != LayerRead::Nothing || n == m_nLayers)
        m_layers.push_back(std::move(layer));
    return true;
}

bool CCliDataDoc::PositionAtLayer(CByteStream& file, std::int32_t n) const
{
    std::int64_t offset = 0, skip = 0;
    if (!m_index.Find(n, offset, skip) || !file.Seek(offset))
        return false;
    // A file of very many layers records only some of them: pass over the
    // layers between as the measuring pass counted them (a start whose height
    // reads), then stand at the start of layer n.
    CCliCommandReader reader(file, IsText());
    for (std::int64_t passed = -1;;) {
        const std::int64_t at = file.Tell();
        const int code = reader.ReadCode();
        if (IsCliLayerStart(code)) {
            float z;
            if (reader.ReadZ(code, z) && ++passed == skip)
                return file.Seek(at);
        } else if (IsCliRecord(code)) {
            reader.SkipRecord(code);
        } else {
            return false;
        }
    }
}

LayerRead CCliDataDoc::ReadIndexedLayer(std::int32_t n, CSlice& layer, PromptState& prompt) const
{
    CFileStream file;
    if (!file.Open(m_strPathName, CFileStream::Mode::Read) || !PositionAtLayer(file, n))
        return LayerRead::Nothing;
    CCliCommandReader reader(file, IsText());
    const int code = reader.ReadCode();
    if (!IsCliLayerStart(code))
        return LayerRead::Nothing;
    const LayerRead r = ReadCliLayer(layer, reader, code, m_fUnits, prompt);
    return layer.m_loops.empty() && r != LayerRead::Stopped ? LayerRead::Nothing : r;
}

bool CCliDataDoc::SeekLayer(std::int32_t n)
{
    if (!m_bFileOpen && !OpenLayerFile())
        return false;
    return PositionAtLayer(m_file, n);
}

bool CCliDataDoc::ReadLayerRaw(CCliLayerStart* start)
{
    if (start)
        *start = CCliLayerStart{};
    if (!m_bFileOpen)
        return false;
    CCliCommandReader reader(m_file, IsText());
    const int code = reader.ReadCode();
    if (IsCliRecord(code)) {
        reader.SkipRecord(code);
        return false;
    }
    if (!IsCliLayerStart(code))
        return false;
    auto layer = std::make_unique<CSlice>();
    float z;
    if (!reader.ReadZ(code, z))
        return false;
    layer->m_fHeight = z * m_fUnits;
    if (start)
        *start = CCliLayerStart{true, code == CLI_LAYER_SHORT ? 2 : 1, layer->m_fHeight};
    for (;;) {
        const int next = reader.ReadCode();
        if (next == CLI_END)
            break;
        if (IsCliHatches(next)) {
            reader.SkipRecord(next);   // hatch records before the first polyline are dropped
            continue;
        }
        if (IsCliPolyline(next)) {
            ReadCliLayerRecords(*layer, reader, next, m_fUnits);
            break;
        }
        reader.PushBack();
        break;
    }
    layer->m_nLoopCount = static_cast<std::int32_t>(layer->m_loops.size());
    if (layer->m_loops.empty())
        return false;
    m_layers.push_back(std::move(layer));
    return true;
}

bool CCliDataDoc::VerifyFile()
{
    CFileStream file;
    if (!OpenWithRetry(file, m_strPathName))
        return false;
    // A header that never ends leaves no commands to check: the format is wrong.
    std::int64_t stated = 0;
    bool valid = ReadHeaderKeywords(file, [&](const std::string& keyword, const std::string& parameter) {
        ApplyKeyword(keyword, parameter, HeaderUse::Positioning);
        if (keyword == "LAYERS")
            stated = ParseLeadingInteger(parameter);
    });
    IProgress& progress = Progress();
    progress.OpenProgress();
    progress.SetStatusText(Tr("CliVerifyPrefix") + m_strPathName + Tr("CliVerifySuffix") + "...");
    CCliCommandReader reader(file, IsText());
    std::int64_t starts = 0;
    while (valid) {
        progress.SetPosition(Percent(file));
        const int code = reader.ReadCode();
        if (code == CLI_END) {
            // Fewer or more layers than the header states: some are lost.
            valid = stated <= 0 || starts == stated;
            break;
        }
        // A record whose count runs past the end of the file, or whose text
        // does not hold what it announces, is as wrong as an unknown code; so
        // is a record before the first layer start, which belongs to no layer.
        if (!IsCliLayerStart(code) && !IsCliRecord(code))
            valid = false;
        else if (IsCliRecord(code) && starts == 0)
            valid = false;
        else if (!reader.SkipRecord(code))
            valid = false;
        else if (IsCliLayerStart(code))
            ++starts;
        if (progress.m_bCancelRequested) {
            file.Close();
            progress.CloseProgress();
            return ShowTextMessage("CliVerifyStopped", Tr(5001), MsgIcon::Warning, MsgButtons::YesNo) ==
                   MsgAnswer::Yes;
        }
    }
    progress.CloseProgress();
    ShowMessage(valid ? Tr(61450) : Tr(61451), Tr(5001), MsgIcon::Information, MsgButtons::Ok);
    file.Close();
    return valid;
}

bool CCliDataDoc::WriteHeader(CByteStream& out) const
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "$$HEADERSTART\n$$BINARY\n$$UNITS/%f\n$$VERSION/%d\n$$LABEL/1,part1\n"
                  "$$DIMENSION/%f,%f,%f,%f,%f,%f\n$$LAYERS/%d\n$$HEADEREND",
                  static_cast<double>(m_fUnits), m_nVersion, static_cast<double>(m_box.m_ptMin.m_x),
                  static_cast<double>(m_box.m_ptMin.m_y), static_cast<double>(m_box.m_ptMin.m_z),
                  static_cast<double>(m_box.m_ptMax.m_x), static_cast<double>(m_box.m_ptMax.m_y),
                  static_cast<double>(m_box.m_ptMax.m_z), m_nLayers);
    return out.Seek(0) && out.WriteText(text);
}

bool CCliDataDoc::WriteReadLayer(CByteStream& out, const CCliLayerStart& start, const C3DPoint* offset)
{
    // A layer that yields nothing is still written as its layer start, so
    // the file holds as many layers as its header states.
    if (m_layers.empty()) {
        const float z = offset ? start.z - offset->m_z : start.z;
        out.SeekToEnd();
        return WriteCliLayerStart(out, start.kind, z, m_fUnits);
    }
    return WriteCliLayerRecords(*m_layers.back(), out, start.kind, m_fUnits);
}

bool CCliDataDoc::SaveAtOrigin(const std::string& path)
{
    // The copy never replaces the file it is made from, nor anything that is no regular file.
    CAtomicOutput output(path);
    output.RefuseInput(m_strPathName);
    if (!output.Open()) {
        ShowMessage(
            {output.WithCause(Tr(5003)), Tr(5002), MsgIcon::Question, MsgButtons::AbortRetryIgnore, "5003"});
        return false;
    }
    const C3DPoint offset = m_box.m_ptMin;
    m_box.m_ptMin = C3DPoint(0, 0, 0);
    m_box.m_ptMax = C3DPoint(m_box.m_ptMax.m_x - offset.m_x, m_box.m_ptMax.m_y - offset.m_y,
                             m_box.m_ptMax.m_z - offset.m_z);
    if (!OpenLayerFile())
        return false;
    CFileStream& out = output.File();
    bool ok = WriteHeader(out);
    for (int i = 1; ok && i <= m_nLayers; ++i) {
        ClearLayers();
        PromptState goOn = PROMPT_GO_ON;
        CCliLayerStart start;
        while (!start.started && !AtEndOfLayers()) {
            ClearLayers();
            // Hatch records travel with their layer, also in a layer without contours.
            (void)ReadNextLayer(goOn, &start, CLI_READ_KEEP_HATCH_ONLY);
        }
        if (!start.started) {
            ok = false;
            break;
        }
        if (!m_layers.empty()) {
            m_layers.back()->TranslateLayer(offset);
            MoveHatches(*m_layers.back(), offset);
        }
        ok = WriteReadLayer(out, start, &offset);
    }
    ClearLayers();
    CloseLayerFile();
    if (ok && output.Commit())
        return true;
    ShowMessage({output.WithCause(Tr(5004)), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "5004"});
    return false;
}

bool CCliDataDoc::ReplaceLayer(int n)
{
    // A layer is replaced by a neighbour, so there must be one.
    if (n < 1 || n > m_nLayers || m_nLayers < 2)
        return false;
    if (!OpenLayerFile())
        return false;
    // The file is rewritten beside itself and replaced in one rename; a
    // symbolic link to it stays a link, its permissions stay as they are.
    CAtomicOutput output(m_strPathName);
    if (!output.Open()) {
        ShowMessage({output.WithCause(Tr(5003)), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "5003"});
        return false;
    }
    CFileStream& out = output.File();
    bool ok = WriteHeader(out);
    // Every layer is copied as it is stored (records, ids and coordinates
    // unchanged); the one held is written once more in place of layer n.
    CCliCommandReader reader(m_file, IsText());
    CMemoryStream held;
    const auto readNext = [&] {
        held = CMemoryStream();
        return ok && CopyNextCliLayer(reader, held);
    };
    // The layers move in the rewritten file: the index follows them.
    CLayerIndex rewritten = m_index;
    rewritten.Clear();
    const auto writeHeld = [&] {
        if (!out.SeekToEnd())
            return false;
        rewritten.Add(out.Tell());
        return out.Write(held.Bytes().data(), held.Bytes().size());
    };
    for (int i = 1; ok && i <= m_nLayers; ++i) {
        if (i == n && n == 1) {
            // Layer 1 is dropped; layer 2 takes its place and its own.
            ok = readNext() && readNext() && writeHeld() && writeHeld();
            ++i;
        } else if (i == n) {
            // Layer n - 1, still held, is written once more; layer n is dropped.
            ok = writeHeld() && (n == m_nLayers || readNext());
        } else {
            ok = readNext() && writeHeld();
        }
    }
    ClearLayers();
    CloseLayerFile();
    ok = ok && output.Commit();
    if (ok)
        m_index = std::move(rewritten);
    else
        ShowMessage({output.WithCause(Tr(5004)), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "5004"});
    OpenLayerFile();
    return ok;
}

void CCliDataDoc::DrawLayers(IDrawSurface& surface, int w, int h, float zoom, float ox, float oy) const
{
    for (const auto& layer : m_layers)
        layer->DrawContours(surface, w, h, m_crColour, zoom, ox, oy);
}
