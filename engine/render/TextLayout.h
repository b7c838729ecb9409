// Lays a label's text out in its box: colour spans (<color=#RRGGBB> ... </color>), forced
// and word-wrapped lines (Korean and Latin break at spaces, ideographs anywhere, an
// over-long word by characters), line spacing, alignment, truncation of lines that do not
// fit, and best fit (the largest size in a range at which the text fits the box).
// Coordinates are layout pixels from the box's top-left corner, y down.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/util/Vector.h"

namespace Velqua::Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    Font font;
    int fontSize = 36;
    Color color = Color::Black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    Vector2 boxSize{100, 100};
    bool operator==(const TextSettings&) const = default;
};

// A piece of text in one colour, as the rich-text markup split it.
struct TextSpan {
    std::u32string text;
    Color color;
};

// Splits markup into spans. Unknown tags, unmatched closing tags and malformed colours
// stay in the text as written.
std::vector<TextSpan> ParseRichText(std::string_view text, Color base, bool richText = true);
// The text without its colour markup.
std::string StripRichText(std::string_view text);

struct TextLayout {
    struct Run {
        std::string utf8;
        Color color;
        float x = 0;      // from the box's left edge
        float width = 0;  // measured advance
    };
    struct Line {
        float top = 0;    // from the box's top edge
        float width = 0;  // without trailing spaces
        std::vector<Run> runs;
    };

    int fontSize = 0;  // the size used (differs from the settings' under best fit)
    FontMetrics metrics;
    std::vector<Line> lines;  // visible lines only
    float width = 0;          // widest visible line
    float height = 0;         // of the visible lines
    bool truncated = false;   // lines were dropped for want of height
    bool fits = true;         // everything fits the box without breaking a word

    static TextLayout Build(std::string_view text, const TextSettings& settings, TextMeasurer& measurer);
    // All visible text joined line by line with "\n".
    std::string VisibleText() const;
};

}  // namespace Velqua::Engine
