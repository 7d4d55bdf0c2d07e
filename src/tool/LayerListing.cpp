/*
 * Turns read slice layers into counts and writes them either as a fixed-width text table or as
 * JSON entries through CJsonListing. A CLayerListing's lifetime brackets the layers: its
 * constructor prints the table heading or opens the JSON with the header members. Its destructor
 * closes the JSON with the tail members, which must be set before it runs. ListSliceFile ties
 * these together around a caller-supplied layer loop.
 */
#include "tool/LayerListing.h"

#include "layer/Slice.h"
#include "tool/ToolSupport.h"

CLayerFigures FiguresOf(int index, float z, const CSlice* layer)
{
    CLayerFigures f;
    f.index = index;
    // Without a layer, the given z is kept and every count stays zero.
    f.z = layer ? layer->m_fHeight : z;
    if (!layer)
        return f;
    f.contours = layer->m_loops.size();
    f.outer = layer->m_outerLoops.size();
    f.holes = layer->m_innerLoops.size();
    for (const auto& loop : layer->m_loops)
        f.points += loop->m_points.size();
    f.hatches = layer->m_hatches.size();
    for (const CHatch& h : layer->m_hatches)
        f.vectors += h.m_vectors.size();
    return f;
}

CLayerListing::CLayerListing(std::FILE* out, bool json, const ToolJson& head) : m_out(out)
{
    if (json)
        m_json = std::make_unique<CJsonListing>(out, head, "layer");
    else
        std::fprintf(out, "\n layer          z  contours  outer  holes   points  hatches  vectors\n");
}

CLayerListing::~CLayerListing()
{
    if (m_json)
        m_json->Close(m_tail);
}

void CLayerListing::Add(const CLayerFigures& f)
{
    if (m_json) {
        m_json->Add(ToolJson{{"index", f.index},
                             {"z", JsonNumber(f.z)},
                             {"contours", f.contours},
                             {"outer", f.outer},
                             {"holes", f.holes},
                             {"points", f.points},
                             {"hatches", f.hatches},
                             {"vectors", f.vectors}});
        return;
    }
    // Column widths line up under the heading printed by the constructor.
    std::fprintf(m_out, "%6d %10s %9zu %6zu %6zu %8zu %8zu %8zu\n", f.index, FormatNumber(f.z).c_str(), f.contours,
                 f.outer, f.holes, f.points, f.hatches, f.vectors);
}

int ListSliceFile(std::FILE* out, bool json, bool layers, ToolJson head, const CReadWarnings& warnings,
                  const std::function<int(CLayerListing&)>& listLayers)
{
    // Without --layers, the warnings go into the JSON header, or as text after the already printed
    // header.
    if (!layers) {
        if (json) {
            AddWarnings(head, warnings);
            std::fprintf(out, "%s\n", JsonText(head).c_str());
        } else {
            ListWarnings(out, warnings);
        }
        return 0;
    }
    int result = 0;
    {
        CLayerListing listing(out, json, head);
        result = listLayers(listing);
        ToolJson tail = ToolJson::object();
        AddWarnings(tail, warnings);
        listing.SetTail(std::move(tail));
    }
    // In text, the warnings follow the table.
    if (!json)
        ListWarnings(out, warnings);
    return result;
}
