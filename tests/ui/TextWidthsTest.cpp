// The renderer keeps the widths it measured: whatever came before, a text at a size in a font
// measures as the fonts measure it, so a width kept for one size, font or text never
// answers for another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/common/FontLibrary.h"
#include "backends/common/SdlRenderer.h"
#include "engine/render/TextLayout.h"

namespace {

using Velqua::Engine::Font;
using Velqua::Engine::FontMetrics;
using Velqua::Engine::TextLayout;
using Velqua::Engine::TextMeasurer;
using Velqua::Engine::TextSettings;
using Velqua::Engine::Backend::FontLibrary;
using Velqua::Engine::Backend::SdlRenderer;

TEST(TextWidths, KeptWidthsAnswerOnlyForTheirOwnFontSizeAndText) {
    FontLibrary fonts("");
    if (!fonts.HasFonts(Font())) GTEST_SKIP() << "no font installed";
    SdlRenderer renderer(nullptr, "");
    const struct {
        const char* text;
        int size;
    } kRuns[] = {{"12:05", 40},   {"12:05", 41}, {"12:05", 40}, {"12:06", 40},   {"1205", 40},
                 {"정원 42", 33}, {"", 33},      {"12:05", 12}, {"정원 42", 33}, {"12:05", 41}};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& run : kRuns) {
            SCOPED_TRACE(std::string(run.text) + " at " + std::to_string(run.size));
            EXPECT_EQ(renderer.MeasureWidth(Font(), run.size, run.text),
                      fonts.Measure(Font(), run.size, run.text));
        }
    // Past the bound the kept widths are forgotten, and measuring goes on as before.
    for (int i = 0; i < 5000; ++i) renderer.MeasureWidth(Font(), 20, std::to_string(i));
    EXPECT_EQ(renderer.MeasureWidth(Font(), 20, "4999"), fonts.Measure(Font(), 20, "4999"));
    EXPECT_EQ(renderer.MeasureWidth(Font(), 40, "12:05"), fonts.Measure(Font(), 40, "12:05"));
}

// The fonts' measurer without its guesses: lines are found by measuring word after word.
class MeasuredOnly : public TextMeasurer {
public:
    explicit MeasuredOnly(TextMeasurer& fonts) : _fonts(fonts) {}
    float MeasureWidth(const Font& font, int size, std::string_view utf8) override {
        return _fonts.MeasureWidth(font, size, utf8);
    }
    FontMetrics Metrics(const Font& font, int size) override { return _fonts.Metrics(font, size); }

private:
    TextMeasurer& _fonts;
};

// Lines guessed from the glyphs' advances end where the shaped widths put them, in both
// languages, at every size a label fits its text to.
TEST(TextWidths, LinesGuessedFromAdvancesBreakWhereShapedWidthsDo) {
    FontLibrary fonts("");
    if (!fonts.HasFonts(Font())) GTEST_SKIP() << "no font installed";
    SdlRenderer renderer(nullptr, "");
    MeasuredOnly measured(renderer);
    const char* kTexts[] = {
        "Every tap makes your cat grow 3 cm instead of 1 cm. Yours to keep.",
        "Every growth step of your pot cat takes 30% less time. Yours to keep.",
        "To harvest, drag across the fruits: AVA, Tofu and \"Waffle\" fall first!",
        "탭할 때마다 고양이가 1cm 대신 3cm씩 자라요. 영원히 당신의 것이에요.",
        "<color=#ff5a5a>부족해요</color> 코인이 500개 더 필요해요 — Need 500 more coins",
    };
    for (const char* text : kTexts)
        for (float width : {120.f, 230.f, 404.f, 640.f})
            for (int size = 12; size <= 48; size += 3) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(size) + " in " +
                             std::to_string(width));
                TextSettings s;
                s.fontSize = size;
                s.boxSize = {width, 2000};
                const TextLayout guessed = TextLayout::Build(text, s, renderer);
                const TextLayout expected = TextLayout::Build(text, s, measured);
                ASSERT_EQ(guessed.lines.size(), expected.lines.size());
                for (size_t i = 0; i < guessed.lines.size(); ++i) {
                    ASSERT_EQ(guessed.lines[i].runs.size(), expected.lines[i].runs.size());
                    for (size_t r = 0; r < guessed.lines[i].runs.size(); ++r)
                        EXPECT_EQ(guessed.lines[i].runs[r].utf8, expected.lines[i].runs[r].utf8);
                }
            }
    // Fitted to boxes, the guessed size settles where the search of every size does.
    for (const char* text : kTexts)
        for (float width : {160.f, 404.f, 640.f})
            for (float height : {40.f, 90.f, 200.f}) {
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(width) + " x " +
                             std::to_string(height));
                TextSettings s;
                s.bestFit = true;
                s.bestFitMinSize = 10;
                s.bestFitMaxSize = 60;
                s.boxSize = {width, height};
                const TextLayout guessed = TextLayout::Build(text, s, renderer);
                const TextLayout expected = TextLayout::Build(text, s, measured);
                EXPECT_EQ(guessed.fontSize, expected.fontSize);
                EXPECT_EQ(guessed.lines.size(), expected.lines.size());
            }
}

}  // namespace
