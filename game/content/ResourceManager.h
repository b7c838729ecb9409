// Serves object templates (popups, the coin-tree fruit) by name: first from the built-in
// list, otherwise from downloaded resource bundles through the resource loader. Rooms
// register their templates in the built-in list before the manager is created.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/util/OrderedMap.h"
#include "game/content/ResourceTemplate.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class ResourceManager : public SceneSingleton<ResourceManager> {
public:
    static constexpr const char* RESOURCE_PATH = "Assets/VelqProject/WorkAssets/BuiltInResource";
    static constexpr const char* TEXTASSETS_PATH = "Assets/VelqProject/WorkAssets/TextAssets";

    // The built-in templates every new manager starts with, in registration order.
    static void RegisterBuiltIn(ResourceTemplate template_);
    // Registers the template unless one of that name is registered already (rooms call
    // their registration whenever they may be first); a manager made before also gets it.
    // False when the name was taken.
    static bool RegisterBuiltInOnce(ResourceTemplate template_);
    // Takes a built-in template out again (tests), also from a manager made before.
    static void UnregisterBuiltIn(const std::string& name);
    static void ClearBuiltIns();
    // Whether a built-in template of that name is registered.
    static bool IsBuiltIn(const std::string& name);

    // The templates of this manager; setting it builds the lookup again.
    std::vector<ResourceTemplate> resourceList;
    void SetResourceList(std::vector<ResourceTemplate> list);

    // The built-in template of that name, else one from a downloaded bundle; none (logged)
    // when neither has it.
    std::shared_ptr<const ResourceTemplate> Get(const std::string& name);
    // The template when its root carries a T; none otherwise.
    template <class T>
    std::shared_ptr<const ResourceTemplate> Get(const std::string& name) {
        auto t = Get(name);
        return t && t->rootType() == typeid(T) ? t : nullptr;
    }
    bool Contains(const std::string& name) const;

    // Each template this manager has served, in the order first asked for, and whether it
    // came from the built-in list or from a downloaded bundle.
    struct Served {
        std::string name;
        bool bBuiltIn = true;
    };
    const std::vector<Served>& served() const { return _listServed; }

    void VelqAwake() override;

private:
    void BuildDictionary();
    void NoteServed(const std::string& name, bool bBuiltIn);
    Engine::OrderedMap<std::string, std::shared_ptr<const ResourceTemplate>> _dicResource;
    std::vector<Served> _listServed;
    static std::vector<ResourceTemplate>& BuiltIns();
};

}  // namespace Velqua
