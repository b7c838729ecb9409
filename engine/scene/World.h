// The loaded scenes and the frame: scenes built by named builders (loaded single or
// additive, unloaded), the objects kept across loads, the order of a frame (input,
// fixed steps, updates, tasks, late updates, drawing, end of frame, removals), and the
// visual-change counter that lets the loop draw only when something changed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Velqua::Engine {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return _name; }
    size_t rootCount() const { return _roots.size(); }
    GameObject* GetRoot(size_t i) const { return i < _roots.size() ? _roots[i].get() : nullptr; }
    bool isLoaded() const { return _loaded; }

private:
    friend class GameObject;
    friend class World;
    std::string _name;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene operation: done at the start of a later frame.
struct SceneOperation {
    bool isDone = false;
    std::function<void()> completed;
};

class World {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    // ---- scenes ----
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasSceneBuilder(const std::string& name);
    // Builds the scene now. Single mode first unloads every loaded scene.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode);
    // Builds the scene at the start of the next frame.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    // Unloads at the start of the next frame; nullptr when no such scene is loaded (an argument error).
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);
    static void UnloadScene(Scene* scene);
    static Scene* GetScene(const std::string& name);
    static Scene* activeScene();
    static void SetActiveScene(Scene* scene);
    // The scene of objects that survive single loads.
    static Scene* persistentScene();
    static void DontDestroyOnLoad(GameObject* obj);
    static std::vector<Scene*> loadedScenes();  // persistent scene last

    // ---- the frame ----
    struct FrameHooks {
        std::function<void()> input;   // deliver pointer and key events
        std::function<void()> render;  // draw when something changed
    };
    static void SetFrameHooks(FrameHooks hooks);
    // Runs one frame of the given real duration.
    static void Step(double realDelta);
    // Whether anything asks for the next frame right away (animation, per-frame waits).
    static bool WantsNextFrame();
    // Asks for at least one more frame soon (an animation in progress, a pending removal).
    static void RequestFrame() { _frameRequested = true; }

    // ---- visual change ----
    static void MarkVisualChange() { ++_visualVersion; }
    static uint64_t visualVersion() { return _visualVersion; }

    // ---- construction ----
    // While a build scope is open, components added to active objects are created when the
    // outermost scope closes, after their whole tree exists (as when a template is copied).
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
    };
    // Inside a build scope: components added now are created at once.
    class ImmediateScope {
    public:
        ImmediateScope();
        ~ImmediateScope();

    private:
        int _saved;
    };

    // Removes everything: scenes, persistent objects, builders, time. For tests and shutdown.
    static void Reset();

    // ---- for GameObject/Component ----
    static bool deferringCreation() { return _buildDepth > 0; }
    static void DeferCreation(Component* c);
    static void QueueDestroy(GameObject* obj);
    static void QueueDestroy(Component* c);
    static void CollectActiveComponents(std::vector<Handle<Component>>& out);

private:
    static void FlushDestroy();
    static void RunPendingSceneOps();
    static inline uint64_t _visualVersion = 1;
    static inline bool _frameRequested = false;
    static inline int _buildDepth = 0;
};

}  // namespace Velqua::Engine
