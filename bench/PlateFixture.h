#pragma once
// The plate layer of the scan benchmarks: a square plate with round holes on a grid.
#include "layer/Slice.h"

#include <cmath>
#include <memory>
#include <vector>

inline std::vector<C2DPoint> BenchCircle(float cx, float cy, float r, int n)
{
    std::vector<C2DPoint> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        p.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return p;
}

// A square plate of side `size` with round holes (64-gons) on a grid.
inline std::unique_ptr<CSlice> BenchPlate(float size, int holesPerSide, float radius)
{
    auto slice = std::make_unique<CSlice>();
    CSliceLoop& outer = slice->AddLoop();
    outer.m_points = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    outer.m_nType = LOOP_OUTER;
    const float pitch = size / static_cast<float>(holesPerSide);
    for (int i = 0; i < holesPerSide; ++i) {
        for (int j = 0; j < holesPerSide; ++j) {
            CSliceLoop& hole = slice->AddLoop();
            hole.m_points = BenchCircle(pitch * (i + 0.5f), pitch * (j + 0.5f), radius, 64);
            hole.m_nType = LOOP_INNER;
            outer.m_related.push_back(&hole);
            hole.m_related.push_back(&outer);
        }
    }
    slice->ComputeBoxes();
    return slice;
}
