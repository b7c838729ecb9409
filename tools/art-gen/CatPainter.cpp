// Cat drawing for the picture generator; see CatPainter.h. Coordinates are in each piece's own
// canvas; the face is centred on x = 120.
#include "CatPainter.h"

#include <cmath>
#include <utility>
#include <vector>

namespace ArtGen {

namespace {

// Draws one cat as three separate SVG texts, face, body and lower half, from the colours and
// choices in a CatLook. The three drawing functions share no state except constants; each builds
// its own Svg, paints from back to front and returns the text, so the order of the statements
// decides what covers what. Markings are made as polygons that may run past the silhouette and are
// then cut to it. The pieces fit together because they use the same centre line, matching widths
// at the joins and the same colour rules per pattern, so a change to one piece usually needs its
// counterpart in the others.
constexpr double kCx = 120;
constexpr double kOutline = 4;
const Rgb kEyeDark = Hex("#3a2b3b");
const Rgb kWhiteRgb = Hex("#ffffff");
const Rgb kMouthInside = Hex("#c45a72");
const Rgb kTongue = Hex("#ff9fb3");
const Rgb kBlush = Hex("#ff8fab");
const Rgb kLeaf = Hex("#7cc46e");
const Rgb kLeafDark = Hex("#4f9a4a");
const Rgb kGold = Hex("#f7cf4a");
const Rgb kGoldDark = Hex("#c99a22");

// Fills every piece of SUBJECT that lies inside the convex CLIP.
void FillClipped(Svg& svg, const Poly& subject, const Poly& clip, Rgb colour, double opacity = 1) {
    // CLIP has to be convex, but SUBJECT need not be: the heart marks have a notch.
    const Poly p = ClipConvex(subject, clip);
    // Fewer than three points enclose no area, which is what remains when a mark misses the clip
    // shape, so nothing is written.
    if (p.size() >= 3) svg.Shape(p, Filled(colour, opacity));
}

Poly Line(std::initializer_list<Pt> pts) {
    return Poly(pts);
}

// A triangle with rounded corners, as path data.
std::string RoundedTri(const Poly& pts, double r) {
    std::string d;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt p = pts[i];
        const Pt prev = pts[(i + n - 1) % n];
        const Pt next = pts[(i + 1) % n];
        const auto toward = [&](Pt q) {
            const Pt dd = q - p;
            const double len = std::hypot(dd.x, dd.y);
            // The cut takes at most 45% of a side, so the cuts from both its ends cannot meet.
            // With r = 24 on a side of 40, the wanted 0.6 becomes 0.45, or 18 units. Two equal
            // points give t = 0 instead of a division by zero.
            const double t = len > 0 ? std::min(0.45, r / len) : 0;
            return p + dd * t;
        };
        const Pt a = toward(prev);
        const Pt b = toward(next);
        // The line to a runs along the side from the previous corner, then the curve rounds p and
        // ends at b on the next side. The closing Z draws the last side back to the first a.
        d += (i == 0 ? "M" : "L") + Num(a.x) + " " + Num(a.y) + "Q" + Num(p.x) + " " + Num(p.y) + " " +
             Num(b.x) + " " + Num(b.y);
    }
    return d + "Z";
}

// Samples the well-known heart curve, whose x runs from -16 to 16, so dividing by 32 makes SIZE
// the full width. Its y points up and is subtracted because SVG y grows downward. The tip lies 17
// curve units below the centre, about 18 for size 34, so the heart reaches further down than up.
Poly HeartPoly(double cx, double cy, double size) {
    Poly p;
    for (int i = 0; i < 48; ++i) {
        const double t = 2 * 3.14159265358979 * i / 48;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        p.push_back({cx + x * size / 32, cy - y * size / 32});
    }
    return p;
}

// Even vertices lie on the outer radius and odd ones on the inner, 180 / POINTS degrees apart,
// which is 36 for five points. The default rotation of -90 puts the first tip at the top, since y
// grows downward.
Poly StarPoly(double cx, double cy, double outer, double inner, int points = 5, double rot = -90) {
    Poly p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = (rot + 180.0 * i / points) * 3.14159265358979 / 180;
        const double r = (i % 2 == 0) ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// Stripe bands mirrored to both sides of the face.
std::vector<Poly> Mirrored(const std::vector<Poly>& left) {
    std::vector<Poly> all = left;
    for (const Poly& p : left) all.push_back(MirrorX(p, kCx));
    return all;
}

// ---------- Face ----------

struct Head {
    // Doubles as the clip shape for the face markings, so it has to stay convex.
    Poly outline;
    double cx = kCx;
    double cy = 128;
    double rx = 98;
    double ry = 80;
};

Head MakeHead(const CatLook& k) {
    Head h;
    h.rx = 98 * k.headWide;
    h.ry = 78 * k.headTall;
    // Pins the chin at kFaceNeckY + 2 whatever the height factor, so a taller head grows upward
    // and the neckwear still meets the chin. From factor 0.95 to 1.01, ry goes from 74.1 to 78.78
    // and the top rises by 9.36.
    h.cy = CatCanvas::kFaceNeckY + 2 - h.ry;
    // An exponent of 2.5 gives fuller cheeks than an ellipse, which has 2, and keeps the curve
    // convex for clipping.
    h.outline = Superellipse(h.cx, h.cy, h.rx, h.ry, 2.5, 144);
    return h;
}

struct EarShape {
    Poly pts;      // outer ear, left side: outer base, tip, inner base
    double round;  // corner rounding
};

// Both base points lie inside the head, which is filled after the ears and hides the open-looking
// base. The outer base follows the head's width, while the tips sit at fixed distances from the
// centre, except for the wide ears. The point order matters, because DrawEar takes the second one
// as the tip.
EarShape LeftEar(const CatLook& k, const Head& h) {
    const double top = h.cy - h.ry;
    switch (k.ears) {
        case Ears::Pointy:
            return {{{h.cx - h.rx + 8, h.cy - 20}, {h.cx - 84, top - 36}, {h.cx - 26, top + 6}}, 9};
        case Ears::Round:
            return {{{h.cx - h.rx + 6, h.cy - 18}, {h.cx - 80, top - 24}, {h.cx - 30, top + 6}}, 24};
        case Ears::Tall:
            return {{{h.cx - h.rx + 12, h.cy - 24}, {h.cx - 78, top - 52}, {h.cx - 30, top + 4}}, 7};
        case Ears::Wide:
            return {{{h.cx - h.rx + 2, h.cy - 2}, {h.cx - h.rx - 6, top - 20}, {h.cx - 40, top + 8}}, 12};
        case Ears::Folded:
            return {{{h.cx - h.rx + 14, h.cy - 30}, {h.cx - 80, top - 14}, {h.cx - 34, top + 4}}, 16};
    }
    return {};
}

// Matches each ear to the marking below it on the face: the patch cat has its large patch on the
// left, and the calico has one colour on each side. RIGHT means right in the picture. DrawEar and
// DrawFoldedFlap both ask here, so an ear and its flap agree.
Rgb EarColour(const CatLook& k, bool right) {
    switch (k.pattern) {
        case Pattern::Points:
        case Pattern::Cap:
            return k.mark;
        case Pattern::Calico:
            return right ? k.mark2 : k.mark;
        case Pattern::Patch:
            return right ? k.fur : k.mark;
        default:
            return k.fur;
    }
}

void DrawEar(Svg& svg, const CatLook& k, const EarShape& e, bool right) {
    const Poly outer = right ? MirrorX(e.pts, kCx) : e.pts;
    svg.Path(RoundedTri(outer, e.round), Outlined(EarColour(k, right), k.outline, kOutline));
    // The flap drawn later hangs over the front of a folded ear, so no inner ear is needed.
    if (k.ears == Ears::Folded) return;
    // Inner ear: pulled toward the tip side of the ear's centre.
    Poly inner = Shrink(outer, 0.52);
    inner = Translate(inner, (outer[1] - inner[1]) * 0.12 + Pt{0, 4});
    svg.Path(RoundedTri(inner, e.round * 0.6), Filled(k.innerEar));
    if (k.ears == Ears::Tall) {
        const Pt tip = outer[1];
        // Both tuft strokes are offset from the tip toward the middle of the head: rightward on
        // the left ear, leftward on the right one. Flipping the sign mirrors them without a second
        // set of coordinates.
        const double dir = right ? -1 : 1;
        svg.Path("M" + Num(tip.x + dir * 4) + " " + Num(tip.y + 8) + "L" + Num(tip.x + dir * 2) + " " +
                     Num(tip.y - 8) + "M" + Num(tip.x + dir * 9) + " " + Num(tip.y + 10) + "L" +
                     Num(tip.x + dir * 10) + " " + Num(tip.y - 4),
                 Stroked(k.outline, 3));
    }
}

// Folded ears lie forward over the head, drawn after it.
void DrawFoldedFlap(Svg& svg, const CatLook& k, const Head& h, bool right) {
    const double top = h.cy - h.ry;
    Poly flap{{h.cx - 92, h.cy - 40}, {h.cx - 70, top - 8}, {h.cx - 34, top + 10}};
    // This fourth corner lies 28 below the top of the head and makes the flap hang over the
    // forehead instead of standing up like the ear behind it.
    flap.push_back({h.cx - 62, top + 28});
    if (right) flap = MirrorX(flap, kCx);
    svg.Path(SmoothD(flap), Outlined(EarColour(k, right), k.outline, kOutline));
}

// Returns the shapes for the first mark colour and puts those for the second into SECOND, which
// only the calico fills. Shapes may extend beyond the head, as the caller cuts them to its
// outline. Solid gives an empty list, and so does Points, whose patch DrawFace builds itself from
// the eye line.
std::vector<Poly> FacePatternShapes(const CatLook& k, const Head& h, std::vector<Poly>& second) {
    const double cy = h.cy;
    const double top = h.cy - h.ry;
    std::vector<Poly> shapes;
    switch (k.pattern) {
        case Pattern::Tabby: {
            shapes.push_back(Band(Line({{kCx, top - 4}, {kCx, top + 26}, {kCx, top + 34}}), 10, true));
            shapes.push_back(
                Band(Line({{kCx - 22, top - 2}, {kCx - 18, top + 22}, {kCx - 14, top + 30}}), 9, true));
            shapes.push_back(
                Band(Line({{kCx + 22, top - 2}, {kCx + 18, top + 22}, {kCx + 14, top + 30}}), 9, true));
            // The cheek stripes start at x = 0, left of the head's edge, which is at 22 for a
            // width factor of 1. Clipping trims the surplus, so they reach the edge on wide and
            // narrow heads alike.
            const auto side = Mirrored({Band(Line({{0, cy}, {24, cy + 2}, {42, cy + 6}}), 9, true),
                                        Band(Line({{0, cy + 22}, {22, cy + 22}, {40, cy + 20}}), 8, true)});
            shapes.insert(shapes.end(), side.begin(), side.end());
            break;
        }
        case Pattern::Mackerel: {
            shapes = Mirrored(
                {Band(Line({{0, cy - 32}, {30, cy - 26}, {58, cy - 20}}), 12, true),
                 Band(Line({{0, cy - 6}, {28, cy - 4}, {50, cy}}), 11, true),
                 Band(Line({{0, cy + 20}, {24, cy + 18}, {44, cy + 14}}), 10, true),
                 Band(Line({{kCx - 40, top - 6}, {kCx - 36, top + 14}, {kCx - 30, top + 30}}), 12, true)});
            // The centre stripe is added after mirroring, because its reflection would fall on
            // itself.
            shapes.push_back(Band(Line({{kCx, top - 6}, {kCx, top + 18}, {kCx, top + 28}}), 12, true));
            break;
        }
        case Pattern::Spots:
            shapes = {Ellipse(kCx - 56, top + 30, 14, 12), Ellipse(kCx + 50, top + 22, 10, 9),
                      Ellipse(kCx + 78, cy - 4, 12, 14), Ellipse(kCx - 84, cy + 20, 10, 12),
                      Ellipse(kCx + 14, top + 12, 7, 6)};
            break;
        case Pattern::Patch:
            // The first ellipse spans x = 4 to 132, so it takes in the left eye, goes just past
            // the centre line and joins the marked left ear.
            shapes = {Ellipse(kCx - 52, top + 26, 64, 60), Ellipse(kCx + 72, cy + 34, 26, 22)};
            break;
        case Pattern::Tuxedo:
            // A blaze that starts as a point on the forehead, widens to 58 on each side at the
            // muzzle and runs on below the chin, where the clip ends it. The points go down the
            // right side and back up the left; that order keeps the outline from crossing itself.
            shapes = {SmoothClosed({{kCx, top + 46},
                                    {kCx + 26, cy + 4},
                                    {kCx + 58, cy + 46},
                                    {kCx + 40, cy + 110},
                                    {kCx - 40, cy + 110},
                                    {kCx - 58, cy + 46},
                                    {kCx - 26, cy + 4}},
                                   8)};
            break;
        case Pattern::Calico:
            shapes = {Ellipse(kCx - 56, top + 22, 58, 54)};
            second = {Ellipse(kCx + 66, top + 26, 46, 44), Ellipse(kCx + 88, cy + 40, 24, 20)};
            break;
        case Pattern::Mask: {
            // A bandit mask: a lobe round each eye, joined over the bridge of the nose and
            // tapering to a point toward each cheek, well inside the head.
            const double ex = 42 * k.headWide;
            shapes = {SmoothClosed({{kCx, cy - 10},
                                    {kCx + ex - 14, cy - 22},
                                    {kCx + ex + 22, cy - 16},
                                    {kCx + ex + 40, cy + 4},
                                    {kCx + ex + 20, cy + 28},
                                    {kCx + ex - 10, cy + 32},
                                    {kCx + 12, cy + 22},
                                    {kCx, cy + 24},
                                    {kCx - 12, cy + 22},
                                    {kCx - ex + 10, cy + 32},
                                    {kCx - ex - 20, cy + 28},
                                    {kCx - ex - 40, cy + 4},
                                    {kCx - ex - 22, cy - 16},
                                    {kCx - ex + 14, cy - 22}},
                                   8)};
            break;
        }
        case Pattern::Cap:
            // Only the lower edge shows, since the other sides lie outside the head. That edge
            // comes down to cy - 16 at the centre and rises to cy - 30 at 50 to either side,
            // forming a peak between the eyes.
            shapes = {SmoothClosed({{-20, -20},
                                    {260, -20},
                                    {260, cy - 20},
                                    {kCx + 50, cy - 30},
                                    {kCx, cy - 16},
                                    {kCx - 50, cy - 30},
                                    {-20, cy - 20}},
                                   8)};
            break;
        case Pattern::Heart:
            shapes = {HeartPoly(kCx, top + 30, 34)};
            break;
        case Pattern::Mitted:
            // Unlike the tuxedo blaze this begins below the head's centre, so the white covers the
            // muzzle and chin but leaves the forehead in the coat colour.
            shapes = {SmoothClosed({{kCx, cy + 6},
                                    {kCx + 46, cy + 18},
                                    {kCx + 80, cy + 50},
                                    {kCx + 60, cy + 110},
                                    {kCx - 60, cy + 110},
                                    {kCx - 80, cy + 50},
                                    {kCx - 46, cy + 18}},
                                   8)};
            break;
        default:
            break;
    }
    return shapes;
}

// X and Y give the middle of the eye. IRIS is painted only by the sparkly and slit styles, so two
// eye colours show only there: cat 13 has slit eyes and shows both. RIGHT matters only to the
// wink.
void DrawEye(Svg& svg, const CatLook& k, double x, double y, Eyes style, Rgb iris, bool right) {
    const Rgb dark = kEyeDark;
    switch (style) {
        case Eyes::Round:
            svg.Ellipse(x, y, 12.5, 15, Filled(dark));
            // The highlights sit up and to the left in both eyes and are not mirrored, so the
            // light seems to come from one side.
            svg.Circle(x - 4, y - 6, 5, Filled(kWhiteRgb));
            svg.Circle(x + 4.5, y + 5, 2.4, Filled(kWhiteRgb));
            break;
        case Eyes::Happy:
            svg.Path("M" + Num(x - 13) + " " + Num(y + 4) + "Q" + Num(x) + " " + Num(y - 12) + " " +
                         Num(x + 13) + " " + Num(y + 4),
                     Stroked(dark, 5));
            break;
        case Eyes::Sleepy:
            // Relaxed half-open eyes under a gently arched lid.
            svg.Path("M" + Num(x - 13) + " " + Num(y) + "Q" + Num(x) + " " + Num(y - 5) + " " + Num(x + 13) +
                         " " + Num(y) + "Q" + Num(x + 12) + " " + Num(y + 14) + " " + Num(x) + " " +
                         Num(y + 14) + "Q" + Num(x - 12) + " " + Num(y + 14) + " " + Num(x - 13) + " " +
                         Num(y) + "Z",
                     Filled(dark));
            svg.Path("M" + Num(x - 15) + " " + Num(y + 1) + "Q" + Num(x) + " " + Num(y - 6) + " " +
                         Num(x + 15) + " " + Num(y + 1),
                     Stroked(dark, 4));
            svg.Circle(x - 4, y + 5, 3, Filled(kWhiteRgb));
            break;
        case Eyes::Sparkly: {
            // The fill is the string RadialGradient returns rather than a plain colour, so the
            // Paint is put together by hand. Each eye asks for its own gradient, since the two
            // irises may differ.
            const std::string g = svg.RadialGradient(
                {{0, Mix(iris, kWhiteRgb, 0.45)}, {100, Mix(iris, dark, 0.25)}}, 50, 65, 60);
            svg.Ellipse(x, y, 16, 18, Paint{g, ToHex(dark), 3, 1});
            svg.Ellipse(x, y + 1, 8.5, 10.5, Filled(dark));
            svg.Circle(x - 5.5, y - 7, 6, Filled(kWhiteRgb));
            svg.Shape(StarPoly(x + 6, y + 7, 4.5, 1.8, 4, 0), Filled(kWhiteRgb));
            break;
        }
        case Eyes::Slit:
            svg.Ellipse(x, y, 14, 16, Outlined(iris, dark, 3));
            svg.Ellipse(x, y, 3.6, 11.5, Filled(dark));
            svg.Circle(x - 5, y - 6, 3.6, Filled(kWhiteRgb));
            break;
        case Eyes::Dots:
            svg.Circle(x, y + 2, 7.5, Filled(dark));
            svg.Circle(x - 2.4, y - 0.6, 2.4, Filled(kWhiteRgb));
            break;
        case Eyes::Wink:
            // Calls itself once with a style that does not recurse: the right eye closes and the
            // left stays round.
            DrawEye(svg, k, x, y, right ? Eyes::Happy : Eyes::Round, iris, right);
            break;
        case Eyes::Content:
            svg.Path("M" + Num(x - 12) + " " + Num(y - 3) + "Q" + Num(x) + " " + Num(y + 12) + " " +
                         Num(x + 12) + " " + Num(y - 3),
                     Stroked(dark, 5));
            break;
    }
}

// Y is the bottom of the nose, where the middle of the mouth line starts, so moving the nose moves
// the mouth with it.
void DrawMouth(Svg& svg, const CatLook& k, double y) {
    const Paint line = Stroked(k.outline, 3.5);
    // Draws two lobes that meet in a cusp at the nose. W is half the width and DROP the depth of
    // the lobes: omega(17, 9) runs from x = 103 to 137, with its ends 3.6 and its lowest points 9
    // below Y.
    const auto omega = [&](double w, double drop) {
        svg.Path("M" + Num(kCx - w) + " " + Num(y + drop * 0.4) + "Q" + Num(kCx - w * 0.9) + " " +
                     Num(y + drop) + " " + Num(kCx - w * 0.45) + " " + Num(y + drop) + "Q" + Num(kCx) + " " +
                     Num(y + drop) + " " + Num(kCx) + " " + Num(y) + "Q" + Num(kCx) + " " + Num(y + drop) +
                     " " + Num(kCx + w * 0.45) + " " + Num(y + drop) + "Q" + Num(kCx + w * 0.9) + " " +
                     Num(y + drop) + " " + Num(kCx + w) + " " + Num(y + drop * 0.4),
                 line);
    };
    switch (k.mouth) {
        case Mouth::Omega:
            omega(17, 9);
            break;
        case Mouth::Small:
            omega(10, 6);
            break;
        case Mouth::Open:
            svg.Path("M" + Num(kCx - 14) + " " + Num(y + 3) + "Q" + Num(kCx) + " " + Num(y + 26) + " " +
                         Num(kCx + 14) + " " + Num(y + 3) + "Q" + Num(kCx) + " " + Num(y + 8) + " " +
                         Num(kCx - 14) + " " + Num(y + 3) + "Z",
                     Outlined(kMouthInside, k.outline, 3));
            svg.Ellipse(kCx, y + 15, 7, 4.5, Filled(kTongue));
            break;
        case Mouth::Blep:
            svg.Path("M" + Num(kCx + 1) + " " + Num(y + 6) + "L" + Num(kCx + 1) + " " + Num(y + 13) + "Q" +
                         Num(kCx + 7) + " " + Num(y + 19) + " " + Num(kCx + 13) + " " + Num(y + 13) + "L" +
                         Num(kCx + 13) + " " + Num(y + 6) + "Z",
                     Outlined(kTongue, Mix(kTongue, k.outline, 0.45), 2));
            // The mouth line comes after the tongue so that it crosses the tongue's upper end,
            // which then seems to come out of the mouth.
            omega(15, 8);
            break;
        case Mouth::Oh:
            svg.Path("M" + Num(kCx) + " " + Num(y - 2) + "L" + Num(kCx) + " " + Num(y + 4), line);
            svg.Ellipse(kCx, y + 10, 5.5, 6.5, Outlined(kMouthInside, k.outline, 2.5));
            break;
    }
}

void DrawHat(Svg& svg, const CatLook& k, const Head& h) {
    const double top = h.cy - h.ry;
    // Anchor for ornaments worn on the right side of the head. At 50 from the centre a head of
    // standard size has its edge about 6 below the top, so the anchor at top + 14 lies roughly 8
    // inside it. The sprout and the crown ignore this point and use the centre line.
    const double hx = kCx + 50;
    const double hy = top + 14;
    const Rgb edge = Mix(k.accent, k.outline, 0.5);
    switch (k.hat) {
        case Hat::None:
            break;
        case Hat::Bow:
            svg.Path(RoundedTri({{hx, hy}, {hx - 26, hy - 16}, {hx - 22, hy + 16}}, 6),
                     Outlined(k.accent, edge, 3));
            svg.Path(RoundedTri({{hx, hy}, {hx + 26, hy - 16}, {hx + 22, hy + 16}}, 6),
                     Outlined(k.accent, edge, 3));
            // The loops meet at this point, but their rounding trims the corners there; the knot
            // comes last and covers the gap.
            svg.Circle(hx, hy, 7, Outlined(Mix(k.accent, kWhiteRgb, 0.25), edge, 3));
            break;
        case Hat::Flower:
            for (int i = 0; i < 5; ++i) {
                // Petals sit 72 degrees apart, starting at the top. Their centres are about 12.9
                // from one another and each has a radius of 9, so neighbours overlap and the ring
                // has no gaps.
                const double a = (i * 72 - 90) * 3.14159265358979 / 180;
                svg.Circle(hx + 11 * std::cos(a), hy + 11 * std::sin(a), 9, Outlined(k.accent, edge, 2.5));
            }
            svg.Circle(hx, hy, 7, Outlined(kGold, kGoldDark, 2.5));
            break;
        case Hat::Sprout:
            // The stem starts 6 below the top of the head so that it looks rooted in the fur. Both
            // leaves begin and end at one point near its upper end, and they are painted over it.
            svg.Path("M" + Num(kCx) + " " + Num(top + 6) + "Q" + Num(kCx - 2) + " " + Num(top - 10) + " " +
                         Num(kCx + 2) + " " + Num(top - 24),
                     Stroked(kLeafDark, 4));
            svg.Path("M" + Num(kCx + 2) + " " + Num(top - 22) + "Q" + Num(kCx - 10) + " " + Num(top - 42) +
                         " " + Num(kCx - 30) + " " + Num(top - 30) + "Q" + Num(kCx - 14) + " " +
                         Num(top - 14) + " " + Num(kCx + 2) + " " + Num(top - 22) + "Z",
                     Outlined(kLeaf, kLeafDark, 2.5));
            svg.Path("M" + Num(kCx + 2) + " " + Num(top - 22) + "Q" + Num(kCx + 12) + " " + Num(top - 44) +
                         " " + Num(kCx + 32) + " " + Num(top - 36) + "Q" + Num(kCx + 20) + " " +
                         Num(top - 18) + " " + Num(kCx + 2) + " " + Num(top - 22) + "Z",
                     Outlined(kLeaf, kLeafDark, 2.5));
            break;
        case Hat::Star:
            svg.Shape(StarPoly(hx, hy, 17, 8), Outlined(kGold, kGoldDark, 3));
            break;
        case Hat::Clover:
            for (int i = 0; i < 3; ++i) {
                // A heart of size 18 has its tip about 9.6 below its centre, so raising the centre
                // by 9 puts the tip almost on the pivot. The three turned copies therefore meet
                // there like clover leaves.
                svg.Shape(Rotate(HeartPoly(hx, hy - 9, 18), {hx, hy}, i * 120.0),
                          Outlined(kLeaf, kLeafDark, 2.5));
            }
            break;
        case Hat::Crown:
            // The base lies 8 below the top of the head and is painted after the head's outline,
            // so the outline does not show through the crown.
            svg.Path("M" + Num(kCx - 26) + " " + Num(top + 8) + "L" + Num(kCx - 30) + " " + Num(top - 18) +
                         "L" + Num(kCx - 14) + " " + Num(top - 6) + "L" + Num(kCx) + " " + Num(top - 26) +
                         "L" + Num(kCx + 14) + " " + Num(top - 6) + "L" + Num(kCx + 30) + " " +
                         Num(top - 18) + "L" + Num(kCx + 26) + " " + Num(top + 8) + "Z",
                     Outlined(kGold, kGoldDark, 3));
            svg.Circle(kCx, top - 2, 4.5, Filled(k.accent));
            break;
        case Hat::HeartClip:
            svg.Shape(HeartPoly(hx, hy, 34), Outlined(k.accent, edge, 3));
            svg.Ellipse(hx - 6, hy - 6, 4, 3, Filled(kWhiteRgb, 0.7));
            break;
    }
}

// Neckwear sits on the face piece, round the chin at the bottom of its canvas (the body
// below it is stretched with the cat's height; the face never is).
void DrawNeck(Svg& svg, const CatLook& k) {
    const Rgb edge = Mix(k.accent, k.outline, 0.5);
    const double y = CatCanvas::kFaceNeckY;
    switch (k.neck) {
        case Neck::None:
            break;
        case Neck::Collar: {
            // The x values are written out for a centre at 120 and do not follow kCx. The control
            // point at y + 16 pulls the middle of the band down to y + 6, and the bell hangs from
            // there.
            const std::string band = "M74 " + Num(y - 4) + "Q120 " + Num(y + 16) + " 166 " + Num(y - 4);
            // Stroking the same path at 12 and then at 7 leaves a rim of 2.5 in the edge colour on
            // both sides. The scarf gets the same rim from 17 and 12.
            svg.Path(band, Stroked(edge, 12));
            svg.Path(band, Stroked(k.accent, 7));
            svg.Circle(kCx, y + 8, 6.5, Outlined(kGold, kGoldDark, 2.5));
            svg.Path("M117 " + Num(y + 10) + "L123 " + Num(y + 10), Stroked(kGoldDark, 2));
            break;
        }
        case Neck::Scarf: {
            const std::string band = "M70 " + Num(y - 6) + "Q120 " + Num(y + 16) + " 170 " + Num(y - 6);
            svg.Path(band, Stroked(edge, 17));
            svg.Path(band, Stroked(k.accent, 12));
            // The knot and its two short ends, flying out to the side.
            svg.Path("M146 " + Num(y - 2) + "L172 " + Num(y + 2) + "L168 " + Num(y + 12) + "Z",
                     Outlined(k.accent, edge, 2.5));
            svg.Path("M146 " + Num(y) + "L162 " + Num(y + 12) + "L152 " + Num(y + 14) + "Z",
                     Outlined(Mix(k.accent, edge, 0.2), edge, 2.5));
            svg.Circle(146, y + 1, 6, Outlined(k.accent, edge, 2.5));
            break;
        }
        case Neck::Bowtie:
            svg.Path(RoundedTri({{kCx, y + 4}, {kCx - 22, y - 6}, {kCx - 20, y + 13}}, 5),
                     Outlined(k.accent, edge, 3));
            svg.Path(RoundedTri({{kCx, y + 4}, {kCx + 22, y - 6}, {kCx + 20, y + 13}}, 5),
                     Outlined(k.accent, edge, 3));
            svg.Circle(kCx, y + 4, 5.5, Outlined(Mix(k.accent, kWhiteRgb, 0.3), edge, 2.5));
            break;
    }
}

// ---------- Body ----------

bool WhiteFur(const CatLook& k) {
    return k.pattern == Pattern::Patch || k.pattern == Pattern::Calico || k.pattern == Pattern::Cap;
}

// Straight sides through the stretched band (controls in a line on both sides of it, so the
// smooth curve stays straight there), shoulders above it, the sitting chest below it.
Poly TorsoControls() {
    // The sides stay at x = 50 and x = 190 from y = 36 to 124. The stretched rows have to lie
    // inside that run, or a taller cat would get distorted shoulders or hips.
    return {{kCx, 2},   {160, 8},   {184, 24},  {190, 36},  {190, 48}, {190, 64}, {190, 80}, {190, 96},
            {190, 112}, {190, 124}, {182, 148}, {kCx, 158}, {58, 148}, {50, 124}, {50, 112}, {50, 96},
            {50, 80},   {50, 64},   {50, 48},   {50, 36},   {56, 24},  {80, 8}};
}

// A shape with straight sides at KCX +- HALF through the stretched band of the body, rounded
// ends at TOP and BOTTOM.
Poly Column(double half, double top, double bottom, double endHalf) {
    return SmoothClosed({{kCx, top},        {kCx + endHalf, top + 8},
                         {kCx + half, 36},  {kCx + half, 48},
                         {kCx + half, 64},  {kCx + half, 80},
                         {kCx + half, 96},  {kCx + half, 112},
                         {kCx + half, 124}, {kCx + endHalf, bottom - 8},
                         {kCx, bottom},     {kCx - endHalf, bottom - 8},
                         {kCx - half, 124}, {kCx - half, 112},
                         {kCx - half, 96},  {kCx - half, 80},
                         {kCx - half, 64},  {kCx - half, 48},
                         {kCx - half, 36},  {kCx - endHalf, top + 8}},
                        8);
}

// The part of the body left of (or right of) x = AT, for patches that run the whole height
// with a straight inner edge.
Poly SideOf(double at, bool left) {
    return left ? Poly{{-20, -20}, {at, -20}, {at, 180}, {-20, 180}}
                : Poly{{at, -20}, {260, -20}, {260, 180}, {at, 180}};
}

// ---------- Lower half ----------

Poly TailLine(Tail t) {
    switch (t) {
        case Tail::Curl:
            return SmoothOpen({{176, 96}, {214, 84}, {226, 52}, {212, 26}, {194, 30}}, 10);
        case Tail::Long:
            return SmoothOpen({{178, 100}, {210, 86}, {222, 54}, {224, 18}}, 10);
        case Tail::Fluffy:
            return SmoothOpen({{176, 98}, {206, 80}, {214, 48}, {206, 24}}, 10);
        case Tail::Bob:
            return SmoothOpen({{186, 92}, {204, 84}}, 6);
    }
    return {};
}

// FROM and TO are fractions of the point index, not of the length, and are rounded down with both
// ends included. A line of 41 points cut from 0.45 to 1 keeps points 18 to 40. LINE has to hold at
// least one point, as n - 1 is unsigned.
Poly Slice(const Poly& line, double from, double to) {
    Poly out;
    const size_t n = line.size();
    const size_t a = size_t(from * double(n - 1));
    const size_t b = size_t(to * double(n - 1));
    for (size_t i = a; i <= b && i < n; ++i) out.push_back(line[i]);
    return out;
}

}  // namespace

// Paints the ears first so that the head covers their bases, then the coat and its marks, and the
// head's outline after those. The features follow on top, with neckwear and hat last so that
// nothing crosses them.
std::string DrawFace(const CatLook& k) {
    Svg svg(CatCanvas::kWidth, CatCanvas::kFaceHeight);
    const Head h = MakeHead(k);
    const EarShape ear = LeftEar(k, h);
    DrawEar(svg, k, ear, false);
    DrawEar(svg, k, ear, true);

    svg.Shape(h.outline, Filled(k.fur));
    std::vector<Poly> second;
    const std::vector<Poly> marks = FacePatternShapes(k, h, second);
    // On the face the mask is blended with the fur, because the dark eyes are painted right on top
    // of it. The body and tail stripes of the same cat use the unblended mark.
    const Rgb markColour = k.pattern == Pattern::Mask ? Mix(k.fur, k.mark, 0.6) : k.mark;
    for (const Poly& p : marks) FillClipped(svg, p, h.outline, markColour);
    for (const Poly& p : second) FillClipped(svg, p, h.outline, k.mark2);
    // Line of the eyes, from which the rest of the face is measured: the nose sits 26 below it,
    // the muzzle 36 and the mouth 32.
    const double featY = h.cy + 10;
    if (k.pattern == Pattern::Points) {
        // The point colour as one flat, clearly shaped patch over the nose, the eyes and the
        // muzzle (a soft-edged blur there reads as a smudge of dirt).
        const double w = k.headWide;
        const Poly point = SmoothClosed({{kCx, featY - 24},
                                         {kCx + 24 * w, featY - 12},
                                         {kCx + 54 * w, featY + 10},
                                         {kCx + 56 * w, featY + 36},
                                         {kCx + 30 * w, featY + 58},
                                         {kCx, featY + 64},
                                         {kCx - 30 * w, featY + 58},
                                         {kCx - 56 * w, featY + 36},
                                         {kCx - 54 * w, featY + 10},
                                         {kCx - 24 * w, featY - 12}},
                                        8);
        // Painted before the muzzle puffs, so the light muzzle still shows within the darker
        // patch.
        FillClipped(svg, point, h.outline, k.mark);
    }
    // Muzzle puffs in the chest colour, unless the coat is already light there.
    const bool lightMuzzle = k.pattern == Pattern::Tuxedo || k.pattern == Pattern::Mitted ||
                             k.pattern == Pattern::Calico || k.pattern == Pattern::Patch ||
                             k.pattern == Pattern::Cap;
    if (!lightMuzzle) {
        // The two puffs overlap from x = 115 to 125, so no coat colour shows between them under
        // the nose.
        svg.Ellipse(kCx - 14, featY + 36, 19, 14, Filled(k.belly, 0.95));
        svg.Ellipse(kCx + 14, featY + 36, 19, 14, Filled(k.belly, 0.95));
    }
    // The marks were cut exactly along this line, so stroking it after them hides their cut edges.
    // Stroked together with the earlier fill, it would be partly painted over.
    svg.Shape(h.outline, Stroked(k.outline, kOutline));
    if (k.ears == Ears::Folded) {
        DrawFoldedFlap(svg, k, h, false);
        DrawFoldedFlap(svg, k, h, true);
    }

    const double eyeDx = 42 * k.headWide;
    DrawEye(svg, k, kCx - eyeDx, featY, k.eyes, k.eye, false);
    DrawEye(svg, k, kCx + eyeDx, featY, k.eyes, k.eye2, true);
    if (k.blush) {
        svg.Ellipse(kCx - eyeDx - 20, featY + 26, 15, 8.5, Filled(kBlush, 0.45));
        svg.Ellipse(kCx + eyeDx + 20, featY + 26, 15, 8.5, Filled(kBlush, 0.45));
    }
    // Nose: a soft rounded triangle.
    const double ny = featY + 26;
    svg.Path("M" + Num(kCx - 8) + " " + Num(ny - 3) + "Q" + Num(kCx) + " " + Num(ny - 7) + " " +
                 Num(kCx + 8) + " " + Num(ny - 3) + "Q" + Num(kCx + 5) + " " + Num(ny + 5) + " " + Num(kCx) +
                 " " + Num(ny + 6) + "Q" + Num(kCx - 5) + " " + Num(ny + 5) + " " + Num(kCx - 8) + " " +
                 Num(ny - 3) + "Z",
             Outlined(k.nose, Mix(k.nose, k.outline, 0.5), 1.5));
    // The nose ends at ny + 6, so the cusp of the mouth touches it.
    DrawMouth(svg, k, ny + 6);
    if (k.whiskers) {
        const Paint w = Stroked(k.outline, 2.2, 0.55);
        // Measured from the head's edge, so the whiskers keep their place on wider heads. They
        // start 34 inside it and end a few units outside, crossing the outline.
        const double wx = h.cx - h.rx;
        svg.Path("M" + Num(wx + 34) + " " + Num(ny + 4) + "L" + Num(wx - 4) + " " + Num(ny - 4) + "M" +
                     Num(wx + 34) + " " + Num(ny + 12) + "L" + Num(wx - 2) + " " + Num(ny + 16),
                 w);
        const double ex = h.cx + h.rx;
        svg.Path("M" + Num(ex - 34) + " " + Num(ny + 4) + "L" + Num(ex + 4) + " " + Num(ny - 4) + "M" +
                     Num(ex - 34) + " " + Num(ny + 12) + "L" + Num(ex + 2) + " " + Num(ny + 16),
                 w);
    }
    DrawNeck(svg, k);
    DrawHat(svg, k, h);
    return svg.Text();
}

// Paints the coat, then the markings, the chest, the outline, the arms and finally the paws. New
// markings that are not vertical belong outside the stretched rows, or their shape will change
// with the cat's height.
std::string DrawBody(const CatLook& k) {
    // The pot stretches the rows between kBodyStretchTop and kBodyStretchBottom to the cat's
    // height: there everything runs straight down (the torso's sides, the chest, the arms and
    // the side patches), and the markings that are not straight bands sit above or below.
    Svg svg(CatCanvas::kWidth, CatCanvas::kBodyHeight);
    const Poly controls = TorsoControls();
    // The same controls give the smooth path for the fill and this sampled polygon for clipping
    // and the outline, so the two agree. Change the shape in TorsoControls, not here.
    const Poly torso = SmoothClosed(controls, 10);
    svg.Path(SmoothD(controls), Filled(k.fur));

    std::vector<Poly> marks;
    std::vector<Poly> second;
    std::vector<std::pair<Poly, Rgb>> sides;  // the body cut to one side of a straight line
    switch (k.pattern) {
        case Pattern::Tabby:
        case Pattern::Mask:
            marks = Mirrored({Band(Line({{30, 26}, {52, 30}, {70, 34}}), 10, true),
                              Band(Line({{30, 122}, {50, 124}, {68, 126}}), 10, true),
                              Band(Line({{30, 140}, {50, 140}, {66, 142}}), 9, true)});
            break;
        case Pattern::Mackerel:
            marks = Mirrored({Band(Line({{30, 20}, {56, 26}, {80, 32}}), 12, true),
                              Band(Line({{30, 38}, {54, 42}, {76, 46}}), 11, true),
                              Band(Line({{30, 122}, {54, 124}, {74, 126}}), 11, true),
                              Band(Line({{30, 142}, {52, 142}, {72, 144}}), 11, true)});
            break;
        case Pattern::Spots:
            marks = {Ellipse(70, 28, 10, 9), Ellipse(174, 34, 9, 8), Ellipse(66, 128, 9, 8),
                     Ellipse(178, 132, 10, 9)};
            break;
        case Pattern::Patch:
            sides = {{SideOf(158, false), k.mark}};
            marks = {Ellipse(62, 138, 20, 16)};
            break;
        case Pattern::Calico:
            // Left is mark and right is mark2, as on the face and the haunches, so the calico's
            // colours carry on from piece to piece.
            sides = {{SideOf(80, true), k.mark}, {SideOf(160, false), k.mark2}};
            break;
        case Pattern::Cap:
            marks = {Ellipse(182, 20, 30, 24)};
            break;
        case Pattern::Heart:
            marks = {HeartPoly(kCx, 30, 30)};
            break;
        default:
            break;
    }
    // The torso is the subject here and the rectangle the clip, the reverse of the next line.
    // These sides come first, so the patch cat's round mark lies over them.
    for (const auto& [side, colour] : sides) FillClipped(svg, torso, side, colour);
    for (const Poly& p : marks) FillClipped(svg, p, torso, k.mark);
    for (const Poly& p : second) FillClipped(svg, p, torso, k.mark2);

    // Chest: a soft bib, the white shirt front on tuxedo and mitted coats; both straight-sided.
    const bool whiteFront = k.pattern == Pattern::Tuxedo || k.pattern == Pattern::Mitted;
    if (whiteFront) {
        // The column ends at 170, below the torso, so the clip decides where the white shirt front
        // stops.
        FillClipped(svg, Column(40, 6, 170, 26), torso, k.mark);
    } else if (k.pattern != Pattern::Heart && !WhiteFur(k)) {
        // The heart cat has no bib because the bib is painted after the marks and would cover the
        // heart on its chest. White coats need none.
        FillClipped(svg, Column(34, 24, 150, 24), torso, k.belly, 0.9);
    }
    // The outline runs down the sides and over the shoulders but not under the chest: the
    // lower half continues the fur there, so the cat sits in its lap.
    Poly edge;
    // The polygon starts at the top centre and goes down the right side. The first loop walks down
    // that side and the second passes the bottom, so START is the first point back above y = 128
    // on the left. Starting at index 0 would lose the left half of the outline.
    size_t start = 0;
    while (start < torso.size() && torso[start].y <= 128) ++start;
    while (start < torso.size() && torso[start].y > 128) ++start;
    for (size_t i = 0; i < torso.size(); ++i) {
        const Pt p = torso[(start + i) % torso.size()];
        // From START the points go up the left side, over the shoulders and down the right; the
        // first one below 128 ends the line, which leaves the bottom open.
        if (p.y > 128) break;
        edge.push_back(p);
    }
    svg.Path(PolyD(edge, false), Stroked(k.outline, kOutline));

    // Arms: soft contour lines from the shoulders straight down to the front paws.
    const Paint arm = Stroked(k.outline, 3, 0.7);
    // Between y = 48 and 112 the line is exactly vertical, so stretching only lengthens it. The
    // next path is its mirror image about x = 120, and both have to be edited together.
    svg.Path("M72 28Q66 36 66 48L66 112Q66 128 84 138", arm);
    svg.Path("M168 28Q174 36 174 48L174 112Q174 128 156 138", arm);

    const Rgb paw = whiteFront ? k.mark : (k.pattern == Pattern::Points ? k.mark : k.fur);
    // The paws come after the arm lines and cover their lower ends.
    for (double px : {kCx - 26.0, kCx + 26.0}) {
        svg.Ellipse(px, 146, 21, 13, Outlined(paw, k.outline, 3.5));
        const Paint toe = Stroked(k.outline, 2.5, 0.8);
        svg.Path("M" + Num(px - 6) + " 151L" + Num(px - 6) + " 156M" + Num(px + 6) + " 151L" + Num(px + 6) +
                     " 156",
                 toe);
    }
    // The neckwear is drawn on the face, which the pot does not stretch.
    return svg.Text();
}

// Paints the tail, then the haunches over its root, then the belly, thighs and feet. The tail
// could not come later without lying across the lap.
std::string DrawLower(const CatLook& k) {
    Svg svg(CatCanvas::kWidth, CatCanvas::kLowerHeight);
    // Tail behind everything, as two round strokes (outline, then fur) and its markings.
    const Poly tail = TailLine(k.tail);
    const double tw = k.tail == Tail::Fluffy ? 30 : (k.tail == Tail::Bob ? 30 : 20);
    // The wider stroke below leaves kOutline visible on both sides of the fur: a tail of 20 lies
    // on a stroke of 28. Tail marks use the fur's width, so they leave this rim alone.
    svg.Path(PolyD(tail, false), Stroked(k.outline, tw + 2 * kOutline));
    svg.Path(PolyD(tail, false), Stroked(k.fur, tw));
    const Rgb tailMark = k.pattern == Pattern::Calico ? k.mark2 : k.mark;
    // The bob shows little more than its rounded end, so it stays plain whatever the pattern.
    if (k.tail != Tail::Bob) {
        switch (k.pattern) {
            case Pattern::Tabby:
            case Pattern::Mackerel:
            case Pattern::Mask:
                // Three rings, each covering a tenth of the line's points, begin a quarter, half
                // and three quarters of the way to the tip.
                for (double t : {0.25, 0.5, 0.75})
                    svg.Path(PolyD(Slice(tail, t, t + 0.1), false), Stroked(k.mark, tw));
                break;
            case Pattern::Points:
            case Pattern::Cap:
            case Pattern::Calico:
            case Pattern::Tuxedo:
                // Colours the outer 55% of the tail's points. Here the calico uses its second
                // colour, matching the right side of its body, where the tail is attached.
                svg.Path(PolyD(Slice(tail, 0.45, 1), false), Stroked(tailMark, tw));
                break;
            case Pattern::Mitted:
            case Pattern::Patch:
            case Pattern::Spots:
            case Pattern::Heart:
                svg.Path(PolyD(Slice(tail, 0.8, 1), false),
                         Stroked(k.pattern == Pattern::Mitted ? k.mark : k.belly, tw));
                break;
            default:
                break;
        }
    }

    // A sitting cat's lap: the haunches swell out from the waist, as wide as the body there,
    // and come round to the hind feet in front; the belly shows between the thighs. No
    // outline crosses the waist, so the body sits in the lap instead of on a ball.
    const Poly seat = SmoothClosed({{kCx, 0},
                                    {176, 0},
                                    {190, 12},
                                    {202, 42},
                                    {214, 82},
                                    {212, 116},
                                    {194, 138},
                                    {kCx, 144},
                                    {46, 138},
                                    {28, 116},
                                    {26, 82},
                                    {38, 42},
                                    {50, 12},
                                    {64, 0}},
                                   10);
    std::vector<Poly> marks;
    std::vector<Poly> second;
    switch (k.pattern) {
        case Pattern::Tabby:
        case Pattern::Mackerel:
        case Pattern::Mask:
            marks = Mirrored({Band(Line({{20, 70}, {40, 66}, {60, 70}}), 11, true),
                              Band(Line({{24, 98}, {44, 94}, {62, 100}}), 10, true)});
            break;
        case Pattern::Spots:
            marks = {Ellipse(56, 84, 10, 9), Ellipse(184, 100, 11, 10), Ellipse(164, 58, 7, 7)};
            break;
        case Pattern::Patch:
            // Lies on the right haunch, below the coloured right side that DrawBody gives the
            // patch cat.
            marks = {Ellipse(190, 60, 40, 44)};
            break;
        case Pattern::Calico:
            marks = {Ellipse(40, 70, 36, 44)};
            second = {Ellipse(200, 74, 36, 44)};
            break;
        case Pattern::Cap:
            marks = {Ellipse(176, 96, 26, 20)};
            break;
        case Pattern::Heart:
            marks = {HeartPoly(184, 90, 32)};
            break;
        default:
            break;
    }
    // Covers the root of the tail, and has to come before the marks, which are cut to the same
    // shape.
    svg.Shape(seat, Filled(k.fur));
    for (const Poly& p : marks) FillClipped(svg, p, seat, k.mark);
    for (const Poly& p : second) FillClipped(svg, p, seat, k.mark2);
    // This branch is empty on purpose: on white fur a light belly patch would hardly stand out.
    if (WhiteFur(k)) {
    } else if (k.pattern != Pattern::Tuxedo && k.pattern != Pattern::Mitted) {
        svg.Ellipse(kCx, 56, 30, 44, Filled(k.belly, 0.9));
    } else {
        // For these two patterns the mark colour is white, so this carries on the shirt front of
        // the body. It is slightly larger than the ordinary belly patch.
        svg.Ellipse(kCx, 56, 34, 48, Filled(k.mark));
    }
    svg.Shape(seat, Stroked(k.outline, kOutline));
    // The front of each thigh, from the hip round to the heel.
    const Paint thigh = Stroked(k.outline, 3.5, 0.85);
    // The thigh lines run over the left and right edges of the belly patch, which spans x = 90 to
    // 150 on most coats, so the patch appears to lie between the legs. The second path mirrors the
    // first about x = 120.
    svg.Path("M46 36Q92 50 98 96Q100 122 84 132", thigh);
    svg.Path("M194 36Q148 50 142 96Q140 122 156 132", thigh);
    svg.Ellipse(60, 70, 16, 9, Filled(kWhiteRgb, 0.25));
    svg.Ellipse(180, 70, 16, 9, Filled(kWhiteRgb, 0.25));
    // The same choice as for the front paws in DrawBody; keep both alike, or front and hind feet
    // will differ in colour.
    const Rgb foot = (k.pattern == Pattern::Tuxedo || k.pattern == Pattern::Mitted)
                         ? k.mark
                         : (k.pattern == Pattern::Points ? k.mark : k.fur);
    // Centred 42 to either side of the middle and painted last, so the feet cover the lower ends
    // of the thigh lines and the bottom edge of the seat there.
    for (double fx : {78.0, 162.0}) {
        svg.Ellipse(fx, 135, 27, 12, Outlined(foot, k.outline, 3.5));
        const Paint toe = Stroked(k.outline, 2.5, 0.8);
        svg.Path("M" + Num(fx - 8) + " 139L" + Num(fx - 8) + " 145M" + Num(fx + 8) + " 139L" + Num(fx + 8) +
                     " 145",
                 toe);
    }
    return svg.Text();
}

}  // namespace ArtGen
