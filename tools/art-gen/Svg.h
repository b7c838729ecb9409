// A minimal SVG writer for the picture generator. It only emits what the run-time rasterizer
// draws faithfully: paths, circles, ellipses, percentage gradients, opacity and round strokes.
#pragma once

#include <string>
#include <vector>

#include "Geometry.h"

namespace ArtGen {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

Rgb Hex(const char* text);
Rgb Mix(Rgb a, Rgb b, double t);
std::string ToHex(Rgb c);

struct Paint {
    std::string fill = "none";
    std::string stroke = "none";
    double width = 0;
    double opacity = 1;
};

Paint Filled(Rgb c, double opacity = 1);
Paint Outlined(Rgb fill, Rgb stroke, double width);
Paint Stroked(Rgb stroke, double width, double opacity = 1);

struct Stop {
    double offset = 0;  // percent
    Rgb color;
    double opacity = 1;
};

// Path data of a closed polygon, and of a smooth closed curve through control points
// (the same curve SmoothClosed samples).
std::string PolyD(const Poly& p, bool closed = true);
std::string SmoothD(const Poly& controls);

class Svg {
public:
    Svg(int width, int height);

    // Gradient coordinates are percentages of the shape's bounding box.
    std::string LinearGradient(const std::vector<Stop>& stops, double x1, double y1, double x2, double y2);
    std::string RadialGradient(const std::vector<Stop>& stops, double cx, double cy, double r);

    void Path(const std::string& d, const Paint& paint);
    void Shape(const Poly& p, const Paint& paint) { Path(PolyD(p), paint); }
    void Circle(double cx, double cy, double r, const Paint& paint);
    void Ellipse(double cx, double cy, double rx, double ry, const Paint& paint, double rotate = 0);

    std::string Text() const;

private:
    int _width;
    int _height;
    int _nextId = 1;
    std::string _defs;
    std::string _body;
};

std::string Num(double v);

}  // namespace ArtGen
