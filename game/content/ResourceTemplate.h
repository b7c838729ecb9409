// An object template: a name and a builder that makes a fresh object tree each time it
// runs ("copy from a template"). The builder's root carries the template's main
// component, whose type is kept so a typed lookup can tell whether the template fits.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/scene/GameObject.h"

namespace Velqua {

class ResourceTemplate {
public:
    using Builder = std::function<Engine::GameObject*(Engine::GameObject* parent)>;

    ResourceTemplate() = default;
    ResourceTemplate(std::string name, Builder builder, std::type_index rootType = typeid(void))
        : _name(std::move(name)), _builder(std::move(builder)), _rootType(rootType) {}

    // A template whose root carries the component T made by the builder.
    template <class T>
    static ResourceTemplate Of(std::string name, std::function<T*(Engine::GameObject* parent)> build) {
        return ResourceTemplate(
            std::move(name),
            [build = std::move(build)](Engine::GameObject* parent) -> Engine::GameObject* {
                T* root = build ? build(parent) : nullptr;
                return root ? root->gameObject() : nullptr;
            },
            typeid(T));
    }

    const std::string& name() const { return _name; }
    bool exists() const { return static_cast<bool>(_builder); }
    std::type_index rootType() const { return _rootType; }

    // A fresh copy, named after the template; none when the template has no builder.
    Engine::GameObject* Instantiate(Engine::GameObject* parent = nullptr) const {
        if (!_builder) return nullptr;
        Engine::GameObject* go = _builder(parent);
        if (go && go->name() != _name) go->SetName(_name);
        return go;
    }
    template <class T>
    T* Instantiate(Engine::GameObject* parent = nullptr) const {
        Engine::GameObject* go = Instantiate(parent);
        return go ? go->GetComponent<T>() : nullptr;
    }

private:
    std::string _name;
    Builder _builder;
    std::type_index _rootType = typeid(void);
};

}  // namespace Velqua
