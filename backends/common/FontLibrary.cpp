/*
 * Finds font files, keeps them open at a few sizes, and measures and draws text with them through
 * SDL_ttf. Chain turns a font into an ordered list of files: its own file first, then the base
 * fonts that fill in missing glyphs. Split cuts a text into runs that each use one file of that
 * list, and Measure and Render work on those runs. Faces come from Open, which resizes old faces
 * instead of opening new ones without limit, so a face pointer holds its size just until Open
 * gives that face another. Chains, faces and per-em advances are cached in the object, and SDL_ttf
 * starts with the first face asked for.
 */
#include "backends/common/FontLibrary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "backends/common/SdlLibrary.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/FontconfigLibrary.h"
#include "engine/util/Utf8.h"

namespace Velqua::Engine::Backend {

namespace {

namespace fs = std::filesystem;

// Compares the extension without regard to case, so "A.TTF" counts as a font too.
bool IsFontFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Works byte by byte. The unsigned char parameter matters: tolower is undefined for negative
// values, which bytes of non-ASCII names can be where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The file fontconfig picks for the pattern; with requireFamily, only when the family it
// found is the one asked for (fontconfig always answers with something).
std::string Match(FcConfig* config, const std::string& pattern, const std::string& requireFamily = {}) {
    std::string file;
    // A null configuration or an unreadable pattern gives an empty string, which AddUnique then
    // ignores, so callers need no check of their own.
    if (!config) return file;
    FcPattern* pat = Fc::NameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return file;
    Fc::ConfigSubstitute(config, pat, FcMatchPattern);
    Fc::DefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* font = Fc::FontMatch(config, pat, &result)) {
        FcChar8* f = nullptr;
        FcChar8* family = nullptr;
        bool familyOk = requireFamily.empty() ||
                        (Fc::PatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family &&
                         Lower(reinterpret_cast<const char*>(family)) == Lower(requireFamily));
        // The string returned by fontconfig belongs to the matched pattern, so it has to be copied
        // into file before that pattern is destroyed.
        if (familyOk && Fc::PatternGetString(font, FC_FILE, 0, &f) == FcResultMatch && f)
            file = reinterpret_cast<const char*>(f);
        Fc::PatternDestroy(font);
    }
    Fc::PatternDestroy(pat);
    return file;
}

// Keeps the first position of a file that turns up twice, since order in a chain is priority.
void AddUnique(std::vector<std::string>& v, const std::string& f) {
    if (!f.empty() && std::find(v.begin(), v.end(), f) == v.end()) v.push_back(f);
}

}  // namespace

FontLibrary::FontLibrary(std::string fontsDir) : _fontsDir(std::move(fontsDir)) {}

FontLibrary::~FontLibrary() {
    // Faces are closed before the mapping goes, because they read their glyphs from it, and
    // SDL_ttf quits after the last face is closed.
    for (auto& [file, ff] : _open) {
        for (auto& face : ff.faces) Ttf::CloseFont(face.font);
        if (ff.mapped) ::munmap(const_cast<void*>(ff.mapped), ff.mappedSize);
    }
    if (_ttfInit) Ttf::Quit();
}

void FontLibrary::SetSizesKept(size_t n) {
    // At least one size is kept, so trimming leaves a file that has faces with one that Open can
    // resize.
    _sizesKept = std::max<size_t>(1, n);
    for (auto& [file, ff] : _open) {
        if (ff.faces.size() <= _sizesKept) continue;
        // The ones used last stay.
        std::sort(ff.faces.begin(), ff.faces.end(),
                  [](const OpenFace& a, const OpenFace& b) { return a.lastUse > b.lastUse; });
        // With three faces last used at 9, 7 and 3 and two to keep, the one at 3 is closed.
        // Pointers to a closed face that Open returned earlier are no longer valid.
        for (size_t i = _sizesKept; i < ff.faces.size(); ++i) Ttf::CloseFont(ff.faces[i].font);
        ff.faces.resize(_sizesKept);
    }
}

size_t FontLibrary::facesOpen() const {
    size_t n = 0;
    for (const auto& [file, ff] : _open) n += ff.faces.size();
    return n;
}

std::vector<std::string> FontLibrary::BaseChain() {
    if (_baseResolved) return _base;
    // Set before the search, so a search that finds nothing is not repeated, nor its error logged
    // again.
    _baseResolved = true;
    if (_fontsDir.empty() && !Application::packagedDataPath().empty())
        _fontsDir = (fs::path(Application::packagedDataPath()) / "Fonts").string();
    std::error_code ec;
    if (!_fontsDir.empty() && fs::is_directory(_fontsDir, ec)) {
        std::vector<std::string> own;
        for (auto& entry : fs::directory_iterator(_fontsDir, ec))
            if (entry.is_regular_file() && IsFontFile(entry.path())) own.push_back(entry.path().string());
        // Directory iteration has no defined order; sorting makes the first font, and with it the
        // line metrics, the same on each run.
        std::sort(own.begin(), own.end());
        for (auto& f : own) AddUnique(_base, f);
    }
    // A configuration of our own, released afterwards: nothing of fontconfig stays behind.
    FcConfig* config = Fc::InitLoadConfigAndFonts();
    // The Korean match goes before the general one. If both name the same file, or one already
    // taken from the folder, it is listed once.
    AddUnique(_base, Match(config, "sans-serif:lang=ko"));
    AddUnique(_base, Match(config, "sans-serif"));
    if (config) Fc::ConfigDestroy(config);
    // With no base font a chain can be empty; Split then yields no pieces, Render returns null and
    // Metrics falls back to an estimate.
    if (_base.empty())
        PlatformLog::Write(LogLevel::Error, "Fonts: no font found (none in " + _fontsDir +
                                                ", none installed): text is shown as placeholder boxes");
    else
        PlatformLog::Write(LogLevel::Info, "Fonts: " + _base.front() + " first, " +
                                               std::to_string(_base.size() - 1) + " fallback(s)");
    return _base;
}

// Builds the list once per font name and keeps it. A named font is looked for in the fonts folder,
// then among the installed ones, and the base fonts follow in either case.
const std::vector<std::string>& FontLibrary::Chain(const Font& font) {
    auto it = _chains.find(font.name());
    if (it != _chains.end()) return it->second;
    std::vector<std::string> chain;
    BaseChain();  // settles the Fonts/ folder
    if (!font.isDefault()) {
        std::error_code ec;
        fs::path own = fs::path(_fontsDir) / font.name();
        // The bare name is tried first, so a font name that already carries its extension matches
        // as it stands.
        for (const char* ext : {"", ".ttf", ".otf"}) {
            fs::path p = own;
            p += ext;
            if (!_fontsDir.empty() && fs::is_regular_file(p, ec)) {
                AddUnique(chain, p.string());
                break;
            }
        }
        if (chain.empty()) {
            FcConfig* config = Fc::InitLoadConfigAndFonts();
            // The name is also passed as the required family, since fontconfig would otherwise
            // offer a substitute and the warning below would not be reached.
            AddUnique(chain, Match(config, font.name(), font.name()));
            if (config) Fc::ConfigDestroy(config);
        }
        if (chain.empty())
            PlatformLog::Write(LogLevel::Warning,
                               "Fonts: '" + font.name() + "' is not installed; using the game's font");
    }
    for (auto& f : BaseChain()) AddUnique(chain, f);
    // Stored even when just the base fonts were found, so the warning appears once per name.
    return _chains.emplace(font.name(), std::move(chain)).first->second;
}

bool FontLibrary::StartText() {
    // Started with the first face: a run that measures no text never loads SDL_ttf.
    if (_ttfTried) return _ttfInit;
    // One attempt is made for the life of the object; after a failure each later call returns
    // false at once.
    _ttfTried = true;
    if (Ttf::Init() == 0)
        _ttfInit = true;
    else
        PlatformLog::Write(LogLevel::Error,
                           std::string("Fonts: SDL_ttf could not start: ") +
                               (*Sdl::WhyUnavailable() ? Sdl::WhyUnavailable() : Sdl::GetError()));
    return _ttfInit;
}

// Returns a face of the file at exactly px, or null for a size of zero or less, when SDL_ttf is
// not running, or when the file cannot be opened or sized. The library keeps ownership, and a
// later call for another size may resize the same face, so use the result before asking for other
// sizes of the file.
TTF_Font* FontLibrary::Open(const std::string& file, int px) {
    if (px <= 0 || !StartText()) return nullptr;
    FileFaces& ff = _open[file];
    if (ff.failed) return nullptr;
    for (OpenFace& face : ff.faces)
        if (face.px == px) {
            // The counter serves as a clock: the lowest lastUse marks the face to resize next.
            face.lastUse = ++_uses;
            return face.font;
        }
    // A size asked for again after its face was sized anew gets a face of its own (text
    // fitted to boxes comes back to the same sizes); one asked for the first time, or with
    // as many faces open as are kept, takes the face used longest ago.
    const bool again = std::find(ff.seen.begin(), ff.seen.end(), px) != ff.seen.end();
    if (!again) ff.seen.push_back(px);
    // With two sizes kept: 20 opens the first face, 30 is new and resizes that face, and 20 asked
    // for again finds itself in seen and opens a second face. From then on both sizes are served
    // without resizing.
    if (ff.faces.empty() || (again && ff.faces.size() < _sizesKept)) {
        if (TTF_Font* f = OpenNewFace(ff, file, px)) {
            Ttf::SetFontHinting(f, TTF_HINTING_LIGHT);
            ff.faces.push_back({f, px, ++_uses});
            return f;
        }
        PlatformLog::Write(LogLevel::Error, "Fonts: cannot open " + file + ": " + Sdl::GetError());
        // The file is given up for good just when it has no face at all. If another size is open,
        // the code goes on and resizes that one.
        if (ff.faces.empty()) {
            ff.failed = true;
            return nullptr;
        }
    }
    // As many sizes open as are kept: the one used longest ago is sized anew.
    OpenFace& face =
        *std::min_element(ff.faces.begin(), ff.faces.end(),
                          [](const OpenFace& a, const OpenFace& b) { return a.lastUse < b.lastUse; });
    if (Ttf::SetFontSize(face.font, px) != 0) {
        PlatformLog::Write(LogLevel::Error, "Fonts: cannot size " + file + " to " + std::to_string(px) +
                                                " px: " + Sdl::GetError());
        return nullptr;
    }
    // The recorded size changes after SDL_ttf has accepted it, so a failed resize is not later
    // taken for a face at px.
    face.px = px;
    face.lastUse = ++_uses;
    return face.font;
}

// Maps the file once and lets the faces of all its sizes share that memory. If mapping is off or
// fails, each face is opened from the path instead.
TTF_Font* FontLibrary::OpenNewFace(FileFaces& ff, const std::string& file, int px) {
    if (!ff.mapTried && _mapFiles) {
        ff.mapTried = true;
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            // An empty file cannot be mapped, and the upper limit is there because the size is
            // later passed to SDL as an int.
            if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
                // The mapping outlives the descriptor, which is closed right after; the destructor
                // unmaps it.
                void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
                if (p != MAP_FAILED) {
                    ff.mapped = p;
                    ff.mappedSize = static_cast<size_t>(st.st_size);
                }
            }
            ::close(fd);
        }
    }
    if (ff.mapped) {
        // The stream is closed with the face (also when the face cannot be opened).
        if (SDL_RWops* rw = Sdl::RWFromConstMem(ff.mapped, static_cast<int>(ff.mappedSize)))
            return Ttf::OpenFontRW(rw, 1, px);
    }
    return Ttf::OpenFont(file.c_str(), px);
}

// Gives whatever face of the file is already open, at its own size, which is reported in at. Good
// enough for asking which glyphs exist, and it avoids a resize; lastUse stays untouched. A file
// without a face is opened at px.
TTF_Font* FontLibrary::AnyFace(const std::string& file, int px, int* at) {
    auto it = _open.find(file);
    if (it != _open.end() && !it->second.faces.empty()) {
        if (at) *at = it->second.faces.front().px;
        return it->second.faces.front().font;
    }
    if (at) *at = px;
    return Open(file, px);
}

// Assigns each character to the first file in the chain that has its glyph and joins neighbours
// that share a file. If the first font lacks Hangul and the second has it, "A 한" becomes "A " and
// "한".
std::vector<FontLibrary::Piece> FontLibrary::Split(const Font& font, int px, std::string_view utf8) {
    std::vector<Piece> pieces;
    const auto& chain = Chain(font);
    // The files are asked which glyphs they have at whatever size they are open; only those
    // that draw a piece are sized to px.
    std::vector<std::pair<TTF_Font*, const std::string*>> faces;
    for (auto& file : chain)
        if (TTF_Font* f = AnyFace(file, px)) faces.emplace_back(f, &file);
    if (faces.empty()) return pieces;
    std::vector<const std::string*> files;  // of each piece
    const std::string* current = faces.front().second;
    for (char32_t c : Utf8::Decode(utf8)) {
        const std::string* pick = nullptr;
        // Spaces and control characters stay with the font before them, so they do not break a
        // run; at the start of a text they go to the first font.
        bool neutral = c == ' ' || c == '\t' || c < 0x20;
        if (neutral) {
            pick = current;
        } else {
            for (auto& [f, file] : faces)
                if (Ttf::GlyphIsProvided32(f, c)) {
                    pick = file;
                    break;
                }
            if (!pick) pick = faces.front().second;  // drawn as that font's missing-glyph box
        }
        // Comparing pointers is enough, as each file appears once in the chain. files and pieces
        // grow together and share their indexes.
        if (files.empty() || files.back() != pick) {
            files.push_back(pick);
            pieces.push_back({nullptr, {}});
        }
        Utf8::Append(pieces.back().utf8, c);
        current = pick;
    }
    // Must run before the erase below, which would shift pieces against files.
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i].font = Open(*files[i], px);
    // A piece whose face cannot be sized is left out, as one whose file cannot be opened.
    std::erase_if(pieces, [](const Piece& p) { return p.font == nullptr; });
    return pieces;
}

// Adds up the widths of the pieces; one that SDL_ttf cannot measure counts as zero.
float FontLibrary::Measure(const Font& font, int px, std::string_view utf8) {
    float w = 0;
    for (auto& p : Split(font, px, utf8)) {
        int pw = 0, ph = 0;
        if (Ttf::SizeUTF8(p.font, p.utf8.c_str(), &pw, &ph) == 0) w += static_cast<float>(pw);
    }
    return w;
}

bool FontLibrary::Advances(const Font& font, int px, std::u32string_view text, std::vector<float>& out) {
    out.clear();
    // Advances are kept per em, as the face at hand measured them at its size: a guess
    // costs no glyph loaded at a new size (measuring the line loads those).
    auto& perEm = _emAdvances[font.name()];
    for (char32_t c : text) {
        auto it = perEm.find(c);
        if (it == perEm.end()) {
            // Stays zero, and is remembered as zero, when files open but none has the character.
            float em = 0;
            bool anyFace = false;
            for (const auto& file : Chain(font)) {
                int at = 0;
                TTF_Font* f = AnyFace(file, px, &at);
                // Also keeps the division below from dividing by zero.
                if (!f || at <= 0) continue;
                anyFace = true;
                if (!Ttf::GlyphIsProvided32(f, c)) continue;
                int advance = 0;
                if (Ttf::GlyphMetrics32(f, c, nullptr, nullptr, nullptr, nullptr, &advance) == 0)
                    em = static_cast<float>(advance) / static_cast<float>(at);
                // The first file that has the glyph decides, the same choice Split makes, even if
                // its metrics could not be read.
                break;
            }
            // Leaves before the cache is written, so the character is looked up again next time.
            if (!anyFace) return false;
            it = perEm.emplace(c, em).first;
        }
        out.push_back(it->second * static_cast<float>(px));
    }
    return true;
}

FontMetrics FontLibrary::Metrics(const Font& font, int px) {
    const auto& chain = Chain(font);
    TTF_Font* f = chain.empty() ? nullptr : Open(chain.front(), px);
    if (!f) return EstimateTextMeasurer().Metrics(font, px);
    // SDL_ttf reports the descent as a negative number below the baseline; it is negated to give a
    // positive distance.
    return {static_cast<float>(Ttf::FontAscent(f)), static_cast<float>(-Ttf::FontDescent(f)),
            static_cast<float>(Ttf::FontLineSkip(f))};
}

// Draws the text in white on one line and returns a new surface that the caller must free, or null
// when nothing could be drawn. Pieces are rendered first, because the full width and height are
// needed to create the surface.
SDL_Surface* FontLibrary::Render(const Font& font, int px, std::string_view utf8) {
    auto pieces = Split(font, px, utf8);
    if (pieces.empty()) return nullptr;
    TTF_Font* primary = Open(Chain(font).front(), px);
    if (!primary) return nullptr;
    int ascent = Ttf::FontAscent(primary);
    int height = Ttf::FontHeight(primary);
    std::vector<SDL_Surface*> parts;
    int width = 0;
    for (auto& p : pieces) {
        SDL_Surface* s = Ttf::RenderUTF8_Blended(p.font, p.utf8.c_str(), SDL_Color{255, 255, 255, 255});
        // A failed piece is stored as null, so that parts keeps the same indexes as pieces.
        parts.push_back(s);
        if (s) width += s->w;
        // Makes room for a fallback font that reaches lower. With a first ascent of 30 and a piece
        // of ascent 24 and height 40, the piece starts at row 6 and the surface must be at least
        // 46 high.
        if (s) height = std::max(height, ascent - Ttf::FontAscent(p.font) + s->h);
    }
    SDL_Surface* out =
        width > 0 ? Sdl::CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        SDL_Surface* s = parts[i];
        if (!s) continue;
        // The surface can be null here, yet the loop still has to run to free the parts. Blending
        // is switched off so that each part's alpha is copied as it is, not mixed into the empty
        // surface.
        if (out) {
            // Pieces share the first font's baseline.
            Sdl::SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, ascent - Ttf::FontAscent(pieces[i].font), s->w, s->h};
            Sdl::UpperBlit(s, nullptr, out, &dst);
        }
        x += s->w;
        Sdl::FreeSurface(s);
    }
    return out;
}

}  // namespace Velqua::Engine::Backend
