#include "backends/common/SdlRendererScaledCopies.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "backends/common/SdlLibrary.h"

namespace Velqua::Engine::Backend {

namespace {

// SDL stretches pictures of four bytes a pixel as they are (others through a converted
// copy first); the copy keeps the picture's format, as SDL's own stretch does.
bool Stretchable(Uint32 format) {
    return SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format) &&
           format != SDL_PIXELFORMAT_ARGB2101010;
}

// Copies not drawn for this many frames are let go of even under the budget.
constexpr uint64_t kMaxIdleFrames = 600;

}  // namespace

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uintptr_t>()(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

ScaledCopies::~ScaledCopies() {
    Clear();
}

bool ScaledCopies::Supports(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SoftwareBlit::IsSoftware(renderer) && Sdl::GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

uintptr_t ScaledCopies::TagOf(SDL_Texture* texture) {
    static uintptr_t next = 1;
    auto tag = reinterpret_cast<uintptr_t>(Sdl::GetTextureUserData(texture));
    if (tag == 0) {
        tag = next++;
        Sdl::SetTextureUserData(texture, reinterpret_cast<void*>(tag));
    }
    return tag;
}

bool ScaledCopies::PastOutputEdge(SDL_Renderer* renderer, const SDL_Rect& dst) {
    int ow = 0, oh = 0;
    if (!renderer || Sdl::GetRendererOutputSize(renderer, &ow, &oh) != 0) return false;
    return dst.x < 0 || dst.y < 0 || dst.x + dst.w > ow || dst.y + dst.h > oh;
}

SDL_Texture* ScaledCopies::Make(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int w,
                                int h, Uint32 format) {
    // From the picture's pixels when they can be read (a copy whose own pixels can be blended
    // by our loops), else drawn onto a target texture.
    SDL_Texture* copy = SoftwareBlit::CreateTexture(renderer, format, w, h);
    if (copy && SoftwareBlit::StretchInto(texture, src, copy)) {
        Sdl::SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        return copy;
    }
    if (copy) Sdl::DestroyTexture(copy);
    copy = Sdl::CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    SDL_Texture* target = Sdl::GetRenderTarget(renderer);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    Sdl::GetTextureColorMod(texture, &r, &g, &b);
    Sdl::GetTextureAlphaMod(texture, &a);
    // The stretch SDL makes before blending: every pixel replaced, nothing modulated.
    Sdl::SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    Sdl::SetTextureColorMod(texture, 255, 255, 255);
    Sdl::SetTextureAlphaMod(texture, 255);
    bool ok = Sdl::SetRenderTarget(renderer, copy) == 0;
    if (ok) {
        Sdl::RenderSetClipRect(renderer, nullptr);
        const SDL_Rect whole{0, 0, w, h};
        ok = Sdl::RenderCopy(renderer, texture, &src, &whole) == 0;
        Sdl::SetRenderTarget(renderer, target);
    }
    Sdl::SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Sdl::SetTextureColorMod(texture, r, g, b);
    Sdl::SetTextureAlphaMod(texture, a);
    if (!ok) {
        Sdl::DestroyTexture(copy);
        return nullptr;
    }
    Sdl::SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

bool ScaledCopies::CanCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                           const SDL_Rect& dst, const SDL_Rect& clip, size_t* bytes) const {
    if (!renderer || !texture || dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return false;
    if (src.w == dst.w && src.h == dst.h) return false;  // not stretched: SDL blends it as it is
    Uint32 format = 0;
    int tw = 0, th = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (Sdl::QueryTexture(texture, &format, nullptr, &tw, &th) != 0 || !Stretchable(format) ||
        Sdl::GetTextureBlendMode(texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND ||
        Sdl::GetTextureScaleMode(texture, &scale) != 0 || scale != SDL_ScaleModeLinear)
        return false;
    if (src.x < 0 || src.y < 0 || src.x + src.w > tw || src.y + src.h > th) return false;
    int ow = 0, oh = 0;
    if (Sdl::GetRendererOutputSize(renderer, &ow, &oh) != 0) return false;
    // Inside the output SDL stretches what the clip rectangle leaves of the picture; past
    // the output's edge it stretches all of it first, as here.
    if (!PastOutputEdge(renderer, dst)) {
        SDL_Rect in{};
        if (!Sdl::IntersectRect(&dst, &clip, &in) || !SDL_RectEquals(&in, &dst)) return false;
    }
    *bytes = static_cast<size_t>(dst.w) * static_cast<size_t>(dst.h) * 4;
    if (*bytes > _budget / 2) return false;
    auto it = _copies.find({TagOf(texture), src.x, src.y, src.w, src.h, dst.w, dst.h});
    return it == _copies.end() || it->second.bytes != SIZE_MAX;
}

bool ScaledCopies::DrawsAnyPart(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                                const SDL_Rect& dst, const SDL_Rect& clip) const {
    if (src.w == dst.w && src.h == dst.h) return true;
    // A kept copy gives any part at the cost of the part, and one made for a part is kept
    // when the budget has room. A copy made only for one part and let go of at once would
    // cost more than SDL stretching all of it.
    size_t bytes = 0;
    if (CanCopy(renderer, texture, src, dst, clip, &bytes)) {
        auto it = _copies.find({TagOf(texture), src.x, src.y, src.w, src.h, dst.w, dst.h});
        if ((it != _copies.end() && it->second.texture) || _bytes + bytes <= _budget) return true;
        // Room the copies not drawn lately would leave (a popup over the garden: the
        // garden's copies wait under the kept layer).
        size_t idle = 0;
        for (const auto& [key, c] : _copies)
            if (Idle(c)) idle += c.bytes;
        if (_bytes - idle + bytes <= _budget) return true;
    }
    // Past the output's edge SDL stretches all of it into a picture of its own first.
    return PastOutputEdge(renderer, dst);
}

bool ScaledCopies::Draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                        const SDL_Rect& dst, const SDL_Rect& clip, SDL_Color mod, bool opaque,
                        const SDL_Rect* within, SoftwareBlit* own) {
    size_t bytes = 0;
    if (!CanCopy(renderer, texture, src, dst, clip, &bytes)) return false;
    Uint32 format = 0;
    Sdl::QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_Rect drawn = clip;
    bool part = false;
    if (within) {
        SDL_Rect shown{}, kept{};
        Sdl::IntersectRect(&dst, &clip, &shown);
        Sdl::IntersectRect(&shown, within, &kept);
        part = !SDL_RectEquals(&kept, &shown);
        Sdl::IntersectRect(&clip, within, &drawn);
    }
    const Key key{TagOf(texture), src.x, src.y, src.w, src.h, dst.w, dst.h};
    auto [it, fresh] = _copies.try_emplace(key);
    Copy& c = it->second;
    c.lastUse = _frame;
    if (fresh && !part) return false;  // drawn once so far: SDL stretches it
    SDL_Texture* passing = nullptr;    // made only for this part, not kept
    if (!c.texture) {
        // Room is made from copies not drawn in this frame or the last; when the budget is
        // taken by what is on screen, SDL goes on stretching the rest (no copy made only to
        // be dropped the next frame), and a part comes from a copy made for it alone.
        const bool keep = _bytes + bytes <= _budget || MakeRoom(bytes);
        if (!keep && !part) return false;
        SDL_Texture* made = Make(renderer, texture, src, dst.w, dst.h, format);
        if (!made) {
            c.bytes = SIZE_MAX;
            return false;
        }
        if (keep) {
            c.texture = made;
            c.bytes = bytes;
            _bytes += bytes;
            ++_made;
        } else {
            passing = made;
        }
    } else {
        ++_reused;
    }
    SDL_Texture* copy = passing ? passing : c.texture;
    Sdl::RenderSetClipRect(renderer, &drawn);
    const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    bool ok = own && own->Copy(copy, {0, 0, dst.w, dst.h}, dst, drawn, mod, mode);
    if (!ok) {
        Sdl::SetTextureBlendMode(copy, mode);
        Sdl::SetTextureColorMod(copy, mod.r, mod.g, mod.b);
        Sdl::SetTextureAlphaMod(copy, mod.a);
        ok = Sdl::RenderCopy(renderer, copy, nullptr, &dst) == 0;
    }
    // SDL draws what it has queued with the texture before letting go of it.
    if (passing) Sdl::DestroyTexture(passing);
    return ok;
}

bool ScaledCopies::MakeRoom(size_t bytes) {
    std::vector<std::pair<uint64_t, Key>> idle;
    for (const auto& [key, c] : _copies)
        if (Idle(c)) idle.emplace_back(c.lastUse, key);
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [use, key] : idle) {
        if (_bytes + bytes <= _budget) break;
        Drop(_copies.find(key));
    }
    return _bytes + bytes <= _budget;
}

void ScaledCopies::Drop(std::unordered_map<Key, Copy, KeyHash>::iterator it) {
    if (it->second.texture) {
        Sdl::DestroyTexture(it->second.texture);
        _bytes -= it->second.bytes;
    }
    _copies.erase(it);
}

void ScaledCopies::EndFrame() {
    // Sizes seen once are forgotten after a frame without them; copies after a long while.
    for (auto it = _copies.begin(); it != _copies.end();) {
        const uint64_t idle = _frame - it->second.lastUse;
        auto next = std::next(it);
        if ((!it->second.texture && idle >= 1) || idle > kMaxIdleFrames) Drop(it);
        it = next;
    }
    if (_bytes > _budget) {
        std::vector<std::pair<uint64_t, Key>> made;
        for (const auto& [key, c] : _copies)
            if (c.texture) made.emplace_back(c.lastUse, key);
        std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [use, key] : made) {
            if (_bytes <= _budget) break;
            Drop(_copies.find(key));
        }
    }
    ++_frame;
}

void ScaledCopies::Clear() {
    for (auto& [key, c] : _copies)
        if (c.texture) Sdl::DestroyTexture(c.texture);
    _copies.clear();
    _bytes = 0;
}

}  // namespace Velqua::Engine::Backend
