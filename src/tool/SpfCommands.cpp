// The SPF halves of the tool's commands: recognising a machine file, its
// header and layer listing (info), its structural check (verify) and the
// record listing (dump).
#include "io/ErrorText.h"
#include "io/FileStream.h"
#include "layer/ReadWarnings.h"
#include "platform/Texts.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"
#include "tool/ToolJson.h"
#include "tool/ToolSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string DateText(const SpfDate& d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", d.year, d.month, d.day);
    return text;
}

// One layer block as the file holds it.
struct CBlock {
    std::uint32_t index = 0;
    bool located = false;
    SpfLayerEntry entry = SpfLayerEntry::Missing;
    std::int64_t offset = 0;
    std::int64_t end = 0;             // after its end word, when complete
    SpfBlockStatus status = SpfBlockStatus::NotABlock;
    std::vector<SpfRecord> records;   // tagged layout
    std::vector<C2DLine> vectors;     // fixed layout
    float thicknessInch = 0.0f;

    std::size_t Lines() const
    {
        std::size_t n = vectors.size();
        for (const SpfRecord& r : records)
            n += r.points.empty() ? 0 : r.points.size() - 1;
        return n;
    }
};

// A fixed block is whole vectors followed by the layer end word; its length
// comes from the index and the file's size, so a cut file shows as a block
// that does not end where it should.
bool FixedBlockEnds(CByteStream& file, std::int64_t offset, std::int64_t vectorBytes)
{
    std::uint16_t word = 0;
    return vectorBytes % 8 == 0 && file.Seek(offset + vectorBytes) && file.ReadU16(word) && word == SPF_LAYER_END;
}

// Layer k's block; with keep its records (or vectors) are read, else only
// walked over.
CBlock ReadBlock(CSpfDataDoc& doc, CByteStream& file, std::uint32_t k, bool keep = true)
{
    CBlock b;
    b.index = k;
    std::int64_t vectorBytes = 0;
    b.entry = doc.FindLayer(file, k, b.offset, vectorBytes);
    b.located = b.entry == SpfLayerEntry::Located;
    if (!b.located)
        return b;
    if (doc.m_taggedLayout == 1) {
        b.status = keep ? ReadTaggedBlock(file, b.offset, b.records, &b.thicknessInch)
                        : MeasureTaggedBlock(file, b.offset, file.Size());
        b.end = file.Tell();
        return b;
    }
    if (keep)
        b.status = ReadFixedBlock(file, b.offset, vectorBytes, doc.m_hatchSpace, b.vectors);
    else
        b.status = b.offset + vectorBytes <= file.Size() ? SpfBlockStatus::Complete : SpfBlockStatus::Truncated;
    if (b.status == SpfBlockStatus::Complete && !FixedBlockEnds(file, b.offset, vectorBytes))
        b.status = SpfBlockStatus::Truncated;
    b.end = b.offset + vectorBytes + 2;
    return b;
}

std::string StatusText(const CBlock& b)
{
    if (b.entry == SpfLayerEntry::Overlapping)
        return Tr("SpfBlockOverlaps");
    if (!b.located)
        return Tr("ToolSpfNoBlock");
    switch (b.status) {
    case SpfBlockStatus::Complete: return "ok";
    case SpfBlockStatus::NotABlock: return Tr("ToolSpfNoLayerStart");
    case SpfBlockStatus::Truncated: return Tr("ToolSpfBlockCut");
    }
    return "";
}

bool Whole(const CBlock& b) { return b.located && b.status == SpfBlockStatus::Complete; }

// The located block that lies furthest into the file.
struct CLastBlock {
    bool found = false;
    bool whole = false;
    std::uint32_t index = 0;
    std::int64_t offset = 0;
    std::int64_t end = 0;

    void Follow(const CBlock& b)
    {
        if (!b.located || (found && b.offset <= offset))
            return;
        found = true;
        whole = Whole(b);
        index = b.index;
        offset = b.offset;
        end = b.end;
    }
};

// What is wrong around the blocks: a tagged index must end with its end word
// after its entries, and the file with its end word after the block that
// lies last in it.
std::vector<std::string> EndProblems(const CSpfDataDoc& doc, CByteStream& file, const CLastBlock& last)
{
    std::vector<std::string> problems;
    std::uint16_t word = 0;
    if (doc.m_taggedLayout == 1) {
        const std::int64_t at =
            static_cast<std::int64_t>(doc.m_indexStart) + 4 * static_cast<std::int64_t>(doc.m_nLayerCount);
        if (!file.Seek(at) || !file.ReadU16(word) || word != SPF_INDEX_END)
            problems.push_back(FillText(Tr("ToolSpfIndexNoEnd"), std::to_string(doc.m_nLayerCount)));
    }
    const std::int64_t size = file.Size();
    if (size < 2 || !file.Seek(size - 2) || !file.ReadU16(word) || word != SPF_FILE_END)
        problems.push_back(Tr("ToolSpfNoFileEnd"));
    else if (last.whole && last.end > size - 2)
        // The last two bytes read as an end word, but one of them is the
        // block's own end word: the file is cut inside its end word.
        problems.push_back(FillText(Tr("ToolSpfFileEndCut"), std::to_string(last.index)));
    return problems;
}

// Every layer whose block cannot be read in full, then what EndProblems
// finds, as the warnings of info: the blocks are walked over, not read.
CReadWarnings CheckBlocks(CSpfDataDoc& doc, CByteStream& file)
{
    CReadWarnings warnings;
    CLastBlock last;
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        const CBlock b = ReadBlock(doc, file, k, false);
        last.Follow(b);
        if (!Whole(b))
            warnings.Add(k, 0, StatusText(b));
    }
    for (std::string& problem : EndProblems(doc, file, last))
        warnings.Add(0, 0, std::move(problem));
    return warnings;
}

bool OpenSpf(const std::string& path, CFileStream& file, CSpfDataDoc& doc, const CCommandContext& context)
{
    if (!file.Open(path, CFileStream::Mode::Read)) {
        context.Fail(Tr(5003) + ": " + path);
        return false;
    }
    if (!doc.ReadHeader(file)) {
        context.Fail(Tr(61451) + ": " + path);
        return false;
    }
    return true;
}

const char* LayoutName(const CSpfDataDoc& d) { return d.m_taggedLayout == 1 ? "tagged" : "fixed"; }

ToolJson HeaderJson(const std::string& path, const CSpfDataDoc& d)
{
    return ToolJson{{"path", path},
                    {"format", "spf"},
                    {"layout", LayoutName(d)},
                    {"version", d.m_version},
                    {"layers", d.m_nLayerCount},
                    {"thickness", JsonNumber(d.m_thickness)},
                    {"unitX", JsonNumber(d.m_unitX)},
                    {"unitY", JsonNumber(d.m_unitY)},
                    {"date", DateText(d.m_date)},
                    {"bounds", {{"minX", d.m_minX}, {"maxX", d.m_maxX}, {"minY", d.m_minY}, {"maxY", d.m_maxY}}}};
}

void PrintHeader(std::FILE* out, const std::string& path, const CSpfDataDoc& d)
{
    std::fprintf(out, "file       %s\n", path.c_str());
    std::fprintf(out, "format     SPF (%s layout, version %u)\n", LayoutName(d), d.m_version);
    std::fprintf(out, "layers     %u\n", d.m_nLayerCount);
    std::fprintf(out, "thickness  %s mm\n", FormatNumber(d.m_thickness).c_str());
    std::fprintf(out, "units      X %s mm, Y %s mm\n", FormatNumber(d.m_unitX).c_str(),
                 FormatNumber(d.m_unitY).c_str());
    std::fprintf(out, "date       %s\n", DateText(d.m_date).c_str());
    std::fprintf(out, "bounds     X %u to %u mm, Y %u to %u mm\n", d.m_minX, d.m_maxX, d.m_minY, d.m_maxY);
}

ToolJson PointJson(const C2DPoint& p) { return ToolJson::array({JsonNumber(p.m_x), JsonNumber(p.m_y)}); }

const char* RecordKind(const SpfRecord& r)
{
    return r.tag == SPF_RECORD_HATCH ? "hatch" : r.tag == SPF_RECORD_CONTOUR ? "contour" : "vector";
}

}   // namespace

int InfoSpf(const CInfoOptions& options, const CCommandContext& context)
{
    CFileStream file;
    CSpfDataDoc doc;
    if (!OpenSpf(options.path, file, doc, context))
        return 1;
    std::FILE* out = context.Out();
    // A layer that cannot be read in full is listed as a warning, and info
    // ends with 1 as it does for any damaged block.
    if (!options.layers) {
        const CReadWarnings warnings = CheckBlocks(doc, file);
        if (options.json) {
            ToolJson head = HeaderJson(options.path, doc);
            AddWarnings(head, warnings);
            std::fprintf(out, "%s\n", JsonText(head).c_str());
        } else {
            PrintHeader(out, options.path, doc);
            ListWarnings(out, warnings);
        }
        return warnings.Empty() ? 0 : 1;
    }
    std::unique_ptr<CJsonListing> json;
    if (options.json)
        json = std::make_unique<CJsonListing>(out, HeaderJson(options.path, doc), "layer");
    else {
        PrintHeader(out, options.path, doc);
        std::fprintf(out, "\n layer     offset  contours  hatches    points     lines  block\n");
    }
    CReadWarnings warnings;
    CLastBlock last;
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        const CBlock b = ReadBlock(doc, file, k);
        last.Follow(b);
        std::size_t contours = 0, hatches = 0, points = 0;
        for (const SpfRecord& r : b.records) {
            (r.tag == SPF_RECORD_CONTOUR ? contours : hatches) += 1;
            points += r.points.size();
        }
        if (doc.m_taggedLayout != 1)
            points = 2 * b.vectors.size();
        if (!Whole(b))
            warnings.Add(k, 0, StatusText(b));
        if (json)
            json->Add(ToolJson{{"index", k},
                               {"offset", b.offset},
                               {"contours", contours},
                               {"hatches", hatches},
                               {"points", points},
                               {"lines", b.Lines()},
                               {"block", StatusText(b)}});
        else
            std::fprintf(out, "%6u %10lld %9zu %8zu %9zu %9zu  %s\n", k, static_cast<long long>(b.offset), contours,
                         hatches, points, b.Lines(), StatusText(b).c_str());
    }
    for (std::string& problem : EndProblems(doc, file, last))
        warnings.Add(0, 0, std::move(problem));
    if (json) {
        ToolJson tail = ToolJson::object();
        AddWarnings(tail, warnings);
        json->Close(tail);
    } else {
        ListWarnings(out, warnings);
    }
    return warnings.Empty() ? 0 : 1;
}

int VerifySpf(const std::string& path, const CCommandContext& context)
{
    CFileStream file;
    CSpfDataDoc doc;
    if (!OpenSpf(path, file, doc, context))
        return 1;
    int problems = 0;
    CLastBlock last;
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        const CBlock b = ReadBlock(doc, file, k, false);
        last.Follow(b);
        if (Whole(b))
            continue;
        if (++problems <= 10)
            std::fprintf(context.Err(), "layer %u: %s\n", k, StatusText(b).c_str());
    }
    // The index ends with its end word (tagged), and the file with its end
    // word after its last block.
    for (const std::string& problem : EndProblems(doc, file, last)) {
        ++problems;
        std::fprintf(context.Err(), "%s\n", problem.c_str());
    }
    std::fprintf(context.Out(), "%s\n", Tr(problems ? 61451 : 61450).c_str());
    return problems ? 1 : 0;
}

int DumpSpf(const std::string& path, std::uint32_t onlyLayer, bool json, const CCommandContext& context)
{
    CFileStream file;
    CSpfDataDoc doc;
    if (!OpenSpf(path, file, doc, context))
        return 1;
    if (onlyLayer > doc.m_nLayerCount)
        return context.Fail("no layer " + std::to_string(onlyLayer) + ": the file has " +
                            std::to_string(doc.m_nLayerCount) + " layers");
    std::FILE* out = context.Out();
    const std::uint32_t first = onlyLayer ? onlyLayer : 1;
    const std::uint32_t last = onlyLayer ? onlyLayer : doc.m_nLayerCount;
    int result = 0;
    // One layer at a time, whatever the size of the file.
    std::unique_ptr<CJsonListing> listing;
    if (json)
        listing =
            std::make_unique<CJsonListing>(out, ToolJson{{"path", path}, {"layout", LayoutName(doc)}}, "layers", 1);
    for (std::uint32_t k = first; k <= last; ++k) {
        CBlock b = ReadBlock(doc, file, k);
        if (b.status != SpfBlockStatus::Complete)
            result = 1;
        // A fixed block's vectors are shown as two-point records.
        for (const C2DLine& v : b.vectors)
            b.records.push_back(SpfRecord{0, 2, {v.m_ptStart, v.m_ptEnd}});
        if (json) {
            ToolJson records = ToolJson::array();
            for (const SpfRecord& r : b.records) {
                ToolJson points = ToolJson::array();
                for (const C2DPoint& p : r.points)
                    points.push_back(PointJson(p));
                records.push_back(ToolJson{
                    {"tag", r.tag}, {"kind", RecordKind(r)}, {"count", r.count}, {"points", std::move(points)}});
            }
            listing->Add(ToolJson{
                {"index", k}, {"offset", b.offset}, {"block", StatusText(b)}, {"records", std::move(records)}});
            continue;
        }
        std::fprintf(out, "layer %u  offset %lld  %zu records  %s\n", k, static_cast<long long>(b.offset),
                     b.records.size(), StatusText(b).c_str());
        for (const SpfRecord& r : b.records) {
            std::fprintf(out, "  %3u %-7s %u points%s:", r.tag, RecordKind(r), r.count,
                         r.points.size() < r.count ? " (cut off)" : "");
            for (const C2DPoint& p : r.points)
                std::fprintf(out, " (%s, %s)", FormatNumber(p.m_x).c_str(), FormatNumber(p.m_y).c_str());
            std::fprintf(out, "\n");
        }
    }
    if (listing)
        listing->Close();
    return result;
}
