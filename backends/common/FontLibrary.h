// The fonts text is drawn with. A font handle maps to a chain of font files: its own face
// (an installed family found through fontconfig, or a file in the packaged Fonts/ folder),
// then the game's own font from Fonts/, then the installed Korean font
// (sans-serif:lang=ko, NanumGothic here) and the installed Latin sans-serif, so every
// glyph comes from the first font in the chain that has it. Text is shaped by SDL_ttf
// (HarfBuzz) piece by piece, one piece per font. A font file is kept open at several sizes
// at once (text fitted to its box is measured at one size after another, and a face sized
// anew forgets the glyphs it had measured).
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace Velqua::Engine::Backend {

class FontLibrary {
public:
    // fontsDir: the packaged data's Fonts/ folder (may not exist); empty: the Fonts/ folder
    // of Application::packagedDataPath() when the fonts are first looked for.
    explicit FontLibrary(std::string fontsDir);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Font files for the handle, first choice first; empty when no font could be found.
    const std::vector<std::string>& Chain(const Font& font);
    bool HasFonts(const Font& font) { return !Chain(font).empty(); }

    struct Piece {
        TTF_Font* font;
        std::string utf8;
    };
    // The text split into pieces, each drawn with the first font of the chain having its glyphs.
    std::vector<Piece> Split(const Font& font, int px, std::string_view utf8);

    float Measure(const Font& font, int px, std::string_view utf8);
    // Each character's advance in the font that draws it, roughly (kerning and shaping left
    // out, scaled from the size the font was measured at); false when no font is available.
    bool Advances(const Font& font, int px, std::u32string_view text, std::vector<float>& out);
    FontMetrics Metrics(const Font& font, int px);
    // White text on transparent, ARGB8888, as tall as the first font's height; null when no
    // font is available or the text is empty.
    SDL_Surface* Render(const Font& font, int px, std::string_view utf8);

    // How many sizes of one font file are kept open at once (at least 1). A size gets a face
    // of its own when it is asked for again after its face went to another size; each costs
    // its own copy of the font's tables, about a quarter MiB for the Korean font. Past the
    // number, the face used longest ago is sized anew. Fewer closes the extras.
    void SetSizesKept(size_t n);
    size_t sizesKept() const { return _sizesKept; }
    // Faces open now, over all files.
    size_t facesOpen() const;
    static constexpr size_t kDefaultSizesKept = 24;

    // Whether faces read their file through a mapping of it (glyphs without a seek and a
    // read each; the pages read count as the process's own memory) or through the file
    // (slower glyph loads, nothing held). Faces already open keep the way they were opened.
    void SetMapFiles(bool map) { _mapFiles = map; }

private:
    // The file's face at px; null when the file cannot be opened or sized.
    TTF_Font* Open(const std::string& file, int px);
    // One of the file's faces at whatever size (which glyphs a face has does not depend on
    // its size); opened at px when none is. at: the size it is set to.
    TTF_Font* AnyFace(const std::string& file, int px, int* at = nullptr);
    std::vector<std::string> BaseChain();
    // Starts SDL_ttf the first time; false when it cannot be.
    bool StartText();

    std::string _fontsDir;
    bool _baseResolved = false;
    std::vector<std::string> _base;
    std::map<std::string, std::vector<std::string>> _chains;  // by font name
    struct OpenFace {
        TTF_Font* font = nullptr;
        int px = 0;  // the size it is set to now
        uint64_t lastUse = 0;
    };
    struct FileFaces {
        bool failed = false;  // the file could not be opened (not tried again)
        std::vector<OpenFace> faces;
        std::vector<int> seen;  // sizes asked for so far
        // The file mapped into memory, shared by its faces (FreeType reads glyphs from it
        // without a seek and a read each); null when it could not be mapped.
        const void* mapped = nullptr;
        size_t mappedSize = 0;
        bool mapTried = false;
    };
    // A new face of the file at px, read from its mapping (or from the file when it has none).
    TTF_Font* OpenNewFace(FileFaces& ff, const std::string& file, int px);
    std::map<std::string, FileFaces> _open;  // by file
    // Characters' advances per em, by font name (rough: for guessing where lines break).
    std::map<std::string, std::unordered_map<char32_t, float>> _emAdvances;
    size_t _sizesKept = kDefaultSizesKept;
    bool _mapFiles = true;
    uint64_t _uses = 0;
    bool _ttfTried = false;
    bool _ttfInit = false;
};

}  // namespace Velqua::Engine::Backend
