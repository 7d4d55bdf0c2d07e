/*
 * Resets, writes and draws one layer made by the strategy hatcher. Write puts the contour scans
 * before or after the hatch cells, as m_contourOrder says. Each cell finds its plane path through
 * its plane and path indices and writes it chained by m_joined when m_connect is 1, or separately
 * otherwise. Draw paints the contours first and then every plane's paths.
 */
#include "strategy/StrategyLayer.h"

void CStrategyLayer::Clear()
{
    m_planes.clear();
    m_cells.clear();
    m_contours.clear();
    m_frames.clear();
    m_regions.clear();
    // The box is emptied too, so a layer cleared and left unfilled reports that it has nothing to
    // write.
    m_box.ResetBox();
}

int CStrategyLayer::Write(CByteStream& body, float hatchSpace, int tagged) const
{
    // Any tagged value other than 1 writes the contour segments in mode 0.
    const int mode = tagged == 1 ? 1 : 0;
    int written = 0;
    auto contours = [&] {
        for (const Contour& c : m_contours)
            written += c.m_loop->WriteSegments(body, hatchSpace, mode);
    };
    if (m_contourOrder == ContourOrder::Before)
        contours();
    for (const Cell& cell : m_cells) {
        const CPlanePath& path = m_planes[cell.m_plane].m_paths[cell.m_path];
        written += m_connect == 1 ? path.WriteJoined(body, cell.m_joined, hatchSpace, tagged)
                                  : path.WriteSeparate(body, hatchSpace, tagged);
    }
    if (m_contourOrder == ContourOrder::After)
        contours();
    return written;
}

void CStrategyLayer::Draw(IDrawSurface& surface, int w, int h, Colour paths, Colour contours, int jump, float zoom,
                          float ox, float oy) const
{
    for (const Contour& c : m_contours)
        c.m_loop->DrawLoop(surface, w, h, contours, zoom, ox, oy);
    for (const CScanPlane& plane : m_planes)
        plane.DrawPaths(0, surface, w, h, paths, jump, zoom, ox, oy);
}
