// The renderer keeps the widths it measured: whatever came before, a text at a size in a font
// measures as the fonts measure it, so a width kept for one size, font or text never
// answers for another.
#include <gtest/gtest.h>

#include <string>

#include "backends/common/FontLibrary.h"
#include "backends/common/SdlRenderer.h"

namespace {

using Velqua::Engine::Font;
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

}  // namespace
