// SVG writer for the picture generator; see Svg.h.
#include "Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ArtGen {

std::string Num(double v) {
    char b[32];
    const double r = std::round(v * 10) / 10;
    // A small negative value such as -0.04 rounds to negative zero, which would print with a minus
    // sign; the test replaces it with plain zero.
    std::snprintf(b, sizeof b, "%.1f", r == 0 ? 0.0 : r);
    std::string s = b;
    // Drops a trailing ".0" to keep the text short: 12.0 becomes "12", while 12.5 stays.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

Rgb Hex(const char* text) {
    // Expects six hex digits, with or without the leading '#', since the channels are picked out
    // by fixed bit positions.
    const unsigned long v = std::strtoul(text + (text[0] == '#' ? 1 : 0), nullptr, 16);
    return {double((v >> 16) & 255), double((v >> 8) & 255), double(v & 255)};
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::string ToHex(Rgb c) {
    // Clamping keeps every channel to two hex digits, so the text is always seven characters and
    // fits the buffer with its terminator. It also catches colours that Mix pushed out of range
    // with t outside 0 to 1.
    const auto ch = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    char b[8];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return b;
}

Paint Filled(Rgb c, double opacity) {
    return {ToHex(c), "none", 0, opacity};
}
Paint Outlined(Rgb fill, Rgb stroke, double width) {
    return {ToHex(fill), ToHex(stroke), width, 1};
}
Paint Stroked(Rgb stroke, double width, double opacity) {
    return {"none", ToHex(stroke), width, opacity};
}

std::string PolyD(const Poly& p, bool closed) {
    std::string d;
    for (size_t i = 0; i < p.size(); ++i) {
        // Number pairs after an L continue the line without another letter, so three points give
        // "M0 0L10 0 10 5Z". An empty polygon gives an empty string, which Path skips.
        d += (i == 0 ? "M" : (i == 1 ? "L" : " ")) + Num(p[i].x) + " " + Num(p[i].y);
    }
    if (closed && !p.empty()) d += "Z";
    return d;
}

std::string SmoothD(const Poly& c) {
    const size_t n = c.size();
    if (n < 3) return PolyD(c);
    std::string d = "M" + Num(c[0].x) + " " + Num(c[0].y);
    for (size_t i = 0; i < n; ++i) {
        const Pt p0 = c[(i + n - 1) % n];
        const Pt p1 = c[i];
        const Pt p2 = c[(i + 1) % n];
        const Pt p3 = c[(i + 2) % n];
        // Turns the Catmull-Rom span into an exact cubic Bezier: each handle lies a sixth of the
        // neighbours' distance from its end. With p0 = (0,0), p1 = (6,0) and p2 = (12,6), the
        // first handle is (8,1). The spans wrap around, so the last one ends on the first control.
        const Pt a = p1 + (p2 - p0) * (1.0 / 6);
        const Pt b = p2 - (p3 - p1) * (1.0 / 6);
        d += "C" + Num(a.x) + " " + Num(a.y) + " " + Num(b.x) + " " + Num(b.y) + " " + Num(p2.x) + " " +
             Num(p2.y);
    }
    return d + "Z";
}

Svg::Svg(int width, int height) : _width(width), _height(height) {}

namespace {
std::string Stops(const std::vector<Stop>& stops) {
    std::string s;
    for (const Stop& st : stops) {
        s += "<stop offset=\"" + Num(st.offset) + "%\" stop-color=\"" + ToHex(st.color) + "\"";
        if (st.opacity < 1) {
            char b[16];
            // Opacity is written with two decimals rather than through Num, which would turn 0.25
            // into 0.3. At 1 it is left out, as that is the SVG default.
            std::snprintf(b, sizeof b, "%.2f", st.opacity);
            s += std::string(" stop-opacity=\"") + b + "\"";
        }
        s += "/>";
    }
    return s;
}

std::string PaintAttrs(const Paint& p) {
    // The fill is written as it stands, so it can be a hex colour, "none" or the url(#...) text
    // returned by the gradient methods.
    std::string s = " fill=\"" + p.fill + "\"";
    if (p.stroke != "none") {
        s += " stroke=\"" + p.stroke + "\" stroke-width=\"" + Num(p.width) +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    }
    if (p.opacity < 1) {
        char b[16];
        std::snprintf(b, sizeof b, "%.2f", p.opacity);
        s += std::string(" opacity=\"") + b + "\"";
    }
    return s;
}
}  // namespace

std::string Svg::LinearGradient(const std::vector<Stop>& stops, double x1, double y1, double x2, double y2) {
    // Both gradient kinds draw from the same counter, so ids are unique within one Svg object.
    // Each new object starts again at g1.
    const std::string id = "g" + std::to_string(_nextId++);
    _defs += "<linearGradient id=\"" + id + "\" x1=\"" + Num(x1) + "%\" y1=\"" + Num(y1) + "%\" x2=\"" +
             Num(x2) + "%\" y2=\"" + Num(y2) + "%\">" + Stops(stops) + "</linearGradient>\n";
    return "url(#" + id + ")";
}

std::string Svg::RadialGradient(const std::vector<Stop>& stops, double cx, double cy, double r) {
    const std::string id = "g" + std::to_string(_nextId++);
    _defs += "<radialGradient id=\"" + id + "\" cx=\"" + Num(cx) + "%\" cy=\"" + Num(cy) + "%\" r=\"" +
             Num(r) + "%\">" + Stops(stops) + "</radialGradient>\n";
    return "url(#" + id + ")";
}

void Svg::Path(const std::string& d, const Paint& paint) {
    if (d.empty()) return;
    // Elements are appended in call order, and SVG paints later ones on top, so callers must add
    // shapes from back to front.
    _body += "<path d=\"" + d + "\"" + PaintAttrs(paint) + "/>\n";
}

void Svg::Circle(double cx, double cy, double r, const Paint& paint) {
    _body += "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"" +
             PaintAttrs(paint) + "/>\n";
}

void Svg::Ellipse(double cx, double cy, double rx, double ry, const Paint& paint, double rotate) {
    _body += "<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) +
             "\"";
    if (rotate != 0) {
        // Turns about the ellipse's own centre, so cx and cy stay where they are whatever the
        // angle.
        _body += " transform=\"rotate(" + Num(rotate) + " " + Num(cx) + " " + Num(cy) + ")\"";
    }
    _body += PaintAttrs(paint) + "/>\n";
}

// Assembles the document from the two buffers without changing them, so gradients may be created
// between shapes and still all end up in the defs block ahead of the drawing.
std::string Svg::Text() const {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(_width) +
                    "\" height=\"" + std::to_string(_height) + "\" viewBox=\"0 0 " + std::to_string(_width) +
                    " " + std::to_string(_height) + "\">\n";
    if (!_defs.empty()) s += "<defs>\n" + _defs + "</defs>\n";
    return s + _body + "</svg>\n";
}

}  // namespace ArtGen
