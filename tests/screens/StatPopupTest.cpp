// The stat popups: each row shows its command and its one way to pay, the cool-downs are
// per stat kind and count down once a second while the popup is open, and free, advert and
// coin uses change the record only when they succeed.
#include <gtest/gtest.h>

#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "game/ui/PopupCommon.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Drives the stat popups through their own buttons and compares what the widgets show with what
// the player's record holds. A test loads its tables, prepares the record, opens a popup, finds a
// row by command id and presses its button; the stats, coins and cool-down moments are then read
// back from the record. The tables must be in place before the popup opens, because a row takes
// its name, way to pay and stat changes from the command table. A popup keeps its row objects when
// it is closed, so row pointers taken earlier still serve after it is opened again.
class StatPopups : public ScreenFixture {
protected:
    // Searches by id, so the tests do not depend on the order of the rows. A missing id marks the
    // test as failed but does not stop it: the caller gets null and must check it before use
    // wherever the row may be absent.
    static StatPopupItem* Item(StatPopup* p, const std::string& commandId) {
        for (StatPopupItem* item : p->items)
            if (item->_commandId == commandId) return item;
        ADD_FAILURE() << "no item " << commandId;
        return nullptr;
    }
    static bool Visible(const Engine::Button* b) { return b->gameObject()->activeSelf(); }
    float Stat(E_Stat s) { return record->CatFlowerGrowData().GetAmount(s); }
    // Writes the fields directly, without a command or a cool-down. The arguments follow the order
    // of the badge arrays: 0 happiness, 1 fullness, 2 health.
    void SetStats(float happiness, float fullness, float health) {
        auto& g = record->CatFlowerGrowData();
        g._happiness = happiness;
        g._fullness = fullness;
        g._health = health;
    }
};

// The three shipped health commands cover the three ways to pay, one each, so a single popup
// exercises the free, advert and coin buttons.
TEST_F(StatPopups, EachRowShowsItsCommandWithOneWayToPayAndItsStatChanges) {
    LoadTables();
    auto* p = Open<PopupHealth>();
    ASSERT_EQ(p->items.size(), 3u);
    struct Row {
        const char* id;
        const char* name;
        const char* icon;
        bool free, ad, buy;
        const char* label;                  // of the one button shown
        // For Health_3, {"-10", "", "+70"} means happiness falls by 10, fullness has no line and
        // health rises by 70.
        std::array<const char*, 3> badges;  // by E_Stat; "" hidden
    } rows[] = {
        {"Health_1", "Brushing", "items/health_1.svg", true, false, false, "Free", {"", "", "+35"}},
        {"Health_2", "Vitamins", "items/health_2.svg", false, true, false, "Free", {"", "+15", "+50"}},
        {"Health_3", "Vet Check-up", "items/health_3.svg", false, false, true, "30", {"-10", "", "+70"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        StatPopupItem* item = Item(p, r.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->gameObject()->Path(), std::string("PopupManager/PopupHealth/") + r.id);
        EXPECT_EQ(item->_txtName->text(), r.name);
        EXPECT_EQ(item->_imgIcon->sprite().path(), r.icon);
        EXPECT_EQ(Visible(item->_btnFree), r.free);
        EXPECT_EQ(Visible(item->_btnAd), r.ad);
        EXPECT_EQ(Visible(item->_btnBuy), r.buy);
        // The free and the advert button both read "Free", so the text alone cannot tell them
        // apart; the three visibility checks above do that, and this picks the label that belongs
        // to the visible button.
        Engine::Text* label = r.free ? item->_txtFree : r.ad ? item->_txtAd : item->_txtBuyPrice;
        EXPECT_EQ(label->text(), r.label);
        // Heights of the visible lines alone, gathered in stat order for the stacking checks
        // below.
        std::vector<float> shownY;
        for (size_t k = 0; k < 3; ++k) {
            // An empty badge text starts with the terminating zero, so this expects the line to be
            // hidden exactly when the table above gives "".
            EXPECT_EQ(item->_goStats[k]->activeSelf(), *r.badges[k] != '\0') << k;
            if (*r.badges[k]) {
                EXPECT_EQ(item->_txtStats[k]->text(), r.badges[k]) << k;
                shownY.push_back(item->_goStats[k]->transform().anchoredPosition().y);
            }
        }
        // Shown lines stack from the top without gaps, in stat order.
        ASSERT_FALSE(shownY.empty());
        // Health_1 has a single line, its health line, so that line's height marks the top slot.
        // In Health_3 the happiness line must take this slot and health comes below it. Heights
        // grow upwards, so a later line has a smaller y.
        EXPECT_FLOAT_EQ(shownY[0], Item(p, "Health_1")->_goStats[2]->transform().anchoredPosition().y);
        for (size_t k = 1; k < shownY.size(); ++k) EXPECT_LT(shownY[k], shownY[k - 1]);
    }
}

// The cool-down moment is stored per stat kind and not per command, so using one free happiness
// command must hold up the other one as well.
TEST_F(StatPopups, TwoFreeCommandsOfOneKindShareTheirCoolDown) {
    // Replaces the command table so that Happiness_1 and Happiness_2 are both free and of one
    // kind; Health_1 is the free command of another kind. The length of the cool-down still comes
    // from the shipped tables.
    LoadTables(
        {{"Command", CommandTable("Happiness_1,HAPPINESS,BASIC,Command_Happiness_1,0,HAPPINESS,35,,,1\n"
                                  "Happiness_2,HAPPINESS,BASIC,Command_Happiness_2,0,HAPPINESS,20,,,1\n"
                                  "Happiness_3,HAPPINESS,COIN,Command_Happiness_3,30,HAPPINESS,70,,,5\n"
                                  "Health_1,HEALTH,BASIC,Command_Health_1,0,HEALTH,35,,,1\n")}});
    // From 10, the first command gives 10 + 35 = 45 and the second later gives 45 + 20 = 65, so
    // each accepted press leaves a distinct value.
    SetStats(10, 50, 50);
    auto* p = Open<PopupHappiness>();
    StatPopupItem* first = Item(p, "Happiness_1");
    StatPopupItem* second = Item(p, "Happiness_2");
    EXPECT_TRUE(second->_btnFree->interactable());

    // Taken right before the press with no frame in between, so the stored moment can be compared
    // exactly instead of within a range.
    Engine::DateTime pressed = Now();
    first->_btnFree->Press();
    EXPECT_FLOAT_EQ(Stat(E_Stat::HAPPINESS), 45);
    EXPECT_EQ(record->happinessFreeTime, pressed.AddSeconds(600))
        << "statFreeCoolTimeSec of the shipped tables";
    // No frame has run since the press, so both rows must have been refreshed by the press itself.
    // 600 seconds read as "10:00".
    for (StatPopupItem* item : {first, second}) {
        EXPECT_FALSE(item->_btnFree->interactable()) << item->_commandId;
        EXPECT_EQ(item->_txtFree->text(), "10:00") << item->_commandId;
    }
    // The popup is still there because Settle has not run yet, which makes a second press possible
    // before it closes.
    second->_btnFree->Press();
    EXPECT_FLOAT_EQ(Stat(E_Stat::HAPPINESS), 45) << "a disabled button takes no press";
    Settle();
    EXPECT_FALSE(Showing<PopupHappiness>()) << "the use closes the popup";

    // Another kind's free command is not held up.
    auto* health = Open<PopupHealth>();
    EXPECT_TRUE(Item(health, "Health_1")->_btnFree->interactable());
    health->_btnClose->Press();
    Settle();

    // Shown again, the other command still waits; past the moment both are free.
    Open<PopupHappiness>();
    // The pointer taken before the popup closed is used again. Little time has passed since the
    // press, far less than the 600 seconds of the cool-down.
    EXPECT_FALSE(second->_btnFree->interactable());
    // Part of the cool-down has already gone by, so 600 more seconds surely pass its end.
    Run(600);
    EXPECT_TRUE(second->_btnFree->interactable());
    EXPECT_EQ(second->_txtFree->text(), "Free");
    // 45 + 20 = 65 also confirms that the refused press above added nothing.
    second->_btnFree->Press();
    EXPECT_FLOAT_EQ(Stat(E_Stat::HAPPINESS), 65);
}

// Samples the label at sixty frames a second and keeps its changes, so a skipped, repeated or late
// second shows up in the list.
TEST_F(StatPopups, ACoolDownCountsDownOnceASecondAndEndsWithinASecondOfItsMoment) {
    LoadTables();
    // 185 seconds are 3 minutes and 5 seconds. The moment is set before the popup opens, so that
    // the first pass already finds it.
    record->fullnessFreeTime = Now().AddSeconds(185);
    auto* p = Open<PopupFullness>();
    StatPopupItem* item = Item(p, "Fullness_1");
    // Open() ran half a second: the label still shows the first pass.
    EXPECT_EQ(item->_txtFree->text(), "03:05");
    EXPECT_FALSE(item->_btnFree->interactable());

    // Gains an entry when the text changes, so the index of an entry is the number of seconds
    // counted down since the first text.
    std::vector<std::string> seen{item->_txtFree->text()};
    Engine::DateTime moment = record->fullnessFreeTime;
    // Goes one second past the moment: the check runs once a second and may notice the end up to
    // that much later.
    while (Now() < moment.AddSeconds(1.0)) {
        Run(1.0 / 60.0);
        if (item->_txtFree->text() != seen.back()) seen.push_back(item->_txtFree->text());
        // Before the moment the button must stay disabled. Between the moment and the next check
        // either state is accepted, so nothing is asserted there.
        if (Now() < moment) {
            EXPECT_FALSE(item->_btnFree->interactable()) << seen.back();
        }
    }
    EXPECT_TRUE(item->_btnFree->interactable()) << "enabled within a second of the moment";
    // 185 texts from "03:05" down to "00:01", then "Free", make 186. Entry i shows 185 - i
    // seconds: entry 125 shows 60, which is "01:00", and "00:00" does not appear.
    ASSERT_EQ(seen.size(), 186u);
    EXPECT_EQ(seen[1], "03:04");
    EXPECT_EQ(seen[125], "01:00");
    EXPECT_EQ(seen[184], "00:01");
    EXPECT_EQ(seen[185], "Free");

    // Hidden, the check stops; shown again it starts over.
    p->_btnClose->Press();
    Settle();
    EXPECT_EQ(item->runner().count(), 0u);
    // Moved while the popup is hidden. The label can read "01:05" only if showing the popup reads
    // the record again instead of resuming the old count.
    record->fullnessFreeTime = Now().AddSeconds(65);
    Open<PopupFullness>();
    EXPECT_EQ(item->_txtFree->text(), "01:05");
    EXPECT_EQ(item->runner().count(), 1u) << "one check, however often shown";
}

// Moments three days and one second in the past must both read as free, not as a negative or
// wrapped time.
TEST_F(StatPopups, AMomentLongPastShowsFreeAtOnce) {
    LoadTables();
    record->healthAdTime = Now().AddDays(-3);
    record->healthFreeTime = Now().AddSeconds(-1);
    // Show is called directly because Open also lets half a second run, which would hide a first
    // pass that came a frame late.
    auto* p = PopupManager::Instance()->Show<PopupHealth>();
    // No frame has run: the first pass is part of showing.
    EXPECT_EQ(Item(p, "Health_2")->_txtAd->text(), "Free");
    EXPECT_TRUE(Item(p, "Health_2")->_btnAd->interactable());
    EXPECT_EQ(Item(p, "Health_1")->_txtFree->text(), "Free");
    EXPECT_TRUE(Item(p, "Health_1")->_btnFree->interactable());
}

// The price is 30, so the cases sit on both sides of it: 30 and 31 pay, 29 and 0 do not.
TEST_F(StatPopups, CoinsPayWhenThereAreEnoughAndOtherwiseTheNoticeShows) {
    LoadTables();
    struct Case {
        int coins;
        bool paid;
    } cases[] = {{30, true}, {29, false}, {0, false}, {31, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // Coins and stats are set afresh for each case, so no case depends on what the one before
        // it spent or gained.
        record->_nNyangCoin = c.coins;
        SetStats(50, 50, 50);
        auto* p = Open<PopupFullness>();
        Item(p, "Fullness_3")->_btnBuy->Press();
        if (c.paid) {
            // Exactly 30 coins leave 0 and 31 leave 1.
            EXPECT_EQ(record->nyangCoin(), c.coins - 30);
            EXPECT_FLOAT_EQ(Stat(E_Stat::FULLNESS), 100);
            // The command also costs 10 health, 50 down to 40, so a paid use applies its losses as
            // well as its gains.
            EXPECT_FLOAT_EQ(Stat(E_Stat::HEALTH), 40);
            EXPECT_FALSE(Showing<PopupCommon>());
            Settle();
            EXPECT_FALSE(Showing<PopupFullness>());
        } else {
            EXPECT_EQ(record->nyangCoin(), c.coins);
            EXPECT_FLOAT_EQ(Stat(E_Stat::FULLNESS), 50);
            EXPECT_FLOAT_EQ(Stat(E_Stat::HEALTH), 50);
            ASSERT_TRUE(Showing<PopupCommon>());
            auto* notice = PopupManager::Instance()->Get<PopupCommon>();
            EXPECT_EQ(notice->textTitle->text(), "Not Enough NyangCoins");
            Settle();
            EXPECT_TRUE(Showing<PopupFullness>()) << "the stat popup stays open under the notice";
            // Both popups are closed before the next case, the notice first because it lies on
            // top.
            notice->buttonOne->Press();
            p->_btnClose->Press();
            Settle();
        }
    }
}

// Runs each outcome of an advert against the same command. Rewarded outcomes change the moment and
// the stats together; the others must leave both untouched.
TEST_F(StatPopups, OnlyAWatchedAdvertSetsTheCoolDownAndAppliesTheCommand) {
    LoadTables();
    struct Case {
        Behaviour behaviour;
        bool rewarded;
    } cases[] = {{Behaviour::Watch, true},
                 {Behaviour::WatchCloseFirst, true},
                 {Behaviour::CloseEarly, false},
                 // Last: after a failure the next advert loads only on the next request.
                 {Behaviour::Fail, false},
                 {Behaviour::None, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        // A moment just past enables the advert button whatever the case before stored.
        record->happinessAdTime = Now().AddSeconds(-1);
        SetStats(20, 20, 20);
        Run(1);  // the next advert loads
        auto* p = Open<PopupHappiness>();
        // The outcome has to be chosen before the press, since the press is what starts the
        // advert.
        network->SetNext(c.behaviour);
        Engine::DateTime before = record->happinessAdTime;
        Item(p, "Happiness_2")->_btnAd->Press();
        // Gives the advert time to play out and report back before anything is checked.
        Run(3);
        if (c.rewarded) {
            // The cool-down is 1800 seconds from the reward, which falls somewhere within the 3
            // seconds just run. Seen from now, the moment therefore lies between 1797 and 1800
            // seconds ahead.
            EXPECT_GE(record->happinessAdTime, Now().AddSeconds(1800 - 3));
            EXPECT_LE(record->happinessAdTime, Now().AddSeconds(1800));
            // 20 + 50 = 70 for happiness and 20 + 15 = 35 for health: the command is applied once,
            // even where the advert closes before its reward is reported.
            EXPECT_FLOAT_EQ(Stat(E_Stat::HAPPINESS), 70);
            EXPECT_FLOAT_EQ(Stat(E_Stat::HEALTH), 35);
            EXPECT_FALSE(Showing<PopupHappiness>());
        } else {
            EXPECT_EQ(record->happinessAdTime, before);
            EXPECT_FLOAT_EQ(Stat(E_Stat::HAPPINESS), 20);
            EXPECT_FLOAT_EQ(Stat(E_Stat::HEALTH), 20);
            EXPECT_TRUE(Showing<PopupHappiness>());
            EXPECT_TRUE(Item(p, "Happiness_2")->_btnAd->interactable());
            // Not each outcome without a reward has to show a notice, so it is dismissed only if
            // it is there; the stat popup under it is closed next.
            if (Showing<PopupCommon>()) PopupManager::Instance()->Get<PopupCommon>()->buttonOne->Press();
            p->_btnClose->Press();
            Settle();
        }
    }
}

TEST_F(StatPopups, BadCommandRowsAreLoggedAndNeverCrash) {
    // Starts before the tables are loaded, so errors logged while loading count as well as those
    // logged on opening.
    Engine::LogCapture log(Engine::LogLevel::Error);
    LoadTables(
        {{"Command", CommandTable(
                         // A kind the cool-downs do not know: always available, nothing stored.
                         "Happiness_1,PLAY,BASIC,Command_Happiness_1,0,HAPPINESS,10,,,1\n"
                         // Lists of different lengths and an unknown stat kind.
                         "Happiness_2,HAPPINESS,BASIC,Command_Happiness_2,0,\"HAPPINESS,HEALTH\",\"5,7,9\","
                         "\"FOOD,MOOD\",\"3,4\",1\n")}});
    SetStats(50, 50, 50);
    auto* p = Open<PopupHappiness>();
    // Happiness_3 is missing: its row offers nothing.
    StatPopupItem* missing = Item(p, "Happiness_3");
    // With no table row there is no way to pay, so none of the three buttons may show.
    EXPECT_FALSE(Visible(missing->_btnFree) || Visible(missing->_btnAd) || Visible(missing->_btnBuy));
    StatPopupItem* odd = Item(p, "Happiness_2");
    // Kinds and amounts are paired by position: 5 goes to happiness, 7 to health, and 9 has no
    // partner and is dropped. In the costs FOOD takes 3 from fullness, while the unknown MOOD is
    // left out with its 4.
    EXPECT_EQ(odd->_txtStats[0]->text(), "+5");
    EXPECT_EQ(odd->_txtStats[2]->text(), "+7");
    EXPECT_EQ(odd->_txtStats[1]->text(), "-3");
    EXPECT_FALSE(log.Texts().empty());

    StatPopupItem* play = Item(p, "Happiness_1");
    // PLAY has no cool-down of its own. The use still gives 50 + 10 = 60, but the happiness moment
    // stays as it was and the button can be pressed again.
    Engine::DateTime freeBefore = record->happinessFreeTime;
    play->_btnFree->Press();
    EXPECT_FLOAT_EQ(Stat(E_Stat::HAPPINESS), 60);
    EXPECT_EQ(record->happinessFreeTime, freeBefore);
    EXPECT_TRUE(play->_btnFree->interactable());
}

}  // namespace
}  // namespace Velqua::Test
