// The project's named layers (up to 32) and masks of them. Cameras draw and hit only the
// layers in their culling mask; the "Highlight" layer is drawn by its own camera above
// everything else, so moving an object onto it lifts it over a dimmed screen.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Velqua::Engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;

    // The layer's index, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // Names a layer (an empty name frees it). Out-of-range indices are logged and ignored.
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; unknown names are skipped.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace Velqua::Engine
