/*
 * Builds a table of distances along the spline once, then answers position queries by distance
 * from it. The constructor walks the segments in equal parameter steps and adds up the straight
 * lines between samples. PointAtDistance searches that table and hands the segment and parameter
 * it finds to PointOnSegment.
 */
#include "engine/anim/CatmullRomPath.h"

#include <algorithm>

namespace Velqua::Engine {

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points, int samplesPerSegment)
    : _points(std::move(points)), _samples(std::max(1, samplesPerSegment)) {
    // Without a segment the table stays empty and length() is 0. Three points at 10 samples give
    // 21 entries, the leading 0 included.
    if (_points.size() < 2) return;
    _lengths.push_back(0);
    Vector3 last = _points.front();
    for (int s = 0; s < segmentCount(); ++s)
        for (int k = 1; k <= _samples; ++k) {
            Vector3 p = PointOnSegment(s, float(k) / _samples);
            _lengths.push_back(_lengths.back() + Vector3::Distance(last, p));
            last = p;
        }
}

Vector3 CatmullRomPath::Control(int i) const {
    int n = static_cast<int>(_points.size());
    // Needs at least two points, which PointOnSegment checks first.
    if (i < 0) return _points[0] * 2 - _points[1];
    if (i >= n) return _points[n - 1] * 2 - _points[n - 2];
    return _points[i];
}

Vector3 CatmullRomPath::PointOnSegment(int segment, float t) const {
    if (_points.empty()) return {};
    if (_points.size() == 1) return _points[0];
    segment = std::clamp(segment, 0, segmentCount() - 1);
    Vector3 p0 = Control(segment - 1), p1 = Control(segment), p2 = Control(segment + 1),
            p3 = Control(segment + 2);
    float t2 = t * t, t3 = t2 * t;
    // At t = 0 this reduces to p1 and at t = 1 to p2, so neighbouring segments meet at their
    // shared waypoint.
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

Vector3 CatmullRomPath::PointAtDistance(float fraction) const {
    if (_points.empty()) return {};
    if (_points.size() == 1 || length() <= 0) return _points.front();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1) return _points.back();
    float want = fraction * length();
    // Finds the first sample strictly beyond the wanted distance, which steps over zero-length
    // spans left by repeated points. With 10 samples, k = 14 means segment 1, between t = 0.3 and
    // 0.4.
    auto it = std::upper_bound(_lengths.begin(), _lengths.end(), want);
    size_t k = std::clamp<size_t>(static_cast<size_t>(it - _lengths.begin()), 1, _lengths.size() - 1);
    float span = _lengths[k] - _lengths[k - 1];
    float within = span > 0 ? (want - _lengths[k - 1]) / span : 0;
    // Sample k ends at spline parameter (k mod samples) of segment (k - 1) / samples.
    int segment = static_cast<int>((k - 1) / static_cast<size_t>(_samples));
    float t = (float((k - 1) % static_cast<size_t>(_samples)) + within) / _samples;
    return PointOnSegment(segment, t);
}

}  // namespace Velqua::Engine
