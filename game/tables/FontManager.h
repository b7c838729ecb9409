// The fonts localized labels are drawn in: the game's own font assigned on the component,
// and a font made from one installed on the device for the labels that ask for it (and as
// the fallback when no font was assigned). Changing the font refreshes the labels shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class FontManager : public SceneSingleton<FontManager> {
public:
    using Font = Engine::Font;

    // The size the device font is made at.
    static constexpr int SYSTEM_FONT_SIZE = 16;
    static constexpr const char* PREFERRED_SYSTEM_FONT = "Arial";

    // The first assigned font (for every language), or none with an error logged.
    std::optional<Font> GetFont() const;
    // The device font, made on first use and kept.
    const Font& systemFont();
    // A font of "Arial" when it is installed, else of the first installed font.
    Font GetSystemFont() const;

    // The assigned font, or the device font when none is assigned; then as below.
    void SetFont();
    // Makes the font current and refreshes every active label that follows it.
    void SetFont(Font font_);

    // The game's own fonts, assigned when the scene is built; the first one is used.
    std::vector<Font> arrFont;
    // The font given to localized labels; none until SetFont.
    std::optional<Font> currentFont;
    // Where the installed family names come from (the device's, unless a test says).
    std::function<std::vector<std::string>()> installedFontNames = &Font::GetOSInstalledFontNames;

private:
    std::optional<Font> _systemFont;
};

}  // namespace Velqua
