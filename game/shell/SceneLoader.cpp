/*
 * Requests one asynchronous additive load per listed scene, then empties the list, so a repeated
 * LoadAll requests nothing until it is refilled.
 */
#include "game/shell/SceneLoader.h"

#include "engine/scene/World.h"

namespace Velqua {

void SceneLoader::LoadAll() {
    for (_nLoadIndex = 0; _nLoadIndex < static_cast<int>(_arrScene.size()); ++_nLoadIndex)
        Engine::World::LoadSceneAsync(_arrScene[static_cast<size_t>(_nLoadIndex)],
                                      Engine::LoadSceneMode::Additive);
    _arrScene.clear();
}

}  // namespace Velqua
