/*
 * Opens one named dialog, cover, toast or effect per call and reports through a bool and a message
 * whether that worked. Open checks the language, then tries its fixed names in turn, and hands a
 * name it does not know to the screen popups before it gives up. The common dialogs take their
 * wording from Text, which prefers the loaded string table and falls back to built-in samples, and
 * Relabel then puts the buttons into the same language. Apart from the constant sample table
 * nothing is kept here between calls; what is shown belongs to the managers.
 */
#include "app/sim/UiPreview.h"

#include <map>

#include "game/effects/EffectManager.h"
#include "game/screens/ScreenTemplates.h"
#include "game/shell/DialogManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupCommonLarge.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ToastMessage.h"

namespace Velqua {

namespace {

// The key passed to CoverManager by both cover and cover-off, so that the hide names the same
// entry as the show.
enum class E_Preview { LOADING = 0 };

// Texts of the lengths the game shows, in both languages, for checking that they fit.
const std::map<std::string, std::pair<const char*, const char*>>& Samples() {
    static const std::map<std::string, std::pair<const char*, const char*>> s = {
        {"Notice", {"알림", "Notice"}},
        {"1", {"확인", "OK"}},
        {"2", {"취소", "Cancel"}},
        {"130001",
         {"지금은 볼 수 있는 광고가 없어요. 잠시 후에 다시 시도해 주세요.",
          "There is no advert to watch right now. Please try again in a moment."}},
        {"130002", {"게임을 종료할까요?", "Quit the game?"}},
        {"Coin_Notice", {"냥코인 부족", "Not Enough NyangCoins"}},
        {"Coin_Notice_Info",
         {"냥코인이 부족해요. 나무에서 열매를 수확하거나 상점에 들러 보세요.",
          "You don't have enough NyangCoins. Harvest the coin tree or visit the shop."}},
    };
    return s;
}

// Looks in the string table first, then in Samples, and returns the id itself when neither has it,
// so a missing text shows up on screen as its id. With "en", "2" gives "Cancel" from the samples
// while the tables are not loaded. A language other than "ko" reads as English here; Open has
// already turned away unknown ones.
std::string Text(const std::string& id, const std::string& language) {
    if (language.empty()) return LocalText::Get(id);
    // The string table's own text in the asked language, once the tables are loaded.
    if (TableManager* tables = TableManager::InstanceIfExists(); tables && tables->isLoadComplete())
        if (const Table_stringtableRow* row = tables->Getstringtable()->dicstringtableRow.Find(id))
            return language == "ko" ? row->Korean : row->English;
    auto it = Samples().find(id);
    if (it == Samples().end()) return id;
    return language == "ko" ? it->second.first : it->second.second;
}

// The one-button label and the right button get the confirming text "1", the left button the
// cancelling text "2". Without a language the labels stay as the dialog set them, and labels a
// dialog lacks are skipped.
void Relabel(PopupCommon* p, const std::string& language) {
    if (language.empty() || !p) return;
    for (auto* t : {p->textOne, p->textRight})
        if (t) t->SetText(Text("1", language));
    if (p->textLeft) p->textLeft->SetText(Text("2", language));
}

}  // namespace

bool UiPreview::Open(const std::string& what, const std::string& language, std::string& error) {
    if (!language.empty() && language != "ko" && language != "en") {
        error = "preview: the language is ko or en: " + language;
        return false;
    }
    auto& popups = *PopupManager::Instance();
    // Without a language this goes through the dialog's own lack-coin call; with one, the branch
    // below builds the dialog from texts in that language.
    if (what == "lack-coin" && language.empty()) {
        if (PopupCommon::ShowLackCoin()) return true;
        error = "preview: the dialog could not be made";
        return false;
    }
    if (what == "common-one" || what == "common-two" || what == "common-large" || what == "lack-coin") {
        // One pointer type serves both sizes, so the calls that fill in the texts below are
        // shared.
        PopupCommon* p =
            what == "common-large" ? popups.Show<PopupCommonLarge>() : popups.Show<PopupCommon>();
        if (!p) {
            error = "preview: the dialog could not be made";
            return false;
        }
        if (what == "common-two") {
            p->TwoButton(Text("130002", language), nullptr, nullptr);
        } else if (what == "lack-coin") {
            p->SetTitle(Text("Coin_Notice", language))->OneButton(Text("Coin_Notice_Info", language));
        } else {
            p->OneButton(Text(what == "common-large" ? "Coin_Notice_Info" : "130001", language));
        }
        // The lack-coin branch has set its own title, which this would overwrite.
        if (what != "lack-coin") p->SetTitle(Text("Notice", language));
        // Comes after the button calls, so that it replaces whatever labels those put on the
        // buttons.
        Relabel(p, language);
        return true;
    }
    if (what == "cover") {
        CoverManager::Instance()->ShowImmediately(E_Preview::LOADING, true);
        return true;
    }
    if (what == "cover-off") {
        CoverManager::Instance()->Hide(E_Preview::LOADING);
        return true;
    }
    if (what == "toast") {
        ToastMessage::Instance()->ShowToast(Text("Coin_Notice", language));
        return true;
    }
    if (what == "system-dialog") {
        // The system's own alert, as the disk-full notice shows it.
        DialogManager::Instance().ShowOneButton(Text("130003", language), nullptr, "OK");
        return true;
    }
    if (what == "coin-flight") {
        // Coins from the middle of the garden to the top-right, where the coin counter sits.
        CommonEffect* common = EffectManager::Instance()->common();
        // The common effects may not exist yet; that is reported as an error instead of being
        // dereferenced.
        if (!common) {
            error = "preview: the effects are not there";
            return false;
        }
        common->CoinCollect({0, -300, 0}, {380, 860, 0}, 5, nullptr);
        return true;
    }
    // The game screens' popups by type name (PopupSetting, PopupHealth, ...).
    if (ShowScreenPopup(what)) return true;
    // Reached when the name is neither one of those above nor a popup ShowScreenPopup could show.
    error =
        "preview: a screen popup's type name, common-one, common-two, common-large, lack-coin, cover, "
        "cover-off, toast or coin-flight: " +
        what;
    return false;
}

}  // namespace Velqua
