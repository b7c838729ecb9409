// A text label in its object's rectangle: the string (with <color=#RRGGBB> spans), font and
// size, colour, alignment, line spacing, wrapping and truncation, and best fit (shrink or
// grow within a size range so the text fits its box). The layout is kept until the text,
// a setting or the box changes.
#pragma once

#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace Velqua::Engine {

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    const Font& font() const { return _settings.font; }
    void SetFont(Font font);
    int fontSize() const { return _settings.fontSize; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return _settings.alignment; }
    void SetAlignment(TextAnchor a);
    float lineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return _settings.richText; }
    void SetSupportRichText(bool on);
    HorizontalWrapMode horizontalOverflow() const { return _settings.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return _settings.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return _settings.bestFit; }
    void SetResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return _settings.bestFitMinSize; }
    int resizeTextMaxSize() const { return _settings.bestFitMaxSize; }
    void SetResizeTextRange(int minSize, int maxSize);

    // The layout for the current box (cached).
    const TextLayout& layout();
    // Width of the text on one line and height of the text wrapped to the box, unscaled.
    float preferredWidth();
    float preferredHeight();

    void Draw(DrawContext& ctx) override;

private:
    TextSettings CurrentSettings() const;
    void Changed();

    std::string _text;
    TextSettings _settings;
    TextLayout _layout;
    TextSettings _layoutSettings;
    std::string _layoutText;
    uint64_t _layoutMeasurer = 0;
    bool _layoutValid = false;
};

}  // namespace Velqua::Engine
