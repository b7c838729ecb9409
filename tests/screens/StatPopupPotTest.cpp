// The stat popups on the real pot: the gauges open them, and a command raises and lowers
// the stats with a gain mark at each raised gauge, grows the cat, refreshes the gauges,
// plays one sound and closes the popup.
#include <gtest/gtest.h>

#include "game/effects/EffectManager.h"
#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/LobbyBuilder.h"
#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "game/screens/PopupSetting.h"
#include "game/startup/InitScreenBuilder.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Runs the stat popups against a real lobby and pot, so a pressed command can be followed from the
// popup into the record, the gauges and the effects. Build must come first in each test: it loads
// the tables, builds the lobby and puts a growing cat in the pot. Tests then change the record
// directly, open a popup and press one command's free button. Effects are read from their pools,
// where only the active ones count as shown.
class StatPopupsOnThePot : public ScreenFixture {
protected:
    void Build(std::map<std::string, std::string> tables = {}) {
        LoadTables(std::move(tables));
        BuildUICamera(Engine::GameObject::Create("Cameras"));
        lobby = LobbyBuilder::Build(MakeCanvas());
        pot = lobby->FarmFlowerPot();
        state = pot->CatFlowerState();
        // The cat and its step are written to the record before Initialize, so that the pot sets
        // itself up from them.
        record->SetGrowCat("OWO-01");
        record->SetGrowStepTimer(1);
        pot->Initialize();
        Settle();
    }
    template <class E>
    static std::vector<E*> Showing(const EffectList<E>& pool) {
        std::vector<E*> shown;
        // A pool can hold empty handles and effects that are not in use; both are skipped.
        for (const auto& h : pool)
            if (h && h->gameObject()->activeInHierarchy()) shown.push_back(h.Get());
        return shown;
    }
    static bool Near(Engine::Vector3 a, Engine::Vector3 b) {
        // Compares x and y to within one unit and ignores depth.
        return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1;
    }

    Lobby* lobby = nullptr;
    FarmFlowerPot* pot = nullptr;
    CatFlowerState* state = nullptr;
};

TEST_F(StatPopupsOnThePot, EachGaugeOpensItsStatsPopup) {
    Build();
    struct Case {
        Engine::Button* gauge;
        std::function<bool()> showing;
    } cases[] = {{state->_btnHappiness, [] { return ScreenFixture::Showing<PopupHappiness>(); }},
                 {state->_btnFullness, [] { return ScreenFixture::Showing<PopupFullness>(); }},
                 {state->_btnHealth, [] { return ScreenFixture::Showing<PopupHealth>(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge->gameObject()->name());
        clicks.clear();
        c.gauge->Press();
        EXPECT_TRUE(c.showing());
        ASSERT_FALSE(clicks.empty());
        // Only the first entry is checked, because opening the popup may add sounds of its own
        // after the click.
        EXPECT_EQ(clicks.front(), "button") << "the click comes first";
        Settle();
        PopupManager::Instance()->HideAll();
    }
    lobby->_buttonSetting->Press();
    EXPECT_TRUE(ScreenFixture::Showing<PopupSetting>());
}

TEST_F(StatPopupsOnThePot, ACommandRaisesTwoGaugesLowersOneGrowsTheCatAndCloses) {
    // Replaces the whole command table with a single row: happiness up 20, health up 15, food down
    // 10, height up 4. The expected numbers below then do not depend on the shipped balance.
    Build({{"Command", CommandTable("Happiness_1,HAPPINESS,BASIC,Command_Happiness_1,0,\"HAPPINESS,HEALTH\","
                                    "\"20,15\",FOOD,10,4\n")}});
    CatFlowerGrowData& grow = record->CatFlowerGrowData();
    // Starting values chosen so that one stat rises freely (30 + 20 = 50), one passes the top (95
    // + 15 = 110, held at 100) and one falls (50 - 10 = 40).
    grow._happiness = 30;
    grow._fullness = 50;
    grow._health = 95;
    int tallBefore = record->catGrowTall;

    auto* p = Open<PopupHappiness>();
    for (StatPopupItem* item : p->items)
        if (item->_commandId == "Happiness_1") item->_btnFree->Press();

    EXPECT_FLOAT_EQ(grow.GetAmount(E_Stat::HAPPINESS), 50);
    EXPECT_FLOAT_EQ(grow.GetAmount(E_Stat::HEALTH), 100) << "capped at the top";
    EXPECT_FLOAT_EQ(grow.GetAmount(E_Stat::FULLNESS), 40);
    EXPECT_EQ(record->catGrowTall, tallBefore + 4);
    EXPECT_EQ(state->_txtHappiness->text(), "50%");
    EXPECT_EQ(state->_txtFullness->text(), "40%");

    CommonEffect* effects = EffectManager::Instance()->common();
    std::vector<EffectStatPlus*> gains = Showing(effects->statPlusPool());
    // Must stop the test on a wrong count, because both elements are indexed below. The marks come
    // in the order of the row's raised stats, happiness and then health.
    ASSERT_EQ(gains.size(), 2u) << "one gain mark per raised stat";
    EXPECT_TRUE(Near(gains[0]->transform().position(), state->HappinessPosition()));
    EXPECT_TRUE(Near(gains[1]->transform().position(), state->HealthPosition()));
    EXPECT_EQ(Showing(effects->tallPlusPool()).size(), 1u);

    Run(0.1);
    // Two stats rose, yet the sound starts once for the whole command.
    EXPECT_EQ(StartsOf("parameter_up"), 1);
    Settle();
    EXPECT_FALSE(ScreenFixture::Showing<PopupHappiness>());
}

// Right after planting the pot holds a seed: the command still cares for the stats, but
// shows no height mark ("MAX" over an empty pot) and grows nothing.
TEST_F(StatPopupsOnThePot, ACommandOnASeedShowsNoHeightMark) {
    Build();
    // Build has planted a growing cat, so the record is reset before the seed goes in at step 0.
    record->ResetData();
    record->SetSeed("SEED-01");
    record->SetGrowStepTimer(0);
    auto* p = Open<PopupHappiness>();
    for (StatPopupItem* item : p->items)
        if (item->_commandId == "Happiness_1") item->_btnFree->Press();
    CommonEffect* effects = EffectManager::Instance()->common();
    EXPECT_TRUE(Showing(effects->tallPlusPool()).empty());
    EXPECT_EQ(record->catGrowTall, 0);
    // Shows that the command did run, so the missing height mark and the unchanged height come
    // from the seed and not from a press that did nothing.
    EXPECT_FALSE(Showing(effects->statPlusPool()).empty()) << "the stat still rises";
}

}  // namespace
}  // namespace Velqua::Test
