// The SPF halves of the tool's commands: recognising a machine file, its
// header and layer listing (info), its structural check (verify) and the
// record listing (dump).
#include "io/FileStream.h"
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

CBlock ReadBlock(CSpfDataDoc& doc, CByteStream& file, std::uint32_t k)
{
    CBlock b;
    b.index = k;
    std::int64_t vectorBytes = 0;
    b.entry = doc.FindLayer(file, k, b.offset, vectorBytes);
    b.located = b.entry == SpfLayerEntry::Located;
    if (!b.located)
        return b;
    if (doc.m_taggedLayout == 1)
        b.status = ReadTaggedBlock(file, b.offset, b.records, &b.thicknessInch);
    else
        b.status = ReadFixedBlock(file, b.offset, vectorBytes, doc.m_hatchSpace, b.vectors);
    return b;
}

std::string StatusText(const CBlock& b)
{
    if (b.entry == SpfLayerEntry::Overlapping)
        return Tr("SpfBlockOverlaps");
    if (!b.located)
        return "no block (index entry outside the file)";
    switch (b.status) {
    case SpfBlockStatus::Complete: return "ok";
    case SpfBlockStatus::NotABlock: return "no layer start at its offset";
    case SpfBlockStatus::Truncated: return "cut off before its end word";
    }
    return "";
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
    if (!options.layers) {
        if (options.json)
            std::fprintf(out, "%s\n", JsonText(HeaderJson(options.path, doc)).c_str());
        else
            PrintHeader(out, options.path, doc);
        return 0;
    }
    std::unique_ptr<CJsonListing> json;
    if (options.json)
        json = std::make_unique<CJsonListing>(out, HeaderJson(options.path, doc), "layer");
    else {
        PrintHeader(out, options.path, doc);
        std::fprintf(out, "\n layer     offset  contours  hatches    points     lines  block\n");
    }
    int result = 0;
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        const CBlock b = ReadBlock(doc, file, k);
        std::size_t contours = 0, hatches = 0, points = 0;
        for (const SpfRecord& r : b.records) {
            (r.tag == SPF_RECORD_CONTOUR ? contours : hatches) += 1;
            points += r.points.size();
        }
        if (doc.m_taggedLayout != 1)
            points = 2 * b.vectors.size();
        if (b.status != SpfBlockStatus::Complete)
            result = 1;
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
    if (json)
        json->Close();
    return result;
}

int VerifySpf(const std::string& path, const CCommandContext& context)
{
    CFileStream file;
    CSpfDataDoc doc;
    if (!OpenSpf(path, file, doc, context))
        return 1;
    int problems = 0;
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        const CBlock b = ReadBlock(doc, file, k);
        if (b.located && b.status == SpfBlockStatus::Complete)
            continue;
        if (++problems <= 10)
            std::fprintf(context.Err(), "layer %u: %s\n", k, StatusText(b).c_str());
    }
    // The index ends with its end word (tagged), and the file with its end word.
    std::uint16_t word = 0;
    if (doc.m_taggedLayout == 1) {
        const std::int64_t at =
            static_cast<std::int64_t>(doc.m_indexStart) + 4 * static_cast<std::int64_t>(doc.m_nLayerCount);
        if (!file.Seek(at) || !file.ReadU16(word) || word != SPF_INDEX_END) {
            ++problems;
            std::fprintf(context.Err(), "the layer index does not end after %u entries\n", doc.m_nLayerCount);
        }
    }
    if (file.Size() < 2 || !file.Seek(file.Size() - 2) || !file.ReadU16(word) || word != SPF_FILE_END) {
        ++problems;
        std::fprintf(context.Err(), "the file does not end with its end word\n");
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
