// Small 2-D geometry for drawing: points, sampled outlines, smooth curves and convex clipping.
// The picture rasterizer at run time has no clip paths, so patterns on a cat are cut to the
// shape of the head or body here, before they are written out.
#pragma once

#include <vector>

namespace ArtGen {

struct Pt {
    double x = 0;
    double y = 0;
};

inline Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
inline Pt operator-(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}
inline Pt operator*(Pt a, double k) {
    return {a.x * k, a.y * k};
}

using Poly = std::vector<Pt>;

// Points of an ellipse, counter-clockwise in screen terms, starting at the right.
Poly Ellipse(double cx, double cy, double rx, double ry, int n = 72);

// A superellipse: exponent 2 is an ellipse, larger values square it off. Convex for exponent >= 2.
Poly Superellipse(double cx, double cy, double rx, double ry, double exponent, int n = 96);

// A closed Catmull-Rom curve through the control points, sampled.
Poly SmoothClosed(const Poly& controls, int samplesPerSpan = 10);
// A smooth open polyline through the control points (Catmull-Rom, ends clamped).
Poly SmoothOpen(const Poly& controls, int samplesPerSpan = 8);

// Cuts SUBJECT to the inside of CLIP. CLIP must be convex; SUBJECT may be any simple polygon.
Poly ClipConvex(const Poly& subject, const Poly& clip);

// A band of width W along the open polyline LINE, tapered to zero width at both ends when TAPER.
Poly Band(const Poly& line, double w, bool taper);

// Moves every point of P toward its centroid by factor K (0 = all at the centroid).
Poly Shrink(const Poly& p, double k);

// Mirrors around the vertical line x = AXIS.
Poly MirrorX(const Poly& p, double axis);

Poly Translate(const Poly& p, Pt by);
Poly Rotate(const Poly& p, Pt around, double degrees);

}  // namespace ArtGen
