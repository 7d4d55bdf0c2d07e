/*
 * Maps points between world millimetres and a scan frame turned by an angle about an origin, with
 * an optional exact further quarter turn. The constructor normalises the angle and caches its
 * cosine and sine; every conversion works in double and rounds to float only at the end.
 */
#include "strategy/ScanFrame.h"

#include <cmath>
#include <numbers>

CScanFrame::CScanFrame(double angle, double originX, double originY) : m_originX(originX), m_originY(originY)
{
    // fmod keeps the sign, so -30 stays -30 here and becomes 150 below; an infinite or NaN angle
    // gives a non-finite result and falls back to 0.
    double a = std::fmod(angle, 180.0);
    if (!std::isfinite(a))
        a = 0.0;
    if (a < 0.0)
        a += 180.0;
    m_angle = a;
    // Exact values keep lines along X or Y exactly axis-aligned, which cos and sin of the radian
    // value would not.
    if (a == 0.0) {
        m_cos = 1.0, m_sin = 0.0;
    } else if (a == 90.0) {
        m_cos = 0.0, m_sin = 1.0;
    } else {
        const double r = a * std::numbers::pi / 180.0;
        m_cos = std::cos(r);
        m_sin = std::sin(r);
    }
}

CScanFrame CScanFrame::Quarter() const
{
    CScanFrame q = *this;
    q.m_quarter = !m_quarter;
    return q;
}

void CScanFrame::FromLocalExact(double x, double y, double& fx, double& fy) const
{
    const double bx = x * m_cos + y * m_sin;
    const double by = y * m_cos - x * m_sin;
    if (m_quarter) {
        fx = by;
        fy = -bx;
    } else {
        fx = bx;
        fy = by;
    }
}

C2DPoint CScanFrame::FromLocal(double x, double y) const
{
    double fx = 0.0, fy = 0.0;
    FromLocalExact(x, y, fx, fy);
    return {static_cast<float>(fx), static_cast<float>(fy)};
}

C2DPoint CScanFrame::FromWorld(const C2DPoint& p) const
{
    return FromLocal(static_cast<double>(p.m_x) - m_originX, static_cast<double>(p.m_y) - m_originY);
}

C2DPoint CScanFrame::ToWorld(const C2DPoint& p) const
{
    double bx = p.m_x, by = p.m_y;
    if (m_quarter) {
        bx = -static_cast<double>(p.m_y);
        by = p.m_x;
    }
    const double x = m_originX + (bx * m_cos - by * m_sin);
    const double y = m_originY + (bx * m_sin + by * m_cos);
    return {static_cast<float>(x), static_cast<float>(y)};
}

double CScanFrame::Angle() const
{
    if (!m_quarter)
        return m_angle;
    // A base angle of 120 gives 30 for the quarter frame, keeping the result in [0, 180).
    return m_angle < 90.0 ? m_angle + 90.0 : m_angle - 90.0;
}
