// A value that moves over time through a few breakpoints: a pitch glide, a filter
// sweep, a fading modulation index. Pitch-like curves interpolate geometrically so
// that a glide moves evenly in musical intervals rather than in hertz.
#pragma once

#include <vector>

namespace Velqua::Engine::Synth {

class Curve {
public:
    struct Point {
        double time;
        double value;
    };

    Curve() = default;
    // Points must be in increasing time order; geometric curves need positive values.
    Curve(std::vector<Point> points, bool geometric);
    static Curve Constant(double value) { return Curve({{0.0, value}}, false); }

    bool Empty() const { return _points.empty(); }
    bool Geometric() const { return _geometric; }
    const std::vector<Point>& Points() const { return _points; }

    // Holds the first value before the first point and the last after the last point.
    double At(double time) const;

private:
    std::vector<Point> _points;
    bool _geometric = false;
};

}  // namespace Velqua::Engine::Synth
