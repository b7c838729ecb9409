/*
 * Shows two native dialogs one after the other and checks that the second takes the place of the
 * first: only its callback runs, a single time, and no button is left afterwards.
 */
#include <gtest/gtest.h>

#include "engine/platform/DesktopNativeDialog.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua::Engine;

namespace {

Button* FindButton(const char* name) {
    for (Scene* sc : World::loadedScenes())
        for (size_t i = 0; i < sc->rootCount(); ++i)
            if (GameObject* g = sc->GetRoot(i)->FindDeep(name, false)) return g->GetComponent<Button>();
    return nullptr;
}

using DesktopDialog = Velqua::Test::EngineFixture;

}  // namespace

TEST_F(DesktopDialog, TheButtonPressedAnswersOnceAndTheNewestDialogWins) {
    DesktopNativeDialog dialog;
    std::vector<std::string> answers;
    dialog.Show({"", "first?", "Yes", std::string("No"),
                 [&](bool p) { answers.push_back(p ? "first yes" : "first no"); }});
    RunFrames(1);
    dialog.Show({"", "second?", "Yes", std::string("No"),
                 [&](bool p) { answers.push_back(p ? "second yes" : "second no"); }});
    RunFrames(1);
    // A handle and not a plain pointer, because the first press may destroy the button and the
    // handle can be tested again before the second.
    Handle<Button> no(FindButton("negative"));
    ASSERT_TRUE(no);
    no->Press();
    if (no) no->Press();  // the dialog is gone after the first answer
    RunFrames(1);
    // The replaced dialog adds nothing, not even a no.
    EXPECT_EQ(answers, std::vector<std::string>{"second no"});
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(FindButton("negative"), nullptr);
}
