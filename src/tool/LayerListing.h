#pragma once
#include "tool/ToolJson.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

class CReadWarnings;
class CSlice;

// The per-layer figures `info --layers` prints for slice files (CLI and SSL alike).
struct CLayerFigures {
    int index = 0;
    float z = 0;
    std::size_t contours = 0, outer = 0, holes = 0, points = 0, hatches = 0, vectors = 0;
};

// Figures of a layer read at height z; a layer that yielded nothing has only its height.
CLayerFigures FiguresOf(int index, float z, const CSlice* layer);

// The listing of a slice file's layers: a table under its heading, or the
// JSON member "layer" after the header's members (head).
class CLayerListing {
public:
    CLayerListing(std::FILE* out, bool json, const ToolJson& head);
    ~CLayerListing();   // ends the listing
    CLayerListing(const CLayerListing&) = delete;
    CLayerListing& operator=(const CLayerListing&) = delete;

    void Add(const CLayerFigures& f);
    // Members the JSON object ends with, after the layers.
    void SetTail(ToolJson tail) { m_tail = std::move(tail); }

private:
    std::FILE* m_out;
    std::unique_ptr<CJsonListing> m_json;
    ToolJson m_tail = ToolJson::object();
};

// What `info` lists of a slice file after its header (head in JSON, already
// printed as text): with layers, the listing filled by listLayers; then the
// warnings of the reading. Returns listLayers' result, 0 without layers.
int ListSliceFile(std::FILE* out, bool json, bool layers, ToolJson head, const CReadWarnings& warnings,
                  const std::function<int(CLayerListing&)>& listLayers);
