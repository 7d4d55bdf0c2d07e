#pragma once
#include "geometry/2DPoint.h"

#include <cstddef>
#include <cstdint>

// The kind of a scan record; the values are the record tags of the machine
// file.
enum class ScanRecordKind : std::uint16_t {
    Hatch = 301,
    Contour = 302,
};

// Sees the records of layers in the order the laser follows them: a record
// is a polyline scanned from its first point to its last, and between two
// records the laser is off and jumps. Whatever produces records (the machine
// file reader, the planned paths of an export) feeds one of these, so every
// consumer sees both sources alike.
//
// Calls come as BeginLayer, then per record BeginRecord, AddPoints (the
// record's points, in one or several pieces) and EndRecord, then EndLayer.
class IScanRecordSink {
public:
    virtual ~IScanRecordSink() = default;

    // layer counts from 1; z is the layer height in mm.
    virtual void BeginLayer(std::uint32_t layer, float z) = 0;
    virtual void BeginRecord(ScanRecordKind kind) = 0;
    virtual void AddPoints(const C2DPoint* points, std::size_t count) = 0;
    virtual void EndRecord() = 0;
    virtual void EndLayer() = 0;
    // A reader could not give the whole layer (a damaged file); called before
    // EndLayer. What was read has been fed.
    virtual void LayerDamaged() {}

    // A whole record at once.
    void Record(ScanRecordKind kind, const C2DPoint* points, std::size_t count)
    {
        BeginRecord(kind);
        if (count > 0)
            AddPoints(points, count);
        EndRecord();
    }
};
