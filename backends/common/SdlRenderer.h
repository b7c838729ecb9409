// The engine's renderer on an SDL_Renderer, shared by the window and the headless
// backend. It letterboxes the 1080 x 1920 design into its output (the largest centred
// 9:16 area, black bars around it), draws pictures and text as textured triangles, and
// measures text for layout with the same fonts it draws with. Pictures come from the
// packaged data's Art/ folder, fonts from its Fonts/ folder and the installed fonts.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>

#include "backends/common/FontLibrary.h"
#include "backends/common/ImageCache.h"
#include "engine/render/Renderer.h"

namespace Velqua::Engine::Backend {

class SdlRenderer final : public Renderer, public TextMeasurer {
public:
    // packagedDataPath empty: follow Application::packagedDataPath() as it is when pictures
    // and fonts are first needed (the host may set it after the renderer exists).
    SdlRenderer(SDL_Renderer* renderer, const std::string& packagedDataPath);
    ~SdlRenderer() override;

    // The output's size in pixels; the design is fitted into it.
    void SetOutputSize(int width, int height);
    float scale() const { return _scale; }
    SDL_Rect viewport() const { return _viewport; }
    Vector2 DesignToOutput(Vector2 p) const {
        return {_viewport.x + p.x * _scale, _viewport.y + p.y * _scale};
    }
    Vector2 OutputToDesign(Vector2 p) const {
        return {(p.x - _viewport.x) / _scale, (p.y - _viewport.y) / _scale};
    }

    // Makes this the engine's text measurer and picture-size source (until destroyed).
    void InstallAsActive();

    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void DrawTriangles(const Sprite& sprite, Vector2 spriteScreenSize, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawText(const TextRun& run) override;

    float MeasureWidth(const Font& font, int size, std::string_view utf8) override;
    FontMetrics Metrics(const Font& font, int size) override;

    ImageCache& images() { return _images; }
    FontLibrary& fonts() { return _fonts; }
    SDL_Renderer* sdl() const { return _renderer; }
    uint64_t textRasterizations() const { return _textRasterizations; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUse = 0;
    };
    void Submit(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                const Color* overrideColor);

    SDL_Renderer* _renderer;
    ImageCache _images;
    FontLibrary _fonts;
    std::unordered_map<std::string, CachedText> _texts;
    SDL_Rect _viewport{0, 0, 1080, 1920};
    int _outputW = 1080, _outputH = 1920;
    float _scale = 1;
    uint64_t _frame = 0;
    uint64_t _textRasterizations = 0;
    bool _installed = false;
};

}  // namespace Velqua::Engine::Backend
