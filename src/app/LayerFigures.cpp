/*
 * Counts a layer's outer contours and holes by loop type. It also sums the length of scan vectors
 * and of the jump gaps between consecutive vectors within each plane path.
 */
#include "app/LayerFigures.h"

#include <cmath>

void CountContours(const CSlice& layer, int& outer, int& holes)
{
    outer = holes = 0;
    for (const auto& loop : layer.m_loops) {
        if (loop->m_nType == LOOP_OUTER)
            ++outer;
        else if (loop->m_nType == LOOP_INNER)
            ++holes;
    }
}

namespace {
double Length(const C2DPoint& a, const C2DPoint& b)
{
    const double dx = static_cast<double>(b.m_x) - a.m_x;
    const double dy = static_cast<double>(b.m_y) - a.m_y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

void MeasurePlanes(const std::vector<CScanPlane>& planes, std::int64_t& vectors, double& laserOn, double& jump)
{
    vectors = 0;
    laserOn = jump = 0.0;
    for (const CScanPlane& plane : planes)
        for (const CPlanePath& path : plane.m_paths) {
            // A path's scan path is measured when present, else its raw vectors. For example,
            // (0,0)-(1,0) followed by (3,0)-(4,0) gives laserOn 2 and jump 2.
            const std::vector<C2DLine>& list = path.m_scanPath.empty() ? path.m_vectors : path.m_scanPath;
            for (std::size_t i = 0; i < list.size(); ++i) {
                laserOn += Length(list[i].m_ptStart, list[i].m_ptEnd);
                if (i > 0)
                    jump += Length(list[i - 1].m_ptEnd, list[i].m_ptStart);
            }
            vectors += static_cast<std::int64_t>(list.size());
        }
}
