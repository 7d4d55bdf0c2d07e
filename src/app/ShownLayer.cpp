/*
 * Holds the one layer the navigator shows. Begin clears it and sets its kind and number; Clear
 * makes it inactive again. The ExtendBox functions grow a bounding box over finite points, with
 * any telling whether the box holds a point yet.
 */
#include "app/ShownLayer.h"

#include <algorithm>
#include <cmath>

void CShownLayer::Clear()
{
    m_kind = FileKind::None;
    m_number = 0;
    m_main.reset();
    m_mainDrawn = false;
    m_contours.clear();
    m_planes.clear();
}

void CShownLayer::Begin(FileKind kind, std::uint32_t number)
{
    Clear();
    m_kind = kind;
    m_number = number;
}

namespace {
void Extend(C2DBox& box, bool& any, const C2DPoint& p)
{
    // Infinite or NaN coordinates are skipped so they cannot stretch the box.
    if (!std::isfinite(p.m_x) || !std::isfinite(p.m_y))
        return;
    if (!any) {
        box.m_ptMin = p;
        box.m_ptMax = p;
        any = true;
        return;
    }
    box.m_ptMin.m_x = std::min(box.m_ptMin.m_x, p.m_x);
    box.m_ptMin.m_y = std::min(box.m_ptMin.m_y, p.m_y);
    box.m_ptMax.m_x = std::max(box.m_ptMax.m_x, p.m_x);
    box.m_ptMax.m_y = std::max(box.m_ptMax.m_y, p.m_y);
}
} // namespace

void ExtendBox(C2DBox& box, bool& any, const CSlice& layer)
{
    for (const auto& loop : layer.m_loops)
        for (const C2DPoint& p : loop->m_points)
            Extend(box, any, p);
}

void ExtendBox(C2DBox& box, bool& any, const std::vector<CScanPlane>& planes)
{
    for (const CScanPlane& plane : planes)
        for (const CPlanePath& path : plane.m_paths)
            for (const C2DLine& v : path.m_scanPath.empty() ? path.m_vectors : path.m_scanPath) {
                Extend(box, any, v.m_ptStart);
                Extend(box, any, v.m_ptEnd);
            }
}
