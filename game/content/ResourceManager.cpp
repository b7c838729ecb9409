/*
 * Looks templates up by name, using a process-wide static list that outlives any one manager.
 * VelqAwake copies that list into resourceList, and BuildDictionary turns resourceList into the
 * lookup that Get and Contains search before they ask the bundle loader. Code that changes
 * resourceList directly has to rebuild the lookup, as SetResourceList does. Get also records where
 * a name was found, for served().
 */
#include "game/content/ResourceManager.h"

#include "game/content/AssetBundleManager.h"
#include "game/shell/Debug.h"

namespace Velqua {

std::vector<ResourceTemplate>& ResourceManager::BuiltIns() {
    // Constructed on the first call, so registering from another file's static initialiser works
    // in whatever order those run.
    static std::vector<ResourceTemplate> list;
    return list;
}

// Does no checks and leaves a live manager alone; a repeated name is logged and dropped when the
// next manager builds its lookup.
void ResourceManager::RegisterBuiltIn(ResourceTemplate template_) {
    BuiltIns().push_back(std::move(template_));
}
bool ResourceManager::RegisterBuiltInOnce(ResourceTemplate template_) {
    if (template_.name().empty() || !template_.exists()) {
        Debug::LogError("ResourceManager: a template needs a name and a builder [" + template_.name() + "]");
        return false;
    }
    if (IsBuiltIn(template_.name())) return false;
    if (ResourceManager* live = InstanceIfExists()) {
        live->resourceList.push_back(template_);
        // The live manager may hold this name from SetResourceList; the earlier template then
        // keeps it, as in BuildDictionary.
        if (!live->_dicResource.Contains(template_.name()))
            live->_dicResource.Set(template_.name(), std::make_shared<const ResourceTemplate>(template_));
    }
    // Moved last, because the live manager's copies above still read template_.
    BuiltIns().push_back(std::move(template_));
    return true;
}

void ResourceManager::UnregisterBuiltIn(const std::string& name) {
    auto& list = BuiltIns();
    std::erase_if(list, [&](const ResourceTemplate& t) { return t.name() == name; });
    if (ResourceManager* live = InstanceIfExists()) {
        std::erase_if(live->resourceList, [&](const ResourceTemplate& t) { return t.name() == name; });
        // Templates that Get has already handed out stay valid, since their holders share
        // ownership.
        live->BuildDictionary();
    }
}

void ResourceManager::ClearBuiltIns() {
    BuiltIns().clear();
}
bool ResourceManager::IsBuiltIn(const std::string& name) {
    for (const ResourceTemplate& t : BuiltIns())
        if (t.name() == name) return true;
    return false;
}

void ResourceManager::VelqAwake() {
    resourceList = BuiltIns();
    BuildDictionary();
}

void ResourceManager::SetResourceList(std::vector<ResourceTemplate> list) {
    resourceList = std::move(list);
    BuildDictionary();
}

void ResourceManager::BuildDictionary() {
    _dicResource.Clear();
    for (const ResourceTemplate& t : resourceList) {
        if (_dicResource.Contains(t.name())) {
            // The first template keeps the name.
            Debug::LogError("ResourceManager: 같은 이름의 리소스가 이미 있습니다 [ name = " + t.name() +
                            " ]");
            continue;
        }
        // The lookup holds its own copy, so later edits to resourceList stay invisible until the
        // next build.
        _dicResource.Set(t.name(), std::make_shared<const ResourceTemplate>(t));
    }
}

std::shared_ptr<const ResourceTemplate> ResourceManager::Get(const std::string& name) {
    if (const auto* t = _dicResource.Find(name)) {
        NoteServed(name, true);
        return *t;
    }
    AssetBundleManager* manager = AssetBundleManager::InstanceIfExists();
    AssetBundleResourceAssets* loader = manager ? manager->resourceAssets() : nullptr;
    if (!loader) {
        Debug::LogError("Cannot find AssetBundleName in _dicAssetBundleName [ AssetName = " + name);
        return nullptr;
    }
    std::shared_ptr<const ResourceTemplate> fromBundle =
        loader->GetAssetFromAssetBundle<ResourceTemplate>(name, true, true);
    // A failed load is not recorded.
    if (fromBundle) NoteServed(name, false);
    return fromBundle;
}

void ResourceManager::NoteServed(const std::string& name, bool bBuiltIn) {
    // The pair is compared, so a name can be listed twice, once per source.
    for (const Served& s : _listServed)
        if (s.name == name && s.bBuiltIn == bBuiltIn) return;
    _listServed.push_back({name, bBuiltIn});
}

bool ResourceManager::Contains(const std::string& name) const {
    // A name in the lookup is settled here without asking the bundles, and it needs a builder to
    // count.
    if (const auto* t = _dicResource.Find(name)) return *t && (*t)->exists();
    AssetBundleManager* manager = AssetBundleManager::InstanceIfExists();
    AssetBundleResourceAssets* loader = manager ? manager->resourceAssets() : nullptr;
    return loader && loader->IsDownloadedAsset(name);
}

}  // namespace Velqua
