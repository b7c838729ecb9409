/*
 * Maps template names to builder functions in one process-wide table and runs a builder to make a
 * popup's object tree. Registering, looking up and building each load the built-in templates
 * first, so callers need no set-up call.
 */
#include "game/ui/PopupTemplates.h"

#include <map>

#include "engine/scene/World.h"
#include "game/shell/Debug.h"

namespace Velqua {

namespace {

// Being a local static, the table is made on the first call, so code that runs during static
// initialization can use it too.
std::map<std::string, PopupTemplates::Builder>& Table() {
    static std::map<std::string, PopupTemplates::Builder> table;
    return table;
}

void EnsureBuiltIns() {
    static bool done = false;
    if (done) return;
    // Set before the call: a Register made while the built-ins load comes back through here and
    // must return at once instead of recursing.
    done = true;
    RegisterBuiltInPopupTemplates();
}

}  // namespace

bool PopupTemplates::Register(const std::string& name, Builder builder) {
    EnsureBuiltIns();
    auto& table = Table();
    if (name.empty() || !builder) {
        Debug::LogError("PopupTemplates: a template needs a name and a builder [" + name + "]");
        return false;
    }
    if (table.count(name)) {
        Debug::LogError("PopupTemplates: duplicate template name, the first one is kept [" + name + "]");
        return false;
    }
    table.emplace(name, std::move(builder));
    return true;
}

bool PopupTemplates::Contains(const std::string& name) {
    EnsureBuiltIns();
    return Table().count(name) > 0;
}

Engine::GameObject* PopupTemplates::Build(const std::string& name, Engine::GameObject* parent) {
    EnsureBuiltIns();
    auto it = Table().find(name);
    if (it == Table().end()) {
        Debug::LogError("PopupTemplates: no template named [" + name + "]");
        return nullptr;
    }
    Engine::World::BuildScope scope;
    return it->second(parent);
}

void PopupTemplates::Unregister(const std::string& name) {
    Table().erase(name);
}

}  // namespace Velqua
