#pragma once
#include <cstdint>
#include <string_view>

// Where the generated contour scans of a layer go: before or after its hatches.
enum class ContourOrder : std::uint8_t { Before, After };

// The scan strategy options of the export: hatch angle with per-layer
// rotation, stripes or chessboard islands, contour scans generated from the
// layer's own contours (with beam offset), and the hatch inset. Both front
// ends fill this one struct; its defaults, ranges and refusals live here.
//
// With every option at its default the struct is classic: the export hatches
// in X, Y or alternating as it always did. Any option away from its default
// makes the export hatch each layer in the strategy mode instead.
class CScanStrategy {
public:
    // Ranges of the options (inclusive unless said otherwise).
    static constexpr float ANGLE_MIN = 0.0f, ANGLE_MAX = 180.0f;          // hatch angle and rotation, degrees
    static constexpr float CELL_MIN = 0.5f, CELL_MAX = 2000.0f;           // stripe width, island size (0 = off)
    static constexpr float OVERLAP_MAX = 10.0f;                           // and less than the stripe / island
    static constexpr float SHIFT_MAX = 2000.0f;                           // island shift per layer
    static constexpr int PASSES_MAX = 20;                                 // contour passes
    static constexpr float OFFSET_MAX = 5.0f;                             // contour offset, hatch inset
    static constexpr float SPACING_MIN = 0.001f, SPACING_MAX = 5.0f;      // contour spacing

    float m_hatchAngle = 0.0f;      // degrees from the X axis: 0 lines along X, 90 along Y
    float m_rotate = 0.0f;          // degrees added per layer
    float m_stripeWidth = 0.0f;     // mm; 0 = no stripes
    float m_stripeOverlap = 0.0f;   // mm neighbouring stripes share
    float m_islandSize = 0.0f;      // mm side of the square islands; 0 = no islands
    float m_islandOverlap = 0.0f;   // mm neighbouring islands share
    float m_islandShift = 0.0f;     // mm the island grid moves per layer, in x and y of the grid
    int m_contourPasses = 0;        // generated contour scans per layer
    float m_contourOffset = 0.0f;   // mm from the material boundary to the first contour scan
    float m_contourSpacing = 0.1f;  // mm between successive contour scans
    float m_hatchInset = 0.0f;      // mm the hatches keep inside the innermost contour scan (or the boundary)
    ContourOrder m_contourOrder = ContourOrder::After;

    // True when every option is at its default: the classic hatching applies.
    [[nodiscard]] bool IsClassic() const;
    [[nodiscard]] bool Active() const { return !IsClassic(); }
    // The key of the refusal text (Tr) for the first option out of range or
    // in conflict, or an empty view when the options are acceptable.
    [[nodiscard]] std::string_view Validate() const;

    // Angle of layer k's scan lines (k counts from 0): hatch angle + k *
    // rotate, modulo 180, in degrees in [0, 180).
    [[nodiscard]] double LayerAngle(std::uint32_t k) const;
    // The island grid's shift in layer k: k * shift modulo the island size.
    [[nodiscard]] double IslandShift(std::uint32_t k) const;
    // Distance of contour pass i (from 0) from the material boundary.
    [[nodiscard]] double PassDistance(int i) const;
    // Distance of the hatch region's border from the material boundary: the
    // innermost contour pass (0 without passes) plus the hatch inset.
    [[nodiscard]] double HatchDistance() const;
};
