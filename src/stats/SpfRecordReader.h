#pragma once
#include "geometry/2DPoint.h"
#include "spf/SpfDataDoc.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CByteStream;
class CFileStream;
class IProgress;
class IScanRecordSink;

enum class SpfReadStatus {
    Ok,           // every layer was read whole
    CannotOpen,   // the file could not be opened
    NotAnSpf,     // the header could not be read, or its thickness or unit is no finite number
    Damaged,      // some layers were missing or cut short; what could be read was fed
    Cancelled,    // the progress callback asked to stop
};

// Called after each layer with (layers done, layers in the file); returning
// false stops the walk.
using LayerProgress = std::function<bool(std::uint32_t done, std::uint32_t total)>;
// Feeds one layer whose tagged records (301/302, without the block's start
// and end words) fill the stream, as an export writes them: BeginLayer(k, z),
// the records, EndLayer. False when the records are cut short.
bool FeedLayerRecords(CByteStream& records, std::uint32_t k, float z, IScanRecordSink& sink);

// A LayerProgress over the platform's progress dialog: the position in
// percent, and a stop once Cancel has been pressed.
LayerProgress ProgressOf(IProgress& progress);

// Walks every layer of a machine file through its index and feeds the
// records to a sink in file order: 301 hatch records and 302 contour records
// of the tagged layout with their points; in the fixed layout, which does not
// tell contours from hatches, every vector as a hatch record of two points.
// Points are read and decoded in small pieces, so memory stays the same
// however large a layer is.
//
// Damaged files are read as far as they go: a layer whose index entry or
// block cannot be found is fed empty, a block cut short is fed as far as it
// goes; both are reported to the sink (LayerDamaged) and counted.
class CSpfRecordReader {
public:
    CSpfRecordReader();
    ~CSpfRecordReader();
    CSpfRecordReader(const CSpfRecordReader&) = delete;
    CSpfRecordReader& operator=(const CSpfRecordReader&) = delete;

    // Opens the file and reads its header.
    [[nodiscard]] SpfReadStatus Open(const std::string& path);
    // Reads the header of a stream the caller keeps alive while reading.
    [[nodiscard]] SpfReadStatus Open(CByteStream& stream);

    std::uint32_t LayerCount() const { return m_header.m_nLayerCount; }
    // The header values (thickness, units, bounds, layout).
    const CSpfDataDoc& Header() const { return m_header; }
    // Height of layer k, as the preview places it: (k - 1) x thickness.
    float LayerZ(std::uint32_t k) const;

    // Feeds layers 1 to LayerCount in order. Ok, Damaged or Cancelled.
    [[nodiscard]] SpfReadStatus Run(IScanRecordSink& sink, const LayerProgress& progress = {});
    // Feeds layer k (BeginLayer ... EndLayer); false when it was damaged.
    bool FeedLayer(std::uint32_t k, IScanRecordSink& sink);

    std::uint32_t DamagedLayers() const { return m_damaged; }
    std::uint32_t FirstDamagedLayer() const { return m_firstDamaged; }   // 0: none

private:
    bool FeedTagged(std::int64_t offset, IScanRecordSink& sink);
    bool FeedFixed(std::int64_t offset, std::int64_t vectorBytes, IScanRecordSink& sink);
    SpfReadStatus ReadHeader();

    std::unique_ptr<CFileStream> m_file;
    CByteStream* m_stream = nullptr;
    CSpfDataDoc m_header;
    std::vector<unsigned char> m_bytes;   // one piece of coordinate words
    std::vector<C2DPoint> m_points;       // the same piece decoded
    std::uint32_t m_damaged = 0;
    std::uint32_t m_firstDamaged = 0;
};
