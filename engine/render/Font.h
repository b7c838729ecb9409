// Which typeface a text is drawn in. The default font is the game's own font (shipped in
// the packaged data's Fonts/ folder) with installed Korean and Latin fonts behind it for
// glyphs it lacks; a named font is an installed family (found through fontconfig) or a
// font file in Fonts/, with the same fallbacks behind it.
#pragma once

#include <string>
#include <vector>

namespace Velqua::Engine {

class Font {
public:
    Font() = default;  // the game's font
    explicit Font(std::string name, int size = 16) : _name(std::move(name)), _size(size) {}

    // "" for the game's font.
    const std::string& name() const { return _name; }
    // The size a dynamic font was made at; texts carry their own size.
    int size() const { return _size; }
    bool isDefault() const { return _name.empty(); }
    bool operator==(const Font&) const = default;

    // Family names of the fonts installed on this machine, sorted, without duplicates.
    static std::vector<std::string> GetOSInstalledFontNames();

private:
    std::string _name;
    int _size = 16;
};

}  // namespace Velqua::Engine
