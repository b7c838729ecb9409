/*
 * Evaluates a breakpoint curve by finding the first point later than the given time and
 * interpolating from the point before it.
 */
#include "engine/audio/synth/Curve.h"

#include <cmath>
#include <utility>

namespace Velqua::Engine::Synth {

Curve::Curve(std::vector<Point> points, bool geometric) : _points(std::move(points)), _geometric(geometric) {}

double Curve::At(double time) const {
    if (_points.empty()) return 0.0;
    if (time <= _points.front().time) return _points.front().value;
    for (size_t i = 1; i < _points.size(); ++i) {
        const Point& b = _points[i];
        if (time < b.time) {
            const Point& a = _points[i - 1];
            double x = (time - a.time) / (b.time - a.time);
            // Halfway from 100 to 400 this gives 200, where the linear form gives 250.
            if (_geometric) return a.value * std::pow(b.value / a.value, x);
            return a.value + (b.value - a.value) * x;
        }
    }
    return _points.back().value;
}

}  // namespace Velqua::Engine::Synth
