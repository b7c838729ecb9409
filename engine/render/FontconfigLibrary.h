// fontconfig, opened when first called: the installed fonts are looked for only when a text
// is first measured or drawn (or the installed families are listed), so a run that does
// neither does not load fontconfig nor the libraries it brings. Fc::FontMatch is FcFontMatch;
// when the library cannot be opened the log says why once and every function fails (null,
// -1, nothing): no configuration is made, so no font is found.
#pragma once

#include <fontconfig/fontconfig.h>

// clang-format off
#define VELQUA_FC_FUNCTIONS(X) \
    X(ConfigDestroy) X(ConfigSubstitute) X(DefaultSubstitute) X(FontList) X(FontMatch) \
    X(FontSetDestroy) X(InitLoadConfigAndFonts) X(NameParse) X(ObjectSetAdd) X(ObjectSetCreate) \
    X(ObjectSetDestroy) X(PatternCreate) X(PatternDestroy) X(PatternGetString)
// clang-format on

namespace Velqua::Engine::Fc {

#define VELQUA_FC_DECLARE(name) extern decltype(&::Fc##name) name;
VELQUA_FC_FUNCTIONS(VELQUA_FC_DECLARE)
#undef VELQUA_FC_DECLARE

// Opens the library now if it is not yet; false when it cannot be used.
bool Open();

}  // namespace Velqua::Engine::Fc
