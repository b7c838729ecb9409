/*
 * Checks the two routes a toast can take: with a platform toast set, the texts go there in order
 * and the window shows nothing; with none set, the window shows the text itself for a limited
 * time.
 */
#include <gtest/gtest.h>

#include "engine/platform/Toast.h"
#include "game/ui/ToastMessage.h"
#include "tests/support/UiFixture.h"

using namespace Velqua;

namespace {

class Toasts : public Test::UiFixture {
protected:
    void TearDown() override {
        // The current toast outlives a test, so a recorder left set would take the next test's
        // texts away from the window.
        Engine::Toast::SetCurrent(nullptr);
        UiFixture::TearDown();
    }
};

}  // namespace

TEST_F(Toasts, ThePlatformToastGetsTheText) {
    auto rec = std::make_shared<Engine::RecordingToast>();
    Engine::Toast::SetCurrent(rec);
    ToastMessage::Instance()->ShowToast("Saved");
    ToastMessage::Instance()->ShowToast("Saved again");
    EXPECT_EQ(rec->shown(), (std::vector<std::string>{"Saved", "Saved again"}));
    EXPECT_FALSE(ToastMessage::Instance()->isShownInWindow());
}

TEST_F(Toasts, WithoutOneTheWindowShowsItForTwoSeconds) {
    ToastMessage* t = ToastMessage::Instance();
    t->ShowToast("Hello");
    EXPECT_TRUE(t->isShownInWindow());
    RunFor(1.5);
    t->ShowToast("Again");  // a new toast starts its own two seconds
    RunFor(1.5);
    EXPECT_TRUE(t->isShownInWindow());
    // 1.5 + 0.6 = 2.1 s after "Again".
    RunFor(0.6);
    EXPECT_FALSE(t->isShownInWindow());
}
