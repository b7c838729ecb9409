// A smooth path through waypoints: a Catmull-Rom spline that passes through every point,
// with the ends continued by mirroring their neighbours. Positions are found by distance
// along the path (measured with a fixed number of samples a segment), so a path tween
// moves at an even speed whatever the spacing of its points.
#pragma once

#include <vector>

#include "engine/util/Vector.h"

namespace Velqua::Engine {

class CatmullRomPath {
public:
    static constexpr int DEFAULT_SAMPLES = 10;

    explicit CatmullRomPath(std::vector<Vector3> points, int samplesPerSegment = DEFAULT_SAMPLES);

    // The point a share of the path's length from its start (0 = first point, 1 = last).
    Vector3 PointAtDistance(float fraction) const;
    // The spline itself: segment i (from point i to i + 1) at t in 0..1.
    Vector3 PointOnSegment(int segment, float t) const;
    float length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    int segmentCount() const { return static_cast<int>(_points.size()) - 1; }
    const std::vector<Vector3>& points() const { return _points; }

private:
    Vector3 Control(int i) const;
    std::vector<Vector3> _points;
    int _samples;
    std::vector<float> _lengths;  // distance from the start at every sample, segment by segment
};

}  // namespace Velqua::Engine
