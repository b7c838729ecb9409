// Geometry helpers for the picture generator; see Geometry.h.
#include "Geometry.h"

#include <cmath>

namespace ArtGen {

namespace {
constexpr double kPi = 3.14159265358979323846;

double Cross(Pt o, Pt a, Pt b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum; the sign gives the winding. With y pointing down, a positive result means
// clockwise on screen: (0,0), (1,0), (1,1), (0,1) gives +1. ClipConvex relies on that sign.
double SignedArea(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}
}  // namespace

Poly Ellipse(double cx, double cy, double rx, double ry, int n) {
    return Superellipse(cx, cy, rx, ry, 2, n);
}

Poly Superellipse(double cx, double cy, double rx, double ry, double exponent, int n) {
    Poly p;
    p.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        const double c = std::cos(t);
        const double s = std::sin(t);
        const double e = 2.0 / exponent;
        // The power is taken of the absolute value and the sign put back afterwards, because pow
        // of a negative base with a fractional exponent is NaN. With exponent 4, e is 0.5, so at
        // 45 degrees the factor rises from 0.707 to about 0.841, which pushes the corner outward.
        p.push_back({cx + rx * std::copysign(std::pow(std::fabs(c), e), c),
                     cy - ry * std::copysign(std::pow(std::fabs(s), e), s)});
    }
    return p;
}

namespace {
// Appends the samples of one Catmull-Rom span from p1 towards p2 (p2 itself excluded).
void SampleSpan(Pt p0, Pt p1, Pt p2, Pt p3, int samples, Poly& out) {
    for (int k = 0; k < samples; ++k) {
        const double t = double(k) / samples;
        const double t2 = t * t;
        const double t3 = t2 * t;
        const auto f = [&](double a, double b, double cc, double d) {
            // At t = 0 this is exactly b, the span's start. At t = 1 it would be cc, which the
            // next span emits as its own first point, so leaving it out avoids doubled points.
            return 0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 + (-a + 3 * b - 3 * cc + d) * t3);
        };
        out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
    }
}
}  // namespace

Poly SmoothClosed(const Poly& c, int samples) {
    const size_t n = c.size();
    if (n < 3) return c;
    Poly out;
    // Indices wrap around, so the last span runs back to the first control. The result has n *
    // samples points and doesn't repeat the first one at the end.
    for (size_t i = 0; i < n; ++i) SampleSpan(c[(i + n - 1) % n], c[i], c[(i + 1) % n], c[(i + 2) % n], samples, out);
    return out;
}

Poly SmoothOpen(const Poly& c, int samples) {
    Poly out;
    const size_t n = c.size();
    for (size_t i = 0; i + 1 < n; ++i)
        SampleSpan(c[i == 0 ? 0 : i - 1], c[i], c[i + 1], c[i + 2 < n ? i + 2 : n - 1], samples, out);
    // The spans leave out their end points, so the last control is added here. Three controls at 8
    // samples give 2 * 8 + 1 = 17 points; a single control comes back as one point.
    if (n > 0) out.push_back(c[n - 1]);
    return out;
}

// Cuts the outline by one edge of the clip shape at a time, each pass feeding its result to the
// next. This only works for a convex clip, where the inside is the overlap of the half-planes of
// its edges. The result is empty when nothing overlaps.
Poly ClipConvex(const Poly& subject, const Poly& clip) {
    Poly out = subject;
    if (clip.size() < 3) return {};
    // Lets the clip polygon wind either way: the factor flips the side test so that the interior
    // counts as non-negative.
    const double orient = SignedArea(clip) > 0 ? 1 : -1;
    for (size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        const Pt a = clip[i];
        const Pt b = clip[(i + 1) % clip.size()];
        const auto inside = [&](Pt p) { return orient * Cross(a, b, p) >= 0; };
        const auto cut = [&](Pt p, Pt q) {
            const double cp = Cross(a, b, p);
            const double cq = Cross(a, b, q);
            // Called only when p and q lie on different sides, so cp and cq can't be equal and the
            // division is defined. With cp = 3 and cq = -1, t is 0.75, three quarters of the way
            // to q.
            const double t = cp / (cp - cq);
            return p + (q - p) * t;
        };
        Poly in = std::move(out);
        out.clear();
        for (size_t j = 0; j < in.size(); ++j) {
            const Pt p = in[j];
            const Pt q = in[(j + 1) % in.size()];
            const bool pi = inside(p);
            const bool qi = inside(q);
            if (pi) out.push_back(p);
            if (pi != qi) out.push_back(cut(p, q));
        }
    }
    return out;
}

Poly Band(const Poly& line, double w, bool taper) {
    Poly left;
    Poly right;
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point is taken from its two neighbours, which averages the bend; the
        // end points use their single neighbour.
        const Pt a = line[i == 0 ? 0 : i - 1];
        const Pt b = line[i + 1 < n ? i + 1 : n - 1];
        Pt d = b - a;
        const double len = std::hypot(d.x, d.y);
        // When the neighbours coincide, d stays zero, the normal is zero too, and both sides land
        // on the line point instead of dividing by zero.
        if (len > 0) d = d * (1 / len);
        const Pt normal{-d.y, d.x};
        double k = w / 2;
        // The half width follows a sine along the point index, from 15 percent at the ends to full
        // in the middle. For w = 10 that is 0.75 at the ends and 5 halfway.
        if (taper && n > 1) k *= std::sin(kPi * double(i) / double(n - 1)) * 0.85 + 0.15;
        left.push_back(line[i] + normal * k);
        right.push_back(line[i] - normal * k);
    }
    Poly out = left;
    // The right side is added backwards so that the two sides join into one closed outline of 2n
    // points.
    for (size_t i = right.size(); i-- > 0;) out.push_back(right[i]);
    return out;
}

Poly Shrink(const Poly& p, double k) {
    Pt c;
    // The centre is the plain average of the points, so closely spaced samples pull it towards
    // them.
    for (const Pt& q : p) c = c + q;
    if (!p.empty()) c = c * (1.0 / double(p.size()));
    Poly out;
    for (const Pt& q : p) out.push_back(c + (q - c) * k);
    return out;
}

Poly MirrorX(const Poly& p, double axis) {
    Poly out;
    // Mirroring flips the winding; walking the points backwards restores it.
    for (auto it = p.rbegin(); it != p.rend(); ++it) out.push_back({2 * axis - it->x, it->y});
    return out;
}

Poly Translate(const Poly& p, Pt by) {
    Poly out;
    for (const Pt& q : p) out.push_back(q + by);
    return out;
}

Poly Rotate(const Poly& p, Pt o, double degrees) {
    const double r = degrees * kPi / 180;
    const double c = std::cos(r);
    const double s = std::sin(r);
    Poly out;
    for (const Pt& q : p) {
        const Pt d = q - o;
        // With y pointing down, positive degrees turn clockwise on screen: (1,0) about the origin
        // by 90 goes to (0,1), the same sense as rotate() in SVG.
        out.push_back({o.x + d.x * c - d.y * s, o.y + d.x * s + d.y * c});
    }
    return out;
}

}  // namespace ArtGen
