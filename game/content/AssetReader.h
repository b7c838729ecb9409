// How an asset of a given type is made from an opened bundle archive. The loaders are
// generic over the asset type; each type that can come from a bundle says here how it is
// read. A type without a reader cannot be loaded from bundles (the load yields nothing).
#pragma once

#include <memory>
#include <string_view>

#include "engine/bundle/BundleArchive.h"
#include "game/content/TextAsset.h"

namespace Velqua {

template <class T>
struct AssetReader {
    static std::shared_ptr<T> Read(const Engine::BundleArchive&, std::string_view) { return nullptr; }
};

template <>
struct AssetReader<TextAsset> {
    static std::shared_ptr<TextAsset> Read(const Engine::BundleArchive& archive, std::string_view name) {
        const Engine::BundleArchive::Asset* asset = archive.Find(name);
        if (!asset) return nullptr;
        auto bytes = archive.ReadBytes(asset->name);
        if (!bytes) return nullptr;
        return std::make_shared<TextAsset>(asset->name, std::move(*bytes));
    }
};

}  // namespace Velqua
