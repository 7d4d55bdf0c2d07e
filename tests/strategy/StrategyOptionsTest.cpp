// The scan strategy options: defaults, what counts as classic, ranges and
// refusals with their texts, and the per-layer angle and island shift.
#include "platform/Texts.h"
#include "strategy/ScanStrategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

TEST(ScanStrategyOptions, DefaultsAreClassicAndAnyOptionMakesTheStrategyMode)
{
    // A default-built strategy is both classic and inactive, and it validates with no refusal.
    const CScanStrategy d;
    EXPECT_TRUE(d.IsClassic());
    EXPECT_FALSE(d.Active());
    EXPECT_TRUE(d.Validate().empty());
    EXPECT_EQ(d.m_contourSpacing, 0.1f);
    EXPECT_EQ(d.m_contourOrder, ContourOrder::After);

    // Each of the twelve options, changed alone from its default, must switch on the strategy
    // mode; this includes contour spacing and contour order, although no passes are set for them
    // to act on.
    const std::vector<std::function<void(CScanStrategy&)>> changes = {
        [](CScanStrategy& s) { s.m_hatchAngle = 67; },     [](CScanStrategy& s) { s.m_rotate = 67; },
        [](CScanStrategy& s) { s.m_stripeWidth = 5; },     [](CScanStrategy& s) { s.m_stripeOverlap = 0.1f; },
        [](CScanStrategy& s) { s.m_islandSize = 5; },      [](CScanStrategy& s) { s.m_islandOverlap = 0.1f; },
        [](CScanStrategy& s) { s.m_islandShift = 1; },     [](CScanStrategy& s) { s.m_contourPasses = 1; },
        [](CScanStrategy& s) { s.m_contourOffset = 0.05f; }, [](CScanStrategy& s) { s.m_contourSpacing = 0.2f; },
        [](CScanStrategy& s) { s.m_hatchInset = 0.1f; },
        [](CScanStrategy& s) { s.m_contourOrder = ContourOrder::Before; },
    };
    for (std::size_t k = 0; k < changes.size(); ++k) {
        CScanStrategy s;
        changes[k](s);
        EXPECT_TRUE(s.Active()) << "change " << k;
    }
}

TEST(ScanStrategyOptions, RangesAndConflictsAreRefusedWithTheirTexts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(CScanStrategy&)> set;
        const char* refusal;   // nullptr: accepted
    };
    // Cases come in pairs around each limit: angle 180 is accepted while -1 and NaN are refused,
    // stripe width 0.5 is accepted and 0.4 refused, and 20 passes are accepted while 21 are
    // refused.
    const Case cases[] = {
        {"angle 180", [](CScanStrategy& s) { s.m_hatchAngle = 180; }, nullptr},
        {"angle -1", [](CScanStrategy& s) { s.m_hatchAngle = -1; }, "StrategyAngleRange"},
        {"angle NaN", [&](CScanStrategy& s) { s.m_hatchAngle = nan; }, "StrategyAngleRange"},
        {"rotate 181", [](CScanStrategy& s) { s.m_rotate = 181; }, "StrategyRotateRange"},
        {"stripes 0.5", [](CScanStrategy& s) { s.m_stripeWidth = 0.5f; }, nullptr},
        {"stripes 0.4", [](CScanStrategy& s) { s.m_stripeWidth = 0.4f; }, "StrategyStripeRange"},
        {"stripes -5", [](CScanStrategy& s) { s.m_stripeWidth = -5; }, "StrategyStripeRange"},
        {"islands 2001", [](CScanStrategy& s) { s.m_islandSize = 2001; }, "StrategyIslandRange"},
        {"stripes and islands", [](CScanStrategy& s) { s.m_stripeWidth = 5, s.m_islandSize = 5; },
         "StrategyStripesAndIslands"},
        {"stripe overlap = width", [](CScanStrategy& s) { s.m_stripeWidth = 1, s.m_stripeOverlap = 1; },
         "StrategyStripeOverlapRange"},
        {"stripe overlap 11", [](CScanStrategy& s) { s.m_stripeOverlap = 11; }, "StrategyStripeOverlapRange"},
        {"island overlap below size", [](CScanStrategy& s) { s.m_islandSize = 5, s.m_islandOverlap = 4.9f; }, nullptr},
        {"island overlap = size", [](CScanStrategy& s) { s.m_islandSize = 1, s.m_islandOverlap = 1; },
         "StrategyIslandOverlapRange"},
        {"island shift -1", [](CScanStrategy& s) { s.m_islandShift = -1; }, "StrategyIslandShiftRange"},
        {"passes 20", [](CScanStrategy& s) { s.m_contourPasses = 20; }, nullptr},
        {"passes 21", [](CScanStrategy& s) { s.m_contourPasses = 21; }, "StrategyPassesRange"},
        {"passes -1", [](CScanStrategy& s) { s.m_contourPasses = -1; }, "StrategyPassesRange"},
        {"offset 5.5", [](CScanStrategy& s) { s.m_contourOffset = 5.5f; }, "StrategyOffsetRange"},
        {"spacing 0", [](CScanStrategy& s) { s.m_contourSpacing = 0; }, "StrategySpacingRange"},
        {"inset NaN", [&](CScanStrategy& s) { s.m_hatchInset = nan; }, "StrategyInsetRange"},
        {"order 7", [](CScanStrategy& s) { s.m_contourOrder = static_cast<ContourOrder>(7); }, "StrategyContourOrder"},
    };
    // Each case starts from the defaults, so only its one change decides the outcome.
    for (const Case& c : cases) {
        CScanStrategy s;
        c.set(s);
        // Validate returns an empty view when the settings are accepted, and otherwise the key of
        // the refusal text.
        const std::string_view got = s.Validate();
        if (!c.refusal) {
            EXPECT_TRUE(got.empty()) << c.what << ": " << got;
            continue;
        }
        EXPECT_EQ(got, c.refusal) << c.what;
        // The key must have texts in both languages; an English text equal to the Chinese one is
        // taken to mean that the Chinese text is missing.
        EXPECT_TRUE(HasText(got)) << got;
        const std::string en = TrIn(got, false), zh = TrIn(got, true);
        EXPECT_FALSE(en.empty());
        EXPECT_NE(en, zh) << got << " has no Chinese text";
    }
}

TEST(ScanStrategyOptions, LayerAngleTurnsByTheRotationModulo180)
{
    // The layer angle is the hatch angle plus the layer index times the rotation, taken modulo
    // 180.
    CScanStrategy s;
    EXPECT_EQ(s.LayerAngle(0), 0.0);
    s.m_hatchAngle = 30;
    s.m_rotate = 67;
    EXPECT_DOUBLE_EQ(s.LayerAngle(0), 30.0);
    EXPECT_DOUBLE_EQ(s.LayerAngle(1), 97.0);
    EXPECT_DOUBLE_EQ(s.LayerAngle(3), 51.0);   // 30 + 201 = 231
    // Even a layer index of 65535 must match fmod of the same sum computed in doubles.
    EXPECT_DOUBLE_EQ(s.LayerAngle(65535), std::fmod(30.0 + 65535.0 * 67.0, 180.0));
    s.m_hatchAngle = 180;
    s.m_rotate = 0;
    // An angle of 180 comes out as 0, which is the same line direction.
    EXPECT_EQ(s.LayerAngle(4), 0.0);
    s.m_hatchAngle = 90;
    s.m_rotate = 90;
    // 90 plus 90 wraps back to 0 at layer 1, and layer 2 gives 270 mod 180 = 90.
    EXPECT_EQ(s.LayerAngle(1), 0.0);
    EXPECT_EQ(s.LayerAngle(2), 90.0);
}

TEST(ScanStrategyOptions, IslandShiftAndDistances)
{
    // The island shift grows by the shift for each layer and wraps at the island size.
    CScanStrategy s;
    s.m_islandSize = 5;
    s.m_islandShift = 2;
    EXPECT_DOUBLE_EQ(s.IslandShift(0), 0.0);
    // Layer 2 gives 2 × 2 = 4 mm, still below the size of 5.
    EXPECT_DOUBLE_EQ(s.IslandShift(2), 4.0);
    EXPECT_DOUBLE_EQ(s.IslandShift(3), 1.0);   // 6 mod 5
    s.m_contourOffset = 0.05f;
    s.m_contourSpacing = 0.1f;
    s.m_hatchInset = 0.2f;
    EXPECT_DOUBLE_EQ(s.HatchDistance(), 0.2f);   // no passes: from the boundary
    s.m_contourPasses = 3;
    // Pass n lies at the offset plus n spacings, so with three passes the last is pass 2, at 0.05
    // + 0.2 = 0.25 mm.
    EXPECT_DOUBLE_EQ(s.PassDistance(2), 0.05f + 2.0 * 0.1f);
    // Hatching starts the inset beyond the last pass: 0.25 + 0.2 = 0.45 mm.
    EXPECT_DOUBLE_EQ(s.HatchDistance(), s.PassDistance(2) + 0.2f);
}
