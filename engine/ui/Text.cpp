/*
 * Keeps a label's string and settings, lays them out on demand and hands the resulting runs to the
 * renderer. Setters go through Changed, which drops the cached layout and marks the graphic as
 * changed. Besides that flag, layout() compares the settings in effect with those of the last
 * build, so a new box size or drawn colour is noticed without any setter.
 */
#include "engine/ui/Text.h"

#include "engine/scene/World.h"

namespace Velqua::Engine {

Text::Text() {
    // A dark grey label in the design's usual body size.
    SetColor(Color{0.196f, 0.196f, 0.196f, 1});
}

void Text::Changed() {
    _layoutValid = false;
    MarkChanged();
}

void Text::SetText(std::string text) {
    // An equal string keeps the layout and asks for no redraw, so setting the same text each frame
    // costs one comparison.
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}

void Text::SetFont(Font font) {
    if (font == _settings.font) return;
    _settings.font = std::move(font);
    Changed();
}

void Text::SetFontSize(int size) {
    if (size == _settings.fontSize) return;
    _settings.fontSize = size;
    Changed();
}

void Text::SetAlignment(TextAnchor a) {
    _settings.alignment = a;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    _settings.lineSpacing = spacing;
    Changed();
}

void Text::SetSupportRichText(bool on) {
    _settings.richText = on;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    _settings.horizontalOverflow = m;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    _settings.verticalOverflow = m;
    Changed();
}

void Text::SetResizeTextForBestFit(bool on) {
    _settings.bestFit = on;
    Changed();
}

void Text::SetResizeTextRange(int minSize, int maxSize) {
    _settings.bestFitMinSize = minSize;
    _settings.bestFitMaxSize = maxSize;
    Changed();
}

TextSettings Text::CurrentSettings() const {
    TextSettings s = _settings;
    // Colour and box are read at call time; an object without a rectangle gets a zero box.
    s.color = drawColor();
    s.boxSize = transform().isRect() ? transform().size() : Vector2{0, 0};
    return s;
}

const TextLayout& Text::layout() {
    TextSettings s = CurrentSettings();
    uint64_t gen = TextMeasurer::generation();
    // The measurer's generation is part of the key, so a layout measured under an earlier
    // generation is rebuilt.
    if (!_layoutValid || !(s == _layoutSettings) || _layoutText != _text || _layoutMeasurer != gen) {
        _layout = TextLayout::Build(_text, s, TextMeasurer::Active());
        _layoutSettings = s;
        _layoutText = _text;
        _layoutMeasurer = gen;
        _layoutValid = true;
    }
    return _layout;
}

float Text::preferredWidth() {
    TextSettings s = CurrentSettings();
    // These overrides go into a copy and the result is built apart from the cache, so asking
    // leaves the layout used by Draw alone.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    return TextLayout::Build(_text, s, TextMeasurer::Active()).width;
}

float Text::preferredHeight() {
    // The horizontal mode stays as set, so wrapping still decides the number of lines.
    TextSettings s = CurrentSettings();
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    return TextLayout::Build(_text, s, TextMeasurer::Active()).height;
}

void Text::Draw(DrawContext& ctx) {
    if (drawColor().a <= 0 || _text.empty() || !transform().isRect()) return;
    const TextLayout& l = layout();
    Affine2D toScreen = ctx.worldToScreen * transform().localToWorld();
    Rect box = transform().rect();
    Vector2 xAxis = toScreen.ApplyVector({1, 0});
    Vector2 yAxis = toScreen.ApplyVector({0, -1});  // layout space grows downwards
    for (const auto& line : l.lines) {
        for (const auto& run : line.runs) {
            if (run.color.a <= 0) continue;
            TextRun tr;
            tr.font = _settings.font;
            // The layout's size, not the setting's, since best fit may have chosen another.
            tr.fontSize = l.fontSize;
            tr.utf8 = run.utf8;
            tr.color = run.color;
            // Line tops are measured down from the box's top while the rectangle's y grows
            // upwards: with yMax 50 and a top of 10, the origin lies at y = 40.
            tr.origin = toScreen.Apply({box.xMin() + run.x, box.yMax() - line.top});
            tr.xAxis = xAxis;
            tr.yAxis = yAxis;
            tr.width = run.width;
            ctx.renderer.DrawText(tr);
        }
    }
}

}  // namespace Velqua::Engine
