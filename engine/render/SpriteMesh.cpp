/*
 * Builds the triangles for plain, nine-sliced and partly filled pictures in a rectangle whose y
 * grows upwards, while v grows downwards. Bars and slices are made of quads; radial fills are fans
 * around a centre that follow the rectangle's outline. Texture coordinates come from a point's
 * place in the full rectangle, except in slices, where they come from the border sizes. A partial
 * fill therefore crops the picture instead of squeezing it.
 */
#include "engine/render/SpriteMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Velqua::Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

Vector2 UvOf(const Rect& outer, Vector2 p) {
    float u = outer.width > 0 ? (p.x - outer.x) / outer.width : 0;
    // Flips the direction: in a rectangle from y 0 to 100, the point at 75 gets v = 0.25. A flat
    // rectangle gives 0 instead of a division by zero.
    float v = outer.height > 0 ? (outer.yMax() - p.y) / outer.height : 0;
    return {u, v};
}

// Where the ray from c in direction d leaves the rectangle.
Vector2 RayExit(const Rect& r, Vector2 c, Vector2 d) {
    // Rounding makes the cosine of 90 degrees a tiny non-zero number. Taken as a real direction,
    // it could stop a ray that starts on a side edge at once, so components this small count as
    // parallel.
    constexpr float eps = 1e-6f;
    // The nearest edge ahead decides: t is the smallest distance at which the ray meets one. With
    // no usable crossing, t becomes 0 and the result is c itself.
    float t = std::numeric_limits<float>::infinity();
    if (d.x > eps) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -eps) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > eps) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -eps) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (!std::isfinite(t) || t < 0) t = 0;
    return {c.x + d.x * t, c.y + d.y * t};
}

float Wrap360(float a) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

float SpriteMesh::Area() const {
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vector2 a = vertices[static_cast<size_t>(indices[i])].position;
        Vector2 b = vertices[static_cast<size_t>(indices[i + 1])].position;
        Vector2 c = vertices[static_cast<size_t>(indices[i + 2])].position;
        // Half the cross product of two sides. The absolute value makes winding irrelevant, which
        // matters because clockwise and anticlockwise fans wind opposite ways; overlapping
        // triangles would count twice.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

void SpriteMesh::AddQuadUv(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    // Slices without width or height add nothing, so a missing border needs no special case in
    // Sliced.
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    // Taken before the corners are added, so the indices point at this quad's own vertices in a
    // mesh that already has some.
    int base = static_cast<int>(vertices.size());
    // Top-left, top-right, bottom-right, bottom-left; local y grows upwards.
    vertices.push_back({{x0, y1}, {u0, v0}});
    vertices.push_back({{x1, y1}, {u1, v0}});
    vertices.push_back({{x1, y0}, {u1, v1}});
    vertices.push_back({{x0, y0}, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void SpriteMesh::AddQuad(const Rect& q, const Rect& outer) {
    Vector2 tl = UvOf(outer, {q.xMin(), q.yMax()});
    Vector2 br = UvOf(outer, {q.xMax(), q.yMin()});
    AddQuadUv(q.xMin(), q.yMin(), q.xMax(), q.yMax(), tl.x, tl.y, br.x, br.y);
}

SpriteMesh SpriteMesh::Simple(const Rect& r) {
    SpriteMesh m;
    m.AddQuad(r, r);
    return m;
}

SpriteMesh SpriteMesh::Sliced(const Rect& r, Vector2 spriteSize, const SpriteBorder& b) {
    if (b.empty() || spriteSize.x <= 0 || spriteSize.y <= 0) return Simple(r);
    SpriteMesh m;
    float l = std::max(0.0f, b.left), rt = std::max(0.0f, b.right);
    float bt = std::max(0.0f, b.bottom), tp = std::max(0.0f, b.top);
    // Borders larger than the rectangle shrink together.
    float sx = (l + rt) > r.width && (l + rt) > 0 ? r.width / (l + rt) : 1.0f;
    // Each axis shrinks on its own. Across, borders of 40 and 40 in a width of 60 scale by 0.75 to
    // 30 and 30, leaving no middle column.
    float sy = (bt + tp) > r.height && (bt + tp) > 0 ? r.height / (bt + tp) : 1.0f;
    float xs[4] = {r.xMin(), r.xMin() + l * sx, r.xMax() - rt * sx, r.xMax()};
    float ys[4] = {r.yMax(), r.yMax() - tp * sy, r.yMin() + bt * sy, r.yMin()};  // top to bottom
    // Uses the unscaled borders, so a shrunken corner still shows its whole part of the picture. A
    // left border of 20 in a sprite 100 wide ends at u = 0.2.
    float us[4] = {0, l / spriteSize.x, 1 - rt / spriteSize.x, 1};
    float vs[4] = {0, tp / spriteSize.y, 1 - bt / spriteSize.y, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.AddQuadUv(xs[col], ys[row + 1], xs[col + 1], ys[row], us[col], vs[row], us[col + 1],
                        vs[row + 1]);
    return m;
}

// Adds the part of the rectangle swept from startDeg around c, as a fan. Angles run anticlockwise
// from the right, so a negative sweep is clockwise. Corners inside the sweep join the rim; without
// them a straight cut between its ends would slice them off.
void SpriteMesh::AddSector(const Rect& r, Vector2 c, float startDeg, float sweepDeg) {
    if (std::fabs(sweepDeg) < 1e-4f) return;
    float dir = sweepDeg < 0 ? -1.0f : 1.0f;
    float span = std::fabs(sweepDeg);
    auto dirOf = [](float deg) { return Vector2{std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)}; };
    std::vector<std::pair<float, Vector2>> rim;
    rim.push_back({0.0f, RayExit(r, c, dirOf(startDeg))});
    Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (Vector2 k : corners) {
        Vector2 d = k - c;
        // The corner on which the centre lies has no direction and is already the fan's hub.
        if (d.magnitude() < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * 180 / kPi;
        // Degrees travelled from the start in the sweep's own direction. Clockwise from 270, the
        // bottom-left corner of a square seen from its middle is at -135: (-135 - 270) * -1 = 405,
        // wrapped to 45.
        float off = Wrap360((a - startDeg) * dir);
        // Corners at either end are left out, since the ray's exit point already stands there.
        if (off > 1e-3f && off < span - 1e-3f) rim.push_back({off, k});
    }
    rim.push_back({span, RayExit(r, c, dirOf(startDeg + sweepDeg))});
    // The corners were added in a fixed order; the fan needs them in the order the sweep meets
    // them.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int centre = static_cast<int>(vertices.size());
    vertices.push_back({c, UvOf(r, c)});
    for (auto& [off, p] : rim) vertices.push_back({p, UvOf(r, p)});
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        indices.push_back(centre);
        indices.push_back(centre + 1 + static_cast<int>(i));
        indices.push_back(centre + 2 + static_cast<int>(i));
    }
}

// The amount is a share of the length or the angle, not of the area. A quarter turn at 0.5 from
// the bottom-left of a 200 by 100 rectangle, anticlockwise, covers three quarters of it.
SpriteMesh SpriteMesh::Filled(const Rect& r, FillMethod method, int origin, float amount, bool clockwise) {
    SpriteMesh m;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return m;
    switch (method) {
        case FillMethod::Horizontal: {
            float w = r.width * amount;
            // Origin 1 fills from the right; other values fill from the left.
            Rect q = origin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
            m.AddQuad(q, r);
            return m;
        }
        case FillMethod::Vertical: {
            float h = r.height * amount;
            Rect q = origin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h};
            m.AddQuad(q, r);
            return m;
        }
        case FillMethod::Radial90: {
            // The centre is the origin corner; the quarter turn runs between its two edges.
            static constexpr float kLow[4] = {0, 270, 180, 90};
            Vector2 centres[4] = {
                {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
            int o = std::clamp(origin, 0, 3);
            if (amount >= 1) return Simple(r);
            // Clockwise starts at the far edge and turns back. For origin 0 at 0.5 that is from 90
            // down to 45, against 0 up to 45.
            float start = clockwise ? kLow[o] + 90 : kLow[o];
            m.AddSector(r, centres[o], start, (clockwise ? -90.0f : 90.0f) * amount);
            return m;
        }
        case FillMethod::Radial180: {
            // The centre is the middle of the origin edge; the half turn sweeps the inside.
            static constexpr float kLow[4] = {0, 270, 180, 90};
            Vector2 centres[4] = {{r.center().x, r.yMin()},
                                  {r.xMin(), r.center().y},
                                  {r.center().x, r.yMax()},
                                  {r.xMax(), r.center().y}};
            int o = std::clamp(origin, 0, 3);
            if (amount >= 1) return Simple(r);
            // Origin 1 turns from 270 through 360 to 450, the right-hand side of a centre on the
            // left edge.
            float start = clockwise ? kLow[o] + 180 : kLow[o];
            m.AddSector(r, centres[o], start, (clockwise ? -180.0f : 180.0f) * amount);
            return m;
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
            int o = std::clamp(origin, 0, 3);
            // A full turn would start and end at the same rim point, so the plain quad stands in
            // for it.
            if (amount >= 1) return Simple(r);
            // Origin 2 at 0.25 clockwise goes from 90 to 0 and fills the top-right quarter.
            m.AddSector(r, r.center(), kStart[o], (clockwise ? -360.0f : 360.0f) * amount);
            return m;
        }
    }
    return m;
}

}  // namespace Velqua::Engine
