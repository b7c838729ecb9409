/*
 * Asks fontconfig for the fonts it knows and turns the answer into plain strings that outlive the
 * library's own objects.
 */
#include "engine/render/Font.h"

#include <algorithm>

#include "engine/render/FontconfigLibrary.h"

namespace Velqua::Engine {

std::vector<std::string> Font::GetOSInstalledFontNames() {
    std::vector<std::string> names;
    FcConfig* config = Fc::InitLoadConfigAndFonts();
    // Also the way out when the library could not be opened; nothing has been allocated yet, so
    // nothing needs freeing.
    if (!config) return names;
    FcPattern* pattern = Fc::PatternCreate();
    FcObjectSet* objects = Fc::ObjectSetCreate();
    if (objects) Fc::ObjectSetAdd(objects, FC_FAMILY);
    if (FcFontSet* set = Fc::FontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // The string belongs to the pattern, so it is copied before FontSetDestroy. Index 0
            // takes just the first of a font's family names.
            if (Fc::PatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                names.emplace_back(reinterpret_cast<const char*>(family));
        }
        Fc::FontSetDestroy(set);
    }
    Fc::ObjectSetDestroy(objects);
    Fc::PatternDestroy(pattern);
    Fc::ConfigDestroy(config);
    // unique drops only neighbouring repeats, hence the sort first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace Velqua::Engine
