// The two kinds of content the loaders deliver: text assets (tables, strings, JSON),
// stored encrypted and opened from memory, and resource assets, stored plain and opened
// straight from their files.
#pragma once

namespace Velqua {

enum class E_AssetBundleType { TEXT_ASSETS = 0, RESOURCE_ASSETS = 1 };

}  // namespace Velqua
