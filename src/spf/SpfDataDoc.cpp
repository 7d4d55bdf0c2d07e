/*
 * Holds a machine file's header and reads or writes it in either layout. In the fixed layout
 * fields sit at set offsets and bounds are in machine units; in the tagged layout each field
 * follows its tag between a header start word and a header end word. Layers are found through the
 * index after the header. EntryOf reads one entry and its length, and CheckedIndex caches a view
 * of the whole index to find blocks that share or overrun space. FindLayer combines the two, and
 * LoadLayer reads a located block into a new scan plane.
 */
#include "spf/SpfDataDoc.h"

#include "geometry/2DPoint.h"
#include "io/ByteStream.h"
#include "io/FileStream.h"
#include "platform/Platform.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"

#include <algorithm>
#include <cmath>

// Values outside the int32 range, and NaN, give 0. Other values are truncated toward zero and keep
// their low 16 bits: 70000.7 gives 4464 and −1.5 gives 65535.
std::uint16_t TruncToU16(double v)
{
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return static_cast<std::uint16_t>(static_cast<long long>(v) & 0xFFFF);
}

// Encodes a millimetre bound through EncodeWordX with unit 1; ReadHeader undoes it with
// DecodeWordX for version 6 and versions from 8 on.
std::uint16_t BoundToWord(std::uint16_t mm) { return EncodeWordX(static_cast<float>(mm), 1.0f, 1); }

SpfDate TodaysDate()
{
    int year = 0, month = 0, day = 0;
    // The date parts are narrowed without checks: the year to 16 bits, month and day to 8 bits
    // each.
    Clock().Today(year, month, day);
    SpfDate date;
    date.year = static_cast<std::uint16_t>(year);
    date.month = static_cast<std::uint8_t>(month);
    date.day = static_cast<std::uint8_t>(day);
    return date;
}

CSpfDataDoc::CSpfDataDoc()
{
    // The machine file needs the vectors only: hatching keeps no more of the
    // scan lines than path planning uses.
    m_keepAllLines = false;
}

CSpfDataDoc::~CSpfDataDoc() { ClearPlanes(); }

void CSpfDataDoc::SetDefaults()
{
    // Defaults for a fresh header: version 1, no layers, zero bounds and today's date.
    m_magic = SPF_MAGIC;
    m_version = 1;
    m_signature = "QRB";
    m_nLayerCount = 0;
    m_thickness = 1.0f;
    m_unitX = m_unitY = 0.15f;
    m_date = TodaysDate();
    for (auto& b : m_reserved)
        b = 0;
    m_maxX = m_minX = m_maxY = m_minY = 0;
}

namespace {
bool WriteSignature(CByteStream& file, const std::string& signature)
{
    // At most three characters are kept and the rest of the five bytes stay zero, so a longer
    // signature is cut and a shorter one padded.
    char bytes[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < signature.size(); ++i)
        bytes[i] = signature[i];
    return file.Write(bytes, sizeof bytes);
}

// The date takes 4 bytes: a 16-bit year, then one byte each for month and day; ReadDate reads the
// same layout back.
bool WriteDate(CByteStream& file, const SpfDate& date)
{
    return file.WriteU16(date.year) && file.Write(&date.month, 1) && file.Write(&date.day, 1);
}

bool ReadDate(CByteStream& file, SpfDate& date)
{
    return file.ReadU16(date.year) && file.ReadExact(&date.month, 1) && file.ReadExact(&date.day, 1);
}

// Rounds up before truncating; this is used for bounds that must not shrink.
std::uint16_t CeilToU16(double v) { return TruncToU16(std::ceil(v)); }
} // namespace

bool CSpfDataDoc::WriteHeader(CByteStream& file)
{
    // The date is refreshed on every header write, so each write stamps the current day.
    m_date = TodaysDate();
    if (!file.Seek(0))
        return false;
    // The tagged layout forces m_version to SPF_TAGGED_VERSION; the fixed layout writes m_version
    // as it stands.
    if (m_taggedLayout == 1) {
        m_version = SPF_TAGGED_VERSION;
        return WriteTaggedHeader(file);
    }
    return WriteFixedHeader(file);
}

bool CSpfDataDoc::WriteTaggedHeader(CByteStream& file)
{
    bool ok = file.WriteU16(m_magic) && file.Write(&m_version, 1) && WriteSignature(file, m_signature) &&
              file.WriteU16(SPF_HEADER_START);
    ok = ok && file.WriteU16(SPF_TAG_LAYERS);
    // The position is taken after the tag, so it points at the count word itself.
    m_countOffset = file.Tell();
    ok = ok && file.WriteU16(m_nLayerCount);
    ok = ok && file.WriteU16(SPF_TAG_THICKNESS) && file.WriteF32(m_thickness / SPF_MM_PER_INCH);
    ok = ok && file.WriteU16(SPF_TAG_UNIT_X) && file.WriteF32(m_unitX / SPF_MM_PER_INCH);
    ok = ok && file.WriteU16(SPF_TAG_UNIT_Y) && file.WriteF32(m_unitY / SPF_MM_PER_INCH);
    ok = ok && file.WriteU16(SPF_TAG_DATE) && WriteDate(file, m_date);
    // Tell still points at the MAX_X tag here; the +2 skips the tag, so m_boundsOffset addresses
    // the first bound word.
    m_boundsOffset = file.Tell() + 2;
    // RewriteBounds relies on this order and on each bound being a 2-byte tag followed by a 2-byte
    // word.
    ok = ok && file.WriteU16(SPF_TAG_MAX_X) && file.WriteU16(BoundToWord(m_maxX));
    ok = ok && file.WriteU16(SPF_TAG_MIN_X) && file.WriteU16(BoundToWord(m_minX));
    ok = ok && file.WriteU16(SPF_TAG_MAX_Y) && file.WriteU16(BoundToWord(m_maxY));
    ok = ok && file.WriteU16(SPF_TAG_MIN_Y) && file.WriteU16(BoundToWord(m_minY));
    return ok && file.WriteU16(SPF_HEADER_END);
}

bool CSpfDataDoc::RewriteBounds(CByteStream& file) const
{
    // Nothing is written unless the layout is tagged and a bounds offset is known.
    if (m_taggedLayout != 1 || m_boundsOffset <= 0)
        return false;
    // The caller's position is restored after a full rewrite, so this can run in the middle of an
    // export.
    const std::int64_t back = file.Tell();
    // Fields 156 to 159, each a tag and its word.
    return file.Seek(m_boundsOffset) && file.WriteU16(BoundToWord(m_maxX)) && file.SeekRelative(2) &&
           file.WriteU16(BoundToWord(m_minX)) && file.SeekRelative(2) && file.WriteU16(BoundToWord(m_maxY)) &&
           file.SeekRelative(2) && file.WriteU16(BoundToWord(m_minY)) && file.Seek(back);
}

bool CSpfDataDoc::WriteFixedHeader(CByteStream& file)
{
    // Bounds in machine units; the machine Y axis points the other way, from
    // 5000 units above the part's origin.
    const float ux = m_unitX, uy = m_unitY;
    // X bounds are divided by the unit, floor for min and ceil for max. Y bounds are flipped: with
    // uy = 0.5, a max Y of 30 mm gives ceil(60) = 60 and is stored as WORD_Y_BASE − 60.
    const std::uint16_t minX = TruncToU16(static_cast<float>(m_minX) / ux);
    const std::uint16_t maxYw = static_cast<std::uint16_t>(WORD_Y_BASE - CeilToU16(static_cast<float>(m_maxY) / uy));
    const std::uint16_t maxX = CeilToU16(static_cast<float>(m_maxX) / ux);
    const std::uint16_t minYw = static_cast<std::uint16_t>(WORD_Y_BASE - TruncToU16(static_cast<float>(m_minY) / uy));
    const unsigned char reserved24[24] = {};
    // In this layout the layer count sits at a set place.
    m_countOffset = SPF_FIXED_COUNT_OFFSET;
    // ReadHeader seeks to 8 for the layer count and to 32 for the bounds, so the fields written
    // before each of those points must keep their sizes.
    return file.WriteU16(m_magic) && file.Write(&m_version, 1) && WriteSignature(file, m_signature) &&
           file.WriteU16(m_nLayerCount) && file.WriteF32(m_thickness / SPF_MM_PER_INCH) &&
           file.WriteF32(m_unitX / SPF_MM_PER_INCH) && file.WriteF32(m_unitY / SPF_MM_PER_INCH) &&
           WriteDate(file, m_date) && file.Write(m_reserved, sizeof m_reserved) && file.WriteU16(minX) &&
           file.WriteU16(maxYw) && file.WriteU16(maxX) && file.WriteU16(minYw) &&
           file.Write(reserved24, sizeof reserved24);
}

bool CSpfDataDoc::ReadTaggedFields(CByteStream& file)
{
    std::uint16_t word = 0;
    // Tagged fields may come in any order and may repeat, with the last value kept; any unknown
    // word fails the read.
    if (!file.ReadU16(word) || word != SPF_HEADER_START)
        return false;
    for (;;) {
        if (!file.ReadU16(word))
            return false;
        bool ok = true;
        switch (word) {
        case SPF_HEADER_END:
            // The layer index starts right after the end word.
            m_indexStart = static_cast<std::uint32_t>(file.Tell());
            return true;
        case SPF_TAG_LAYERS: ok = file.ReadU16(m_nLayerCount); break;
        case SPF_TAG_THICKNESS: ok = file.ReadF32(m_thickness); break;
        case SPF_TAG_UNIT_X: ok = file.ReadF32(m_unitX); break;
        case SPF_TAG_UNIT_Y: ok = file.ReadF32(m_unitY); break;
        case SPF_TAG_DATE: ok = ReadDate(file, m_date); break;
        case SPF_TAG_MAX_X: ok = file.ReadU16(m_maxX); break;
        case SPF_TAG_MIN_X: ok = file.ReadU16(m_minX); break;
        case SPF_TAG_MAX_Y: ok = file.ReadU16(m_maxY); break;
        case SPF_TAG_MIN_Y: ok = file.ReadU16(m_minY); break;
        default: return false;
        }
        if (!ok)
            return false;
    }
}

bool CSpfDataDoc::ReadHeader(CByteStream& file)
{
    // Resetting the cache makes CheckedIndex rebuild it for the new header.
    m_indexCheck = IndexCheck{};
    // Only magic and version come from the first 8 bytes; the signature is skipped, and the layout
    // fields start at offset 8.
    if (!file.Seek(0) || !file.ReadU16(m_magic) || !file.ReadExact(&m_version, 1) || !file.Seek(8))
        return false;
    if (IsTaggedVersion(m_version)) {
        m_taggedLayout = 1;
        if (!ReadTaggedFields(file))
            return false;
    } else {
        m_taggedLayout = 0;
        if (!file.ReadU16(m_nLayerCount) || !file.ReadF32(m_thickness) || !file.ReadF32(m_unitX) ||
            !file.ReadF32(m_unitY) || !ReadDate(file, m_date) || !file.Seek(32) || !file.ReadU16(m_minX) ||
            !file.ReadU16(m_maxY) || !file.ReadU16(m_maxX) || !file.ReadU16(m_minY))
            return false;
    }
    // Thickness and units are stored in the file through SPF_MM_PER_INCH and kept here in
    // millimetres.
    m_thickness *= SPF_MM_PER_INCH;
    m_unitX *= SPF_MM_PER_INCH;
    m_unitY *= SPF_MM_PER_INCH;
    // The larger unit serves as the hatch spacing and as the unit LoadLayer reads coordinates
    // with; units of 0.15 and 0.2 give 0.2.
    m_hatchSpace = m_unitX > m_unitY ? m_unitX : m_unitY;

    // Version 6 and versions from 8 on store bounds as encoded millimetre words. Older versions
    // store machine units, with Y flipped against WORD_Y_BASE: at uy = 0.5 a word of WORD_Y_BASE −
    // 60 gives 30 mm.
    if (m_version == 6 || m_version >= 8) {
        auto decode = [](std::uint16_t w) { return TruncToU16(DecodeWordX(w, 1.0f, 1)); };
        m_maxX = decode(m_maxX);
        m_minX = decode(m_minX);
        m_maxY = decode(m_maxY);
        m_minY = decode(m_minY);
    } else {
        const float ux = m_unitX, uy = m_unitY;
        const float minX = m_minX * ux;
        const float maxX = m_maxX * ux;
        const float maxY = static_cast<float>(WORD_Y_BASE - static_cast<int>(m_maxY)) * uy;
        const float minY = static_cast<float>(WORD_Y_BASE - static_cast<int>(m_minY)) * uy;
        m_minX = TruncToU16(minX);
        m_maxX = CeilToU16(maxX);
        m_maxY = CeilToU16(maxY);
        m_minY = TruncToU16(minY);
    }
    return true;
}

// Only a Located entry counts; Missing and Overlapping layers are both refused, so LoadLayer never
// reads a block that shares space with another.
bool CSpfDataDoc::LocateLayer(CByteStream& file, std::uint32_t k, std::int64_t& offset,
                              std::int64_t& vectorBytes) const
{
    return FindLayer(file, k, offset, vectorBytes) == SpfLayerEntry::Located;
}

// Builds or reuses one of two views of the index: for tagged files the sorted raw entries, for
// fixed files a flag per layer marking blocks whose extents overlap.
const CSpfDataDoc::IndexCheck& CSpfDataDoc::CheckedIndex(CByteStream& file) const
{
    // The cache is reused while layout, index start, layer count and file size are unchanged; any
    // difference rebuilds it.
    IndexCheck& c = m_indexCheck;
    const std::int64_t size = file.Size();
    if (c.built && c.tagged == m_taggedLayout && c.indexStart == m_indexStart && c.count == m_nLayerCount &&
        c.size == size)
        return c;
    c = IndexCheck{};
    c.built = true;
    c.tagged = m_taggedLayout;
    c.indexStart = m_indexStart;
    c.count = m_nLayerCount;
    c.size = size;
    // The stream position is saved and restored, so callers reading sequentially are not
    // disturbed.
    const std::int64_t back = file.Tell();
    if (m_taggedLayout == 1) {
        // Every entry the file holds, whatever it points at.
        for (std::uint32_t k = 0; k < m_nLayerCount; ++k) {
            const std::int64_t at = static_cast<std::int64_t>(m_indexStart) + 4 * static_cast<std::int64_t>(k);
            std::uint32_t entry = 0;
            if (at > size - 4 || !file.Seek(at) || !file.ReadU32(entry))
                break;
            c.sorted.push_back(entry);
        }
        // Entries are read until the file ends, even short of the count. Sorting lets FindLayer
        // find an entry's duplicates and its successor by binary search.
        std::sort(c.sorted.begin(), c.sorted.end());
    } else {
        // The blocks as the index marks them out: from an entry to its vectors'
        // end and the end word. Sorted by start, a block overlaps when it
        // starts before the furthest end of the blocks before it.
        struct Extent {
            std::int64_t start, end;
            std::uint32_t layer;
        };
        std::vector<Extent> extents;
        for (std::uint32_t k = 1; k <= m_nLayerCount; ++k) {
            std::int64_t offset = 0, vectorBytes = 0;
            // k − 1 makes the layer number an index into overlapping.
            if (EntryOf(file, k, offset, vectorBytes))
                extents.push_back({offset, offset + vectorBytes + 2, k - 1});
        }
        std::sort(extents.begin(), extents.end(),
                  [](const Extent& a, const Extent& b) { return a.start < b.start || (a.start == b.start && a.end < b.end); });
        c.overlapping.assign(m_nLayerCount, 0);
        std::int64_t furthest = -1;
        std::uint32_t holder = 0;
        // With extents [100,200), [150,180) and [250,300), the second starts at 150, before the
        // furthest end 200. It and the holder, the first, are both marked; the third starts after
        // 200 and stays unmarked.
        for (const Extent& e : extents) {
            if (e.start < furthest) {
                c.overlapping[e.layer] = 1;
                c.overlapping[holder] = 1;
            }
            // holder is the block reaching furthest so far, the one a later block would overlap.
            if (e.end > furthest) {
                furthest = e.end;
                holder = e.layer;
            }
        }
    }
    file.Seek(back);
    return c;
}

// Tells whether layer k's entry is usable and whether its block collides with another; the outputs
// always hold the entry as EntryOf read it.
SpfLayerEntry CSpfDataDoc::FindLayer(CByteStream& file, std::uint32_t k, std::int64_t& offset,
                                     std::int64_t& vectorBytes) const
{
    if (!EntryOf(file, k, offset, vectorBytes))
        return SpfLayerEntry::Missing;
    const std::int64_t at = offset;
    const std::int64_t bytes = vectorBytes;
    const IndexCheck& index = CheckedIndex(file);
    SpfLayerEntry result = SpfLayerEntry::Located;
    if (m_taggedLayout != 1) {
        if (index.overlapping[k - 1])
            result = SpfLayerEntry::Overlapping;
    } else {
        // same spans every index entry equal to this one, so more than one means two layers share
        // a block start. next is the following distinct start, or the file size, as the point this
        // block must end by.
        const auto same = std::equal_range(index.sorted.begin(), index.sorted.end(), static_cast<std::uint32_t>(at));
        const std::int64_t size = file.Size();
        const std::int64_t next = same.second == index.sorted.end() ? size : std::min<std::int64_t>(*same.second, size);
        // Starts below this point lie inside the header or index, so the preceding entry is
        // measured only when it could be a real block.
        const std::int64_t firstBlock =
            static_cast<std::int64_t>(m_indexStart) + 4 * static_cast<std::int64_t>(m_nLayerCount) + 2;
        if (same.second - same.first > 1) {
            result = SpfLayerEntry::Overlapping;
        } else if (next < size && MeasureTaggedBlock(file, at, next) == SpfBlockStatus::Truncated) {
            // The block runs into the next one.
            result = SpfLayerEntry::Overlapping;
        } else if (same.first != index.sorted.begin() && *(same.first - 1) >= firstBlock &&
                   MeasureTaggedBlock(file, *(same.first - 1), at) == SpfBlockStatus::Truncated) {
            // The block before it runs into this one.
            result = SpfLayerEntry::Overlapping;
        }
    }
    offset = at;
    vectorBytes = bytes;
    return result;
}

bool CSpfDataDoc::EntryOf(CByteStream& file, std::uint32_t k, std::int64_t& offset, std::int64_t& vectorBytes) const
{
    // The outputs are zeroed first, so a refusal before the entry is read reports 0.
    offset = 0;
    vectorBytes = 0;
    // k counts from 1 up to the layer count.
    if (m_nLayerCount == 0 || k < 1 || k > m_nLayerCount)
        return false;
    const std::int64_t size = file.Size();
    std::uint32_t entry = 0;
    if (m_taggedLayout == 1) {
        // Tagged entries are 4-byte offsets from m_indexStart. Lengths are not stored, so
        // vectorBytes stays 0 and the block's own end word bounds it.
        const std::int64_t at = static_cast<std::int64_t>(m_indexStart) + 4 * static_cast<std::int64_t>(k - 1);
        if (at > size - 4 || !file.Seek(at) || !file.ReadU32(entry))
            return false;
        offset = entry;
        // A block starts after the whole index and holds at least its start
        // and end words; an entry that says otherwise (an index cut short by
        // an interrupted export) is refused.
        const std::int64_t firstBlock =
            static_cast<std::int64_t>(m_indexStart) + 4 * static_cast<std::int64_t>(m_nLayerCount) + 2;
        // With m_indexStart at 40 and 3 layers, no block may start before 40 + 12 + 2 = 54.
        return offset >= firstBlock && offset <= size - 2;
    }
    // Fixed entries are also 4-byte offsets, with the index padded to groups of 16 entries of 64
    // bytes each: 17 layers take 2 groups, 128 bytes.
    const std::int64_t at = SPF_FIXED_INDEX_START + 4 * static_cast<std::int64_t>(k - 1);
    if (at > size - 4 || !file.Seek(at) || !file.ReadU32(entry))
        return false;
    offset = entry;
    // Blocks follow the header and the index (padded to 16 entries).
    const std::int64_t firstBlock =
        SPF_FIXED_INDEX_START + (static_cast<std::int64_t>(m_nLayerCount) + 15) / 16 * 64;
    if (offset < firstBlock || offset > size)
        return false;
    // The last layer ends 4 bytes before the end of the file. Any other layer ends 2 bytes before
    // the next entry, which is read right after this one: entries 1000 and 1810 give 808 bytes,
    // 101 vectors.
    if (k == m_nLayerCount) {
        vectorBytes = size - offset - 4;
    } else {
        std::uint32_t next = 0;
        if (!file.ReadU32(next))
            return false;
        vectorBytes = static_cast<std::int64_t>(next) - offset - 2;
    }
    // A next entry at or before this one gives a negative length; it is clamped to 0, so the layer
    // reads no vectors.
    if (vectorBytes < 0)
        vectorBytes = 0;
    return true;
}

bool CSpfDataDoc::LoadLayer(const std::string& path, std::uint32_t k)
{
    // With no layers nothing can be located, so the file is not opened.
    if (m_nLayerCount == 0)
        return false;
    CFileStream file;
    if (!file.Open(path, CFileStream::Mode::Read))
        return false;
    return LoadLayer(file, k);
}

void CSpfDataDoc::UpdateBox()
{
    // The box top is the height of the last layer, (count − 1) × thickness: 100 layers of 0.15 mm
    // give 14.85 mm.
    m_box.m_ptMax.SetPoint(m_maxX, m_maxY, static_cast<float>(m_nLayerCount - 1) * m_thickness);
    m_box.m_ptMin.SetPoint(m_minX, m_minY, 0.0f);
}

void CSpfDataDoc::UpdateCentre()
{
    m_centre.SetPoint((m_box.m_ptMax.m_x + m_box.m_ptMin.m_x) / 2, (m_box.m_ptMax.m_y + m_box.m_ptMin.m_y) / 2,
                      (m_box.m_ptMax.m_z + m_box.m_ptMin.m_z) / 2);
}

bool CSpfDataDoc::LoadLayer(CByteStream& file, std::uint32_t k)
{
    std::int64_t offset = 0, vectorBytes = 0;
    if (!LocateLayer(file, k, offset, vectorBytes))
        return false;
    // Layer k sits at (k − 1) × thickness, matching the box from UpdateBox.
    const float z = static_cast<float>(k - 1) * m_thickness;
    // The scan plane reads its own block: one plane path whose pool holds
    // the lines in file order; a cut-off block keeps what was read.
    CScanPlane plane(z, 0, static_cast<int>(offset));
    // The plane is appended whatever ReadPaths returns, so LoadLayer's result reflects only
    // whether the layer was located.
    plane.ReadPaths(file, vectorBytes, m_hatchSpace, m_taggedLayout);
    m_planes.push_back(std::move(plane));
    return true;
}

void CSpfDataDoc::DrawPlanes(int pause, IDrawSurface& surface, int w, int h, float zoom, float ox, float oy) const
{
    // Every loaded plane is drawn in the document's path colour, with jump moves passed as 1 when
    // m_bJumpTrack is set.
    for (const CScanPlane& plane : m_planes)
        plane.DrawPaths(pause, surface, w, h, m_crPaths, m_bJumpTrack ? 1 : 0, zoom, ox, oy);
}
