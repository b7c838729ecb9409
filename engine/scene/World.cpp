/*
 * Owns the loaded scenes and runs the frame. Step() fixes the order of work: queued scene
 * operations, input, fixed steps, updates, late updates, rendering, end-of-frame tasks and then
 * deferred destruction. Registered builders fill scenes inside a BuildScope, which creates the
 * components deferred meanwhile once the outermost scope closes. The shared state sits in one
 * WorldState, whose queues refer to components and objects through weak handles, so an entry whose
 * target has already gone is skipped.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Scheduler.h"

namespace Velqua::Engine {

namespace {

struct PendingSceneOp {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<SceneOperation> op;
};

// The unique_ptr members own their scenes, while active only borrows one, so UnloadScene() has to
// repoint it when that scene goes.
struct WorldState {
    std::map<std::string, World::SceneBuilder> builders;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::unique_ptr<Scene> fallback;  // root objects made before any scene exists
    std::vector<PendingSceneOp> pendingOps;
    std::vector<Handle<Component>> deferredCreation;
    std::vector<Handle<GameObject>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;
    World::FrameHooks hooks;
    double fixedAccumulator = 0;
};

// Built on first use, so a scene can be registered from another file's static initialiser whatever
// the initialisation order.
WorldState& S() {
    static WorldState s;
    return s;
}

void CollectFrom(GameObject& go, std::vector<Handle<Component>>& out) {
    // Stopping here leaves out the whole subtree, since nothing below an inactive object is active
    // in the hierarchy.
    if (!go.activeSelf() || go.isDestroying()) return;
    for (auto& c : go.components())
        if (c->isActiveAndEnabled()) out.emplace_back(c.get());
    for (size_t i = 0; i < go.childCount(); ++i) CollectFrom(*go.GetChild(i), out);
}

}  // namespace

Scene::~Scene() {
    while (!_roots.empty()) _roots.pop_back();
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its earlier builder.
    S().builders[name] = std::move(builder);
}

bool World::HasSceneBuilder(const std::string& name) {
    return S().builders.count(name) > 0;
}

Scene* World::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) {
        PlatformLog::Write(LogLevel::Error,
                           "Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    // Single mode empties the list of loaded scenes first. The persistent and fallback scenes are
    // not in that list, so their objects survive.
    if (mode == LoadSceneMode::Single) {
        while (!s.scenes.empty()) UnloadScene(s.scenes.back().get());
    }
    s.scenes.push_back(std::make_unique<Scene>(name));
    Scene* scene = s.scenes.back().get();
    Scene* previousActive = s.active;
    // The new scene has to be active before its builder runs, because objects created without a
    // parent become roots of the active scene.
    s.active = scene;
    {
        // The inner block ends the scope, and so runs the deferred component creation, before the
        // scene is marked loaded and the previous active scene is restored.
        BuildScope build;
        it->second(*scene);
    }
    scene->_loaded = true;
    if (mode == LoadSceneMode::Additive && previousActive && previousActive != scene) {
        // An additive load keeps the active scene, as long as it is still loaded.
        bool stillLoaded = std::any_of(s.scenes.begin(), s.scenes.end(),
                                       [&](const auto& p) { return p.get() == previousActive; });
        if (stillLoaded) s.active = previousActive;
    }
    MarkVisualChange();
    return scene;
}

// Only queues the load; it runs at the start of the next Step(), or of a later one if asked for
// during that step's own scene operations. An unregistered name is reported then, and the
// operation still ends as done.
std::shared_ptr<SceneOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    S().pendingOps.push_back({PendingSceneOp::Load, name, mode, op});
    RequestFrame();
    return op;
}

std::shared_ptr<SceneOperation> World::UnloadSceneAsync(const std::string& name) {
    if (!GetScene(name)) return nullptr;
    auto op = std::make_shared<SceneOperation>();
    S().pendingOps.push_back({PendingSceneOp::Unload, name, LoadSceneMode::Additive, op});
    RequestFrame();
    return op;
}

void World::UnloadScene(Scene* scene) {
    auto& s = S();
    auto it =
        std::find_if(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    if (it == s.scenes.end()) return;
    // Tear the objects down while the scene is still registered: their hooks may look around.
    while (scene->rootCount() > 0) GameObject::DestroyImmediate(scene->GetRoot(scene->rootCount() - 1));
    scene->_loaded = false;
    // Looked up again because hooks run by the teardown may load or unload scenes, which would
    // invalidate the earlier iterator.
    it = std::find_if(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    s.scenes.erase(it);
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    MarkVisualChange();
}

Scene* World::GetScene(const std::string& name) {
    for (auto& sc : S().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene* World::activeScene() {
    auto& s = S();
    if (s.active) return s.active;
    if (!s.scenes.empty()) return s.scenes.front().get();
    // Objects made before any scene is loaded live in an untitled scene.
    if (!s.fallback) {
        s.fallback = std::make_unique<Scene>("");
        s.fallback->_loaded = true;
    }
    return s.fallback.get();
}

void World::SetActiveScene(Scene* scene) {
    S().active = scene;
}

Scene* World::persistentScene() {
    auto& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        s.persistent->_loaded = true;
    }
    return s.persistent.get();
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent()) obj = obj->parent();  // only roots can move between scenes
    Scene* target = persistentScene();
    if (obj->scene() == target) return;
    // Ownership passes through this local: the old scene or parent lets go of the object before
    // the persistent scene takes it, so it is never destroyed on the way.
    std::unique_ptr<GameObject> owned = obj->DetachFromParent();
    if (!owned) return;
    obj->SetSceneRecursive(target);
    target->_roots.push_back(std::move(owned));
}

std::vector<Scene*> World::loadedScenes() {
    std::vector<Scene*> out;
    auto& s = S();
    // This order is also the update order: the untitled scene, then the loaded scenes in load
    // order, then the persistent one.
    if (s.fallback && s.fallback->rootCount() > 0) out.push_back(s.fallback.get());
    for (auto& sc : s.scenes) out.push_back(sc.get());
    if (s.persistent) out.push_back(s.persistent.get());
    return out;
}

void World::SetFrameHooks(FrameHooks hooks) {
    S().hooks = std::move(hooks);
}

void World::CollectActiveComponents(std::vector<Handle<Component>>& out) {
    for (Scene* sc : loadedScenes())
        for (size_t i = 0; i < sc->rootCount(); ++i) CollectFrom(*sc->GetRoot(i), out);
}

void World::RunPendingSceneOps() {
    auto& s = S();
    if (s.pendingOps.empty()) return;
    // The batch is moved out so that operations queued by builders or completion callbacks go to a
    // fresh list and wait for the next frame, instead of changing the list being walked.
    auto ops = std::move(s.pendingOps);
    s.pendingOps.clear();
    for (auto& op : ops) {
        if (op.kind == PendingSceneOp::Load) {
            LoadScene(op.name, op.mode);
        } else if (Scene* sc = GetScene(op.name)) {
            UnloadScene(sc);
        }
        op.op->isDone = true;
        if (op.op->completed) op.op->completed();
    }
}

void World::Step(double realDelta) {
    auto& s = S();
    // Cleared before any work, so that what WantsNextFrame() reads afterwards reflects requests
    // made during this frame and not older ones.
    _frameRequested = false;
    Time::BeginFrame(realDelta);
    Time::SetInFrame(true);
    // Scene changes come before components are collected, so a scene loaded here gets its first
    // updates in the same frame.
    RunPendingSceneOps();
    // A stored preferences' write that failed behind the game is told now.
    Preferences::DeliverWriteResults();
    Input::BeginFrame();
    if (s.hooks.input) s.hooks.input();

    // Fixed steps: as many as the scaled time covers, at most a few per frame so a long
    // sleep does not turn into a burst of thousands.
    s.fixedAccumulator += Time::deltaTime();
    int fixedSteps = 0;
    while (s.fixedAccumulator >= Time::fixedDeltaTime() && fixedSteps < 5) {
        s.fixedAccumulator -= Time::fixedDeltaTime();
        Scheduler::Run(TaskPhase::FixedUpdate);
        ++fixedSteps;
    }
    // Drops the backlog when the step limit was reached. With a fixed step of 0.02 and 0.25 saved
    // up, five steps leave 0.15, which is discarded; with 0.05, two steps leave 0.01, which
    // carries over.
    if (s.fixedAccumulator >= Time::fixedDeltaTime()) s.fixedAccumulator = 0;

    // One snapshot serves both passes. Handles are resolved again before each call because an
    // earlier Update() may have destroyed or disabled a later component; components added
    // meanwhile wait for the next frame's snapshot.
    std::vector<Handle<Component>> comps;
    CollectActiveComponents(comps);
    for (auto& h : comps)
        if (Component* c = h.Get(); c && c->isActiveAndEnabled()) c->Update();
    Scheduler::Run(TaskPhase::Update);
    for (auto& h : comps)
        if (Component* c = h.Get(); c && c->isActiveAndEnabled()) c->LateUpdate();

    if (s.hooks.render) s.hooks.render();
    Scheduler::Run(TaskPhase::EndOfFrame);
    // Runs after rendering and the end-of-frame tasks, so objects marked for destruction stay
    // readable through the whole frame.
    FlushDestroy();
    Time::SetInFrame(false);
}

bool World::WantsNextFrame() {
    auto& s = S();
    return _frameRequested || !s.pendingOps.empty() || !s.destroyObjects.empty() ||
           !s.destroyComponents.empty() || Scheduler::WantsNextFrame();
}

World::BuildScope::BuildScope() {
    ++_buildDepth;
}

World::BuildScope::~BuildScope() {
    // Only the outermost scope creates components; an inner one, such as a scene loaded from
    // within a builder, leaves its components to the scope around it.
    if (--_buildDepth > 0) return;
    // Create everything that was added while building, in the order it was added.
    auto& s = S();
    // Creation hooks may defer more components, so the queue is taken in batches until it stays
    // empty.
    while (!s.deferredCreation.empty()) {
        auto pending = std::move(s.deferredCreation);
        s.deferredCreation.clear();
        for (auto& h : pending) {
            Component* c = h.Get();
            // A component skipped here leaves the queue for good, including one whose object is
            // inactive at this moment.
            if (!c || c->isCreated() || !c->gameObject()->activeInHierarchy() ||
                c->gameObject()->isDestroying())
                continue;
            c->RunCreate();
            // Checked again because RunCreate() may have disabled the component or deactivated its
            // object.
            if (c->enabled() && c->gameObject()->activeInHierarchy()) c->RunEnable();
        }
    }
}

// Suspends any build in progress by setting the depth to zero, then puts the saved depth back. A
// BuildScope opened inside counts as outermost and flushes the deferred queue when it closes.
World::ImmediateScope::ImmediateScope() : _saved(_buildDepth) {
    _buildDepth = 0;
}
World::ImmediateScope::~ImmediateScope() {
    _buildDepth = _saved;
}

void World::DeferCreation(Component* c) {
    S().deferredCreation.emplace_back(c);
}

void World::QueueDestroy(GameObject* obj) {
    S().destroyObjects.emplace_back(obj);
    RequestFrame();
}

void World::QueueDestroy(Component* c) {
    S().destroyComponents.emplace_back(c);
    RequestFrame();
}

void World::FlushDestroy() {
    auto& s = S();
    // Hooks run during removal may queue further destruction, so this repeats until both queues
    // are empty.
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        auto comps = std::move(s.destroyComponents);
        s.destroyComponents.clear();
        bool wasInFrame = Time::inFrame();
        // With the frame flag still set, GameObject::Destroy() would put the component back in the
        // queue and this loop would not end.
        Time::SetInFrame(false);  // removal now happens at once
        for (auto& h : comps)
            if (Component* c = h.Get()) GameObject::Destroy(c);
        auto objs = std::move(s.destroyObjects);
        s.destroyObjects.clear();
        for (auto& h : objs)
            if (GameObject* g = h.Get()) GameObject::DestroyImmediate(g);
        Time::SetInFrame(wasInFrame);
    }
}

void World::Reset() {
    auto& s = S();
    // Queued work is dropped before the teardown, so no pending load or creation outlives the
    // scenes it was meant for. The builders, hooks, input and time are reset after the objects are
    // gone, as destruction hooks may still use them.
    s.pendingOps.clear();
    s.deferredCreation.clear();
    s.destroyObjects.clear();
    s.destroyComponents.clear();
    while (!s.scenes.empty()) UnloadScene(s.scenes.back().get());
    if (s.persistent) {
        while (s.persistent->rootCount() > 0)
            GameObject::DestroyImmediate(s.persistent->GetRoot(s.persistent->rootCount() - 1));
        s.persistent.reset();
    }
    if (s.fallback) {
        while (s.fallback->rootCount() > 0)
            GameObject::DestroyImmediate(s.fallback->GetRoot(s.fallback->rootCount() - 1));
        s.fallback.reset();
    }
    s.active = nullptr;
    s.builders.clear();
    s.hooks = {};
    s.fixedAccumulator = 0;
    _buildDepth = 0;
    _frameRequested = false;
    Input::Reset();
    Time::Reset();
}

}  // namespace Velqua::Engine
