/*
 * Checks and derives the scan strategy options: whether all sit at the struct's defaults, which
 * option first breaks its range or conflicts with another, and the per-layer angle, island shift
 * and contour distances worked out from them.
 */
#include "strategy/ScanStrategy.h"

#include <cmath>

namespace {

// NaN and infinite values fail every comparison here, so they are out of range.
bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
// Off (exactly 0) or within the range.
bool OffOrWithin(float v, float lo, float hi) { return v == 0.0f || Within(v, lo, hi); }

} // namespace

bool CScanStrategy::IsClassic() const
{
    // A default-constructed instance supplies the defaults, so changing a default changes this
    // test too; comparison is exact, so any nonzero change counts.
    const CScanStrategy d;
    return m_hatchAngle == d.m_hatchAngle && m_rotate == d.m_rotate && m_stripeWidth == d.m_stripeWidth &&
           m_stripeOverlap == d.m_stripeOverlap && m_islandSize == d.m_islandSize &&
           m_islandOverlap == d.m_islandOverlap && m_islandShift == d.m_islandShift &&
           m_contourPasses == d.m_contourPasses && m_contourOffset == d.m_contourOffset &&
           m_contourSpacing == d.m_contourSpacing && m_hatchInset == d.m_hatchInset &&
           m_contourOrder == d.m_contourOrder;
}

std::string_view CScanStrategy::Validate() const
{
    if (!Within(m_hatchAngle, ANGLE_MIN, ANGLE_MAX))
        return "StrategyAngleRange";
    if (!Within(m_rotate, ANGLE_MIN, ANGLE_MAX))
        return "StrategyRotateRange";
    if (!OffOrWithin(m_stripeWidth, CELL_MIN, CELL_MAX))
        return "StrategyStripeRange";
    if (!OffOrWithin(m_islandSize, CELL_MIN, CELL_MAX))
        return "StrategyIslandRange";
    // Stripes and islands exclude each other even when each is in range.
    if (m_stripeWidth > 0.0f && m_islandSize > 0.0f)
        return "StrategyStripesAndIslands";
    // The overlap must stay below the stripe width: width 1 with overlap 1 is refused.
    if (!Within(m_stripeOverlap, 0.0f, OVERLAP_MAX) || (m_stripeWidth > 0.0f && !(m_stripeOverlap < m_stripeWidth)))
        return "StrategyStripeOverlapRange";
    if (!Within(m_islandOverlap, 0.0f, OVERLAP_MAX) || (m_islandSize > 0.0f && !(m_islandOverlap < m_islandSize)))
        return "StrategyIslandOverlapRange";
    if (!Within(m_islandShift, 0.0f, SHIFT_MAX))
        return "StrategyIslandShiftRange";
    if (m_contourPasses < 0 || m_contourPasses > PASSES_MAX)
        return "StrategyPassesRange";
    if (!Within(m_contourOffset, 0.0f, OFFSET_MAX))
        return "StrategyOffsetRange";
    if (!Within(m_contourSpacing, SPACING_MIN, SPACING_MAX))
        return "StrategySpacingRange";
    if (!Within(m_hatchInset, 0.0f, OFFSET_MAX))
        return "StrategyInsetRange";
    if (m_contourOrder != ContourOrder::Before && m_contourOrder != ContourOrder::After)
        return "StrategyContourOrder";
    return {};
}

double CScanStrategy::LayerAngle(std::uint32_t k) const
{
    // Hatch angle 30 with rotation 67 gives layer 3 fmod(231, 180) = 51.
    double a = std::fmod(static_cast<double>(m_hatchAngle) + static_cast<double>(k) * m_rotate, 180.0);
    if (!std::isfinite(a))
        return 0.0;
    if (a < 0.0)
        a += 180.0;
    // Adding 180 to a tiny negative value can round to exactly 180, folded to 0.
    return a >= 180.0 ? 0.0 : a;
}

double CScanStrategy::IslandShift(std::uint32_t k) const
{
    if (!(m_islandSize > 0.0f))
        return 0.0;
    // Shift 0.3 with size 1 gives layer 5 a shift of 1.5 mod 1 = 0.5.
    const double s = std::fmod(static_cast<double>(k) * m_islandShift, static_cast<double>(m_islandSize));
    return std::isfinite(s) && s >= 0.0 ? s : 0.0;
}

double CScanStrategy::PassDistance(int i) const
{
    return static_cast<double>(m_contourOffset) + static_cast<double>(i) * m_contourSpacing;
}

double CScanStrategy::HatchDistance() const
{
    // Three passes at offset 0.05 and spacing 0.1 put the innermost at 0.25; an inset of 0.1 gives
    // 0.35.
    const double contour = m_contourPasses > 0 ? PassDistance(m_contourPasses - 1) : 0.0;
    return contour + m_hatchInset;
}
