/*
 * Chooses the font for localized labels and pushes it to those on screen. SetFont without an
 * argument picks the assigned font or a device font and passes it to the other SetFont, which
 * stores it and then refreshes the matching labels of the loaded scenes.
 */
#include "game/tables/FontManager.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/shell/Debug.h"
#include "game/tables/LocalizationText.h"

namespace Velqua {

std::optional<FontManager::Font> FontManager::GetFont() const {
    if (arrFont.empty()) {
        Debug::LogError("arrFont에 폰트를 바인딩해주세요");
        return std::nullopt;
    }
    return arrFont.front();
}

const FontManager::Font& FontManager::systemFont() {
    if (!_systemFont) _systemFont = GetSystemFont();
    return *_systemFont;
}

FontManager::Font FontManager::GetSystemFont() const {
    const std::vector<std::string> names =
        installedFontNames ? installedFontNames() : std::vector<std::string>{};
    if (std::find(names.begin(), names.end(), PREFERRED_SYSTEM_FONT) != names.end())
        return Font(PREFERRED_SYSTEM_FONT, SYSTEM_FONT_SIZE);
    if (!names.empty()) return Font(names.front(), SYSTEM_FONT_SIZE);
    // Nothing installed to choose from: the game's font still draws every text.
    Debug::LogError("FontManager: no installed font found; using the game's font");
    return Font();
}

void FontManager::SetFont() {
    std::optional<Font> font = GetFont();
    // GetSystemFont makes a new font here and leaves the one kept by systemFont alone.
    SetFont(font ? *font : GetSystemFont());
}

void FontManager::SetFont(Font font_) {
    // Stored before the walk, so that labels refreshed below can already read the new font.
    currentFont = std::move(font_);
    // Collected first: a label that re-applies itself must not disturb the walk.
    std::vector<LocalizationText*> labels;
    for (Engine::Scene* scene : Engine::World::loadedScenes())
        for (size_t i = 0; i < scene->rootCount(); ++i)
            if (Engine::GameObject* root = scene->GetRoot(i)) root->GetComponentsInChildren(labels, false);
    // Refreshing one label may destroy another; a handle to a destroyed label yields null, which
    // the loop skips.
    std::vector<Engine::Handle<LocalizationText>> handles(labels.begin(), labels.end());
    for (auto& handle : handles) {
        LocalizationText* label = handle.Get();
        if (!label || !label->isActiveAndEnabled()) continue;
        // Active labels of other font types are left as they are.
        if (label->eFontType == LocalizationText::E_FontType::LOCALIZATION ||
            label->eFontType == LocalizationText::E_FontType::LOCALIZATION_FONT_FIX)
            label->LocalizationLanguage();
    }
}

}  // namespace Velqua
