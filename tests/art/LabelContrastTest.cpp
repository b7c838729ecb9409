// The few words that must read at a glance on a mid-tone plate (the title's start button,
// the harvest result's record badge) keep a contrast of at least 4.5:1, the usual bar for
// text, against the plate they sit on, measured on the plate's own picture under the text.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/LoopPopupTemplates.h"
#include "game/startup/InitScreenBuilder.h"
#include "tests/support/UiFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;

const fs::path kArt = fs::path(VELQUA_BINARY_DIR) / "packaged" / "Art";

double Linear(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(double r, double g, double b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

// Mean luminance of the opaque pixels in the middle of the picture (where a label sits on a
// pill: the middle half across, the upper face above the lip).
double PlateLuminance(const fs::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (raw == nullptr) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return 0;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    double r = 0, g = 0, b = 0;
    long n = 0;
    for (int y = s->h * 30 / 100; y < s->h * 60 / 100; ++y) {
        for (int x = s->w / 4; x < s->w * 3 / 4; ++x) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[3] < 200) continue;
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    }
    SDL_FreeSurface(s);
    if (n == 0) {
        ADD_FAILURE() << file << " has no opaque middle";
        return 0;
    }
    return Luminance(r / n / 255, g / n / 255, b / n / 255);
}

class LabelContrast : public UiFixture {};

TEST_F(LabelContrast, StartAndRecordLabelsReadOnTheirPlates) {
    Engine::GameObject* canvas = MakeCanvas();
    struct Case {
        const char* label;  // path below the canvas; the plate is its parent's picture
        std::function<void(Engine::GameObject*)> build;
    } cases[] = {
        {"InitScreen/buttonStart/textStart", [](Engine::GameObject* c) { BuildInitScreen(c); }},
        {"PopupResult/goNewRecord/text",
         [](Engine::GameObject* c) { LoopPopupTemplates::BuildPopupResult(c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.build(canvas);
        Engine::GameObject* label = canvas->Find(c.label);
        ASSERT_NE(label, nullptr);
        auto* text = label->GetComponent<Engine::Text>();
        auto* plate = label->parent() ? label->parent()->GetComponent<Engine::Image>() : nullptr;
        ASSERT_NE(text, nullptr);
        ASSERT_NE(plate, nullptr);
        const Engine::Color ink = text->color();
        const double inkL = Luminance(ink.r, ink.g, ink.b);
        const double plateL = PlateLuminance(kArt / plate->sprite().path());
        const double contrast = (std::max(inkL, plateL) + 0.05) / (std::min(inkL, plateL) + 0.05);
        EXPECT_GE(contrast, 4.5) << "on " << plate->sprite().path();
    }
}

}  // namespace
}  // namespace Velqua::Test
