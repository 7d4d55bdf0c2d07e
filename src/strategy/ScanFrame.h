#pragma once
#include "geometry/2DPoint.h"

// The frame of a layer's scan lines: its x axis runs along the lines. A world
// point p (mm) maps to R(-angle) (p - origin); the origin is a point near the
// layer, so frame coordinates stay small and keep their precision wherever
// the part lies. Multiples of 90 degrees turn exactly. A quarter frame is
// turned a further 90 degrees, exactly: (x, y) -> (y, -x) of the base frame.
class CScanFrame {
public:
    CScanFrame() = default;
    // angle in degrees from the world X axis; origin in world mm.
    CScanFrame(double angle, double originX, double originY);

    // The same frame turned a further 90 degrees.
    [[nodiscard]] CScanFrame Quarter() const;

    // A point given relative to the origin (local mm, double) into the frame.
    [[nodiscard]] C2DPoint FromLocal(double x, double y) const;
    // A world point into the frame.
    [[nodiscard]] C2DPoint FromWorld(const C2DPoint& p) const;
    // A frame point back into the world, in double and then rounded to float.
    [[nodiscard]] C2DPoint ToWorld(const C2DPoint& p) const;
    // The frame point in double, unrounded (for checks and grids).
    void FromLocalExact(double x, double y, double& fx, double& fy) const;

    // Angle of the frame's x axis in degrees, in [0, 180).
    [[nodiscard]] double Angle() const;
    double m_originX = 0.0;
    double m_originY = 0.0;

private:
    double m_angle = 0.0;   // of the base frame's lines (the quarter adds 90)
    double m_cos = 1.0;
    double m_sin = 0.0;
    bool m_quarter = false;
};
