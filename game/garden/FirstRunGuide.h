// A short guide for a player's first garden: plant a seed, wait for the sprout, tap the cat,
// care for it, visit the coin tree and swipe across its fruits. A hint bubble with an arrow
// at the thing to touch sits over the game without taking its touches (only its skip button
// does); each step ends when the player has done it. It runs once: finishing or skipping is
// kept in the player's stored preferences, and a player who already has a garden going
// never sees it.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class Lobby;

class FirstRunGuide : public SceneSingleton<FirstRunGuide> {
public:
    // Stored preference (under the player's id): 1 once the guide has been finished or skipped.
    static constexpr const char* PREF_KEY = "firstRunGuide";
    // Above the popups and the coin flights, below the highlights and the input cover.
    static constexpr int SORTING_ORDER = 800;
    static constexpr int TAPS_TO_LEARN = 3;
    static constexpr float CARE_POINTS = 10;
    // Where the hint bubble sits, from the screen's centre (y up).
    static constexpr Engine::Vector2 BUBBLE_HIGH{-180, 400};
    static constexpr Engine::Vector2 BUBBLE_LOW{0, -610};
    static constexpr Engine::Vector2 BUBBLE_TRUNK{0, -430};

    enum class E_Step { NONE, PLANT, SPROUT, TAP, CARE, TREE, SWIPE, DONE };

    // Scene references, set by the builder.
    Engine::GameObject* _goBubble = nullptr;
    Engine::Text* _txtHint = nullptr;
    Engine::GameObject* _goArrow = nullptr;
    Engine::Image* _imgArrow = nullptr;
    Engine::Button* _btnSkip = nullptr;
    Lobby* _lobby = nullptr;

    void VelqAwake() override;
    // Starts the guide when this player has not had it; false when it does not run.
    bool Begin();
    void Skip();
    E_Step step() const { return _eStep; }
    static bool IsDone();

    // Builds the guide's layer under the lobby's root.
    static FirstRunGuide* Build(Engine::GameObject* parent, Lobby* lobby);

protected:
    void Update() override;

private:
    void Enter(E_Step step);
    void Finish();
    bool StepDone() const;
    bool PopupInTheWay() const;
    // The object the arrow points at in the current step, if it is on screen.
    Engine::GameObject* Target() const;
    void PointAt(Engine::GameObject* target);
    static int Collected();

    E_Step _eStep = E_Step::NONE;
    // What the record held when the step began, to tell when the player did it.
    int _nStartTall = 0;
    float _fStartCare = 0;
    int _nStartCollected = 0;
    Engine::GameObject* _pointedAt = nullptr;
    Engine::Vector3 _pointedFrom{};
};

}  // namespace Velqua
