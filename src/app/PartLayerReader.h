#pragma once
#include "app/ExportPart.h"
#include "cli/Cli.h"
#include "ssl/Ssl.h"

#include <cstdint>
#include <vector>

class CSlice;

// One layer of the open part, read for a preview through a reading of its
// own (the document's holders are left as they are). Only the layer asked for
// is kept. Reads ask nothing and tell nothing: a topology error goes on, a
// file that cannot be read is a false result the caller shows.
class CPartLayerReader {
public:
    explicit CPartLayerReader(const CExportPart& part);
    CPartLayerReader(const CPartLayerReader&) = delete;
    CPartLayerReader& operator=(const CPartLayerReader&) = delete;

    // Reads layer k (from 1) in place of the layer held. False when there is
    // no such layer or the file cannot be read; a layer without contours
    // reads as true with no slices.
    [[nodiscard]] bool Read(std::uint32_t k);
    // The slices of the layer read, as the export hatches them.
    std::vector<CSlice*> Slices() const;
    std::uint32_t Layer() const { return m_layer; }

private:
    bool ReadCli(std::uint32_t k);
    bool ReadSsl(std::uint32_t k);

    CExportPart m_part;
    CCli m_cli;
    CSsl m_ssl;
    std::uint32_t m_layer = 0;
    std::uint32_t m_sslConsumed = 0;   // SSL layers read since the reading was opened
};
