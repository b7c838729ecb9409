// Triangles for a picture in a layout rectangle, in the rectangle's local space: the whole
// picture, nine-sliced (corners kept at their size, edges and centre stretched), or
// partly filled (horizontal, vertical, radial 90/180/360) for gauges and cool-down dials.
// UV (0, 0) is the picture's top-left.
#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Transform.h"

namespace Velqua::Engine {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins, by method (the values are the fillOrigin integer).
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

struct SpriteMesh {
    struct Vertex {
        Vector2 position;
        Vector2 uv;
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    bool empty() const { return indices.empty(); }
    // Area covered (for tests and culling).
    float Area() const;

    static SpriteMesh Simple(const Rect& r);
    // Border insets are in picture pixels = local units; they shrink in proportion when
    // the rectangle is smaller than the two borders together.
    static SpriteMesh Sliced(const Rect& r, Vector2 spriteSize, const SpriteBorder& border);
    static SpriteMesh Filled(const Rect& r, FillMethod method, int origin, float amount, bool clockwise);

private:
    void AddQuad(const Rect& r, const Rect& outer);
    void AddQuadUv(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
    void AddSector(const Rect& r, Vector2 centre, float startDeg, float sweepDeg);
};

}  // namespace Velqua::Engine
