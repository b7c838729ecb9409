/*
 * Holds the process-wide choice of text measurer, the estimate used when none is installed, and
 * the renderer's quad helpers. Rectangles become quads and quads become two triangles, so a
 * backend implements only DrawTriangles for them.
 */
#include "engine/render/Renderer.h"

#include "engine/util/Utf8.h"

namespace Velqua::Engine {

namespace {

// Not owned: an installed measurer must stay alive until another one, or null, is set.
TextMeasurer* g_active = nullptr;
uint64_t g_generation = 1;

float Length(Vector2 v) {
    return v.magnitude();
}

}  // namespace

TextMeasurer& TextMeasurer::Active() {
    static EstimateTextMeasurer estimate;
    return g_active ? *g_active : estimate;
}

void TextMeasurer::SetActive(TextMeasurer* measurer) {
    g_active = measurer;
    // Counts up even when the same measurer is set again, so layouts cached against the old number
    // are then out of date.
    ++g_generation;
}

uint64_t TextMeasurer::generation() {
    return g_generation;
}

bool TextMeasurer::GuessAdvances(const Font&, int, std::u32string_view, std::vector<float>&) {
    return false;
}

namespace {

float EstimatedAdvance(char32_t c, int size) {
    // At size 20 a wide character takes 20 and another 11.
    return static_cast<float>(size) * (Utf8::IsWide(c) ? 1.0f : 0.55f);
}

}  // namespace

float EstimateTextMeasurer::MeasureWidth(const Font&, int size, std::string_view utf8) {
    float w = 0;
    for (char32_t c : Utf8::Decode(utf8)) w += EstimatedAdvance(c, size);
    return w;
}

bool EstimateTextMeasurer::GuessAdvances(const Font&, int size, std::u32string_view text,
                                         std::vector<float>& out) {
    // Earlier contents are dropped, so out ends with one entry per character of text.
    out.clear();
    for (char32_t c : text) out.push_back(EstimatedAdvance(c, size));
    return true;
}

FontMetrics EstimateTextMeasurer::Metrics(const Font&, int size) {
    return {size * 0.9f, size * 0.25f, size * 1.2f};
}

void Renderer::DrawQuad(const Sprite& sprite, const ScreenQuad& q, Color tint, Vector2 uvMin, Vector2 uvMax) {
    Vertex v[4] = {{q.topLeft, {uvMin.x, uvMin.y}, tint},
                   {q.topRight, {uvMax.x, uvMin.y}, tint},
                   {q.bottomRight, {uvMax.x, uvMax.y}, tint},
                   {q.bottomLeft, {uvMin.x, uvMax.y}, tint}};
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    // The whole picture's on-screen size, from the part shown.
    float du = uvMax.x - uvMin.x, dv = uvMax.y - uvMin.y;
    // Edge lengths rather than x and y differences, so a rotated quad keeps its true size.
    Vector2 shown{Length(q.topRight - q.topLeft), Length(q.bottomLeft - q.topLeft)};
    // A quad 50 wide showing u from 0 to 0.5 belongs to a picture 100 wide. The 1e-6 limit avoids
    // dividing by a zero span.
    Vector2 whole{du > 1e-6f ? shown.x / du : shown.x, dv > 1e-6f ? shown.y / dv : shown.y};
    DrawTriangles(sprite, whole, v, idx);
}

void Renderer::FillQuad(const ScreenQuad& quad, Color color) {
    DrawQuad(Sprite{}, quad, color);
}

void Renderer::FillRect(float x, float y, float width, float height, Color color) {
    FillQuad({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, color);
}

}  // namespace Velqua::Engine
