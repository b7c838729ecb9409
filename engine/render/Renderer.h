// What the engine asks a backend to draw. Positions are screen points in design pixels
// (1080 x 1920, origin at the top-left, y down); the backend scales them to its output.
// Everything textured is drawn as triangles, so rotated, scaled, nine-sliced and
// partially filled pictures all go through one call; text comes as laid-out runs.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/util/Vector.h"

namespace Velqua::Engine {

struct Vertex {
    Vector2 position;  // screen, design pixels
    Vector2 uv;        // 0..1 across the sprite, (0, 0) at its top-left
    Color color;       // multiplies the texture (straight alpha)
};

// Four screen corners of a (possibly rotated or sheared) rectangle.
struct ScreenQuad {
    Vector2 topLeft, topRight, bottomRight, bottomLeft;
};

// One run of text in one colour, already laid out. The run's top-left is at origin; one
// unit of layout space along the run is xAxis on the screen, one unit downwards is yAxis
// (so rotation and scale of the label carry over to its glyphs).
struct TextRun {
    Font font;
    int fontSize = 0;  // layout pixels
    std::string utf8;
    Color color;
    Vector2 origin;
    Vector2 xAxis{1, 0};
    Vector2 yAxis{0, 1};
    float width = 0;  // measured advance in layout pixels
};

struct FontMetrics {
    float ascent = 0;      // baseline below the line's top
    float descent = 0;     // below the baseline (positive)
    float lineHeight = 0;  // distance between two baselines
};

// Measures text for layout. Backends install their fonts' measurer; without one an
// estimate keeps layout working (tests of pure logic, a missing font).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float MeasureWidth(const Font& font, int size, std::string_view utf8) = 0;
    virtual FontMetrics Metrics(const Font& font, int size) = 0;
    // Rough widths of each character of a text at a size (its glyphs' advances), from which
    // the layout guesses where a line breaks before it measures there; false when there are
    // none. The breaks themselves are where the measured widths put them.
    virtual bool GuessAdvances(const Font& font, int size, std::u32string_view text, std::vector<float>& out);

    // The installed measurer, or the estimate.
    static TextMeasurer& Active();
    static void SetActive(TextMeasurer* measurer);
    // Changes whenever the active measurer does, so cached layouts can tell.
    static uint64_t generation();
};

// Widths from character classes: wide for Hangul and CJK, narrower for the rest.
class EstimateTextMeasurer final : public TextMeasurer {
public:
    float MeasureWidth(const Font& font, int size, std::string_view utf8) override;
    FontMetrics Metrics(const Font& font, int size) override;
    bool GuessAdvances(const Font& font, int size, std::u32string_view text,
                       std::vector<float>& out) override;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;
    // Triangles textured with the sprite, or plain coloured when the sprite is empty.
    // spriteScreenSize is how large the whole picture appears on the screen (design
    // pixels), so vector pictures can be rasterized sharp at that size. A picture that
    // cannot be loaded is drawn as a magenta shape.
    virtual void DrawTriangles(const Sprite& sprite, Vector2 spriteScreenSize,
                               std::span<const Vertex> vertices, std::span<const int> indices) = 0;
    virtual void DrawText(const TextRun& run) = 0;
    // Between these, drawing is of something nobody can see (under an opaque cover over the
    // whole view). A renderer may draw nothing then, but must leave the state its pictures
    // are chosen from as drawing would, so later frames come out the same. Drawn as usual
    // unless a renderer says otherwise.
    virtual void BeginHidden() {}
    virtual void EndHidden() {}
    // After EndFrame: true (once) when nothing was drawn because the frame has to be recorded
    // again (a picture it asked for turned out unreadable after it was recorded).
    virtual bool TakeRecordAgain() { return false; }

    // A quad with the whole sprite (or the part inside uvMin..uvMax) on it.
    void DrawQuad(const Sprite& sprite, const ScreenQuad& quad, Color tint, Vector2 uvMin = {0, 0},
                  Vector2 uvMax = {1, 1});
    void FillQuad(const ScreenQuad& quad, Color color);
    // An axis-aligned rectangle of the screen (x, y: top-left).
    void FillRect(float x, float y, float width, float height, Color color);
};

}  // namespace Velqua::Engine
