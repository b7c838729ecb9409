// Scaled copies of pictures for SDL's software renderer. A picture drawn at another size
// than its raster is stretched by the software renderer into a fresh surface and that is
// blended onto the output, on every drawing. The stretch depends only on the part of the
// texture and the size drawn, so the stretched raster is made once here, with the same SDL
// stretch, and blended as it is afterwards: the same pixels without the stretch.
//
// SDL stretches a picture that the clip rectangle cuts while it lies inside the output from
// the cut part only (other samples), so such drawings are left to SDL. A size drawn only
// once is not kept (a popup scaling in draws a new size every frame); kept copies are
// bounded by a byte budget, the least recently drawn going first, and a copy is not made
// while the copies drawn in this frame and the last fill the budget.
//
// Only part of a drawing can be drawn (a frame redrawn where it changed): SDL would stretch
// that part afresh, to other samples, so the part is taken from the whole stretched copy,
// made then if it is not kept (and let go of at once when the budget has no room for it).
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "backends/common/SoftwareBlit.h"

namespace Velqua::Engine::Backend {

class ScaledCopies {
public:
    explicit ScaledCopies(size_t budgetBytes) : _budget(budgetBytes) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // Whether copies can stand in for SDL's own stretch on this renderer (its software one).
    static bool Supports(SDL_Renderer* renderer);
    // A number of the texture's own, kept with it by SDL: a texture made later at the address
    // of a destroyed one has none yet, so it never passes for the old one.
    static uintptr_t TagOf(SDL_Texture* texture);
    // Whether dst reaches past the edge of the renderer's output (false when that is not
    // known). SDL stretches such a drawing whole into a picture of its own before blending
    // what the clip rectangle leaves of it; one inside is stretched from that part only.
    static bool PastOutputEdge(SDL_Renderer* renderer, const SDL_Rect& dst);
    void SetBudget(size_t bytes) { _budget = bytes; }

    // Draws the part src of the texture stretched over dst, with the colour and alpha mod,
    // as SDL_RenderCopy with the clip rectangle clip would, from a kept copy when it can.
    // false: nothing was drawn and the caller draws it itself. The clip rectangle is set
    // to clip again afterwards. opaque: every pixel of the part is opaque and the mod is
    // white, so the copy replaces what is under it (blending it would give the same pixels).
    // within: only the pixels inside it are drawn, the same as the whole drawing has there
    // (the clip rectangle is left at clip and within's overlap). own: blends the copy onto the
    // output when it can, SDL otherwise.
    bool Draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
              const SDL_Rect& clip, SDL_Color mod, bool opaque = false, const SDL_Rect* within = nullptr,
              SoftwareBlit* own = nullptr);
    // Whether drawing any part of it (Draw with within) is worth it and gives what the whole
    // drawing has there: it is not stretched, its stretched copy is kept or can be, or it lies
    // past the output's edge. Otherwise it is best drawn whole: SDL stretches what the clip
    // rectangle leaves of a picture, and only all of it gives the same pixels.
    bool DrawsAnyPart(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                      const SDL_Rect& clip) const;
    // Once a frame: lets go of the least recently drawn copies past the budget and of
    // copies not drawn for a long while.
    void EndFrame();
    void Clear();

    size_t bytes() const { return _bytes; }
    size_t kept() const { return _copies.size(); }
    uint64_t made() const { return _made; }
    uint64_t reused() const { return _reused; }

private:
    struct Key {
        uintptr_t texture = 0;  // the texture's tag (addresses come back after a texture is gone)
        int sx = 0, sy = 0, sw = 0, sh = 0;
        int w = 0, h = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;  // null: seen once, not made yet
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    // Whether a copy of this drawing can be drawn in its place, and its size in bytes.
    bool CanCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                 const SDL_Rect& clip, size_t* bytes) const;
    SDL_Texture* Make(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int w, int h,
                      Uint32 format);
    void Drop(std::unordered_map<Key, Copy, KeyHash>::iterator it);
    // A made copy not drawn in this frame or the last: its room can be taken.
    bool Idle(const Copy& c) const { return c.texture && c.lastUse + 1 < _frame; }
    // Drops copies not drawn lately, least recent first, until bytes more fit the budget.
    bool MakeRoom(size_t bytes);

    std::unordered_map<Key, Copy, KeyHash> _copies;
    size_t _budget;
    size_t _bytes = 0;
    uint64_t _frame = 0;
    uint64_t _made = 0;
    uint64_t _reused = 0;
};

}  // namespace Velqua::Engine::Backend
