// The store on the desktop: a purchase sheet over the game names the product and its
// price and lets the player buy it (a test purchase, nothing is charged) or cancel. The
// sheet blocks input to the game while it is up. Bought purchases are signed and kept as
// unfinished until the game finishes them, like a real store's.
#pragma once

#include "engine/services/SandboxStore.h"

namespace Velqua::Engine {

class DesktopStore final : public SandboxStore {
public:
    // The sheet's object names, for scripts and tests.
    static constexpr const char* SHEET_NAME = "PurchaseSheet";

protected:
    void Post(double delaySeconds, std::function<void()> event) override;
    void AskPlayer(const Product& product) override;

private:
    friend class PurchaseSheet;
    void Answer(const Product& product, bool bought);
};

}  // namespace Velqua::Engine
