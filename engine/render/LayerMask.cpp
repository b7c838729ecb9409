/*
 * Keeps one table of 32 names, in which a layer's index is also its bit in a mask. Lookups scan
 * that table at each call, so a renamed layer is found under its new name at once, while masks
 * computed earlier keep their old bits.
 */
#include "engine/render/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace Velqua::Engine {

namespace {

// The layers every scene of the game uses; more can be named at start-up.
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Highlight";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first free
    // one.
    if (name.empty()) return -1;
    auto& names = Names();
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        PlatformLog::Write(LogLevel::Error, "LayerMask: layer " + std::to_string(layer) + " is out of range");
        return;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name gives -1, for which Bit returns 0. "Default" and "UI" give 1 | 32 = 33.
    for (auto n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace Velqua::Engine
