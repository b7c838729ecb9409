// The coin tree under the finger: testing one screen point against a full tree (the
// work of every reported drag point), and a harvest of one fruit with its slot hung again,
// which reuses the pooled fruit and builds nothing (the coin's flight comes from its own pool).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/garden/CoinFruit.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmBuilder.h"
#include "game/garden/Tree.h"
#include "game/save/UserData.h"
#include "game/startup/InitScreenBuilder.h"

using namespace Velqua;

namespace {

// A farm with every slot holding a fruit of cat 1, without tables: the records are set by hand.
Tree* FullTree() {
    Engine::World::Reset();
    Engine::PlatformLog::SetEcho(false);
    Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
    auto record = std::make_shared<CommonData>();
    record->FirstLaunch();
    UserData::Instance().SetCommonData(record);
    BuildUICamera(Engine::GameObject::Create("Container"));
    Engine::GameObject* canvas = Engine::Canvas::Create("Canvas")->gameObject();
    Farm* farm = FarmBuilder::Build(canvas);
    Engine::World::Step(1.0 / 60);
    farm->tree()->Initialize();
    for (CatFlowerData& slot : record->catFlowerDataList()) {
        slot.spawned = true;
        slot.catId = "OWO-01";
    }
    farm->tree()->SpawnAll();
    return farm->tree();
}

void BM_HitTestMissOnAFullTree(benchmark::State& state) {
    Tree* tree = FullTree();
    for (auto _ : state) tree->CheckHitCat({540, 1400});  // the trunk: every fruit is tested
    Engine::World::Reset();
}
BENCHMARK(BM_HitTestMissOnAFullTree);

void BM_HarvestAndHangAgain(benchmark::State& state) {
    Tree* tree = FullTree();
    CoinFruit* fruit = tree->GetCatFlowerByIndex(14);
    Engine::Vector2 centre = fruit->hitRect().center();
    CatFlowerData& slot = UserData::Instance().commonData()->GetCatFlowerData(14);
    for (auto _ : state) {
        tree->CheckHitCat(centre);
        slot.spawned = true;
        slot.catId = "OWO-01";
        tree->SpawnAll();
        // Lets the coin land, so its flight goes back to the effect pool.
        state.PauseTiming();
        Engine::World::Step(2.0);
        state.ResumeTiming();
    }
    Engine::World::Reset();
}
BENCHMARK(BM_HarvestAndHangAgain);

}  // namespace
