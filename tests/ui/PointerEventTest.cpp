/*
 * Queues pointer and key input, runs frames, and checks which components hear which events and in
 * what order. The recorders in a test write to one log held by the fixture, each entry prefixed
 * with its object's name, so a test can compare the whole sequence, across objects, with a literal
 * list. An object needs a graphic to be hit, and a handler on itself or on a parent to react.
 * Tests that queue input by hand run at least one frame before they look at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/UiFixture.h"

using namespace Velqua::Engine;

namespace {

// Writes down every event it gets, with the position.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The log is borrowed, so it must outlive every event this component can get. Several
    // recorders may share one.
    explicit Recorder(std::vector<std::string>* log) : _log(log) {}
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("end", e); }
    std::vector<Vector2> positions;

private:
    // Entry and position are stored together, so positions[i] belongs to log entry i as long as
    // this recorder is the log's only writer.
    void Add(const char* what, PointerEventData& e) {
        _log->push_back(gameObject()->name() + ":" + what);
        positions.push_back(e.position);
    }
    std::vector<std::string>* _log;
};

// Takes drags only, as the harvest area does.
class DragOnly : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Its own log, not the fixture's, so the entries carry no object name.
    std::vector<std::string> log;
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    // The cast drops the fraction, so x = 590 gives "drag 590"; to_string on the float would add
    // six decimals.
    void OnDrag(PointerEventData& e) override { log.push_back("drag " + std::to_string(int(e.position.x))); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// googletest builds a new fixture object for each test and each table row, so the log starts empty
// and the canvas is a new one.
class PointerEvents : public Velqua::Test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
    }
    // Makes a rectangle the pointer can hit: the Image is the graphic a raycast finds. x and y are
    // the centre in screen pixels, also for nested objects, so a child given its parent's x and y
    // lies in the parent's middle.
    GameObject* Area(const char* name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* go = MakeRectAt(name, parent, x, y, w, h);
        go->AddComponent<Image>();
        return go;
    }
    GameObject* canvas = nullptr;
    std::vector<std::string> log;
};

struct MoveCase {
    float distance;
    bool isTap;
};

class TapOrDrag : public PointerEvents, public ::testing::WithParamInterface<MoveCase> {};

// The move is made in four steps, and the distance that counts runs from the press point, not from
// step to step: 11 px arrives as steps of 2.75 and must still become a drag. A drag also rules out
// the click, even though the pointer is released over the same object.
TEST_P(TapOrDrag, AMoveBeyondTheThresholdMakesADrag) {
    GameObject* area = Area("area", canvas, 540, 960, 800, 800);
    area->AddComponent<Recorder>(&log);
    float d = GetParam().distance;
    Drag(500, 900, 500 + d, 900, 4);
    std::vector<std::string> tap = {"area:down", "area:up", "area:click"};
    if (GetParam().isTap) {
        EXPECT_EQ(log, tap) << "moved " << d;
    } else {
        // Down, begin, up and end are the least a drag can log. ASSERT ends the test here, so the
        // indexing below can't run past a short log.
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log[0], "area:down");
        EXPECT_EQ(log[1], "area:begin");
        EXPECT_EQ(log.back(), "area:end");
        EXPECT_EQ(std::count(log.begin(), log.end(), "area:click"), 0) << "moved " << d;
    }
}

// 10 and 11 pin the limit: a move of exactly 10 px is still a tap.
INSTANTIATE_TEST_SUITE_P(Distances, TapOrDrag,
                         ::testing::Values(MoveCase{0, true}, MoveCase{5, true}, MoveCase{10, true},
                                           MoveCase{11, false}, MoveCase{300, false}));

// Four steps from x 300 to 700 stop at 400, 500, 600 and 700. The first is already past the
// threshold, so that one move yields both begin and drag, which makes four drags for four moves.
// The up comes before the end.
TEST_F(PointerEvents, ADragDeliversBeginEachMoveAndEndInOrder) {
    GameObject* area = Area("area", canvas, 540, 960, 800, 800);
    auto* rec = area->AddComponent<Recorder>(&log);
    Drag(300, 900, 700, 900, 4);
    std::vector<std::string> want = {"area:down", "area:begin", "area:drag", "area:drag",
                                     "area:drag", "area:drag",  "area:up",   "area:end"};
    EXPECT_EQ(log, want);
    ASSERT_EQ(rec->positions.size(), want.size());
    // Index 2 is the first drag and index 5 the last, as the single recorder keeps log and
    // positions in step.
    EXPECT_EQ(rec->positions[2], (Vector2{400, 900}));
    EXPECT_EQ(rec->positions[5], (Vector2{700, 900}));
}

TEST_F(PointerEvents, EventsBubbleToTheNearestParentThatTakesThem) {
    GameObject* button = Area("button", canvas, 540, 960, 300, 100);
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    GameObject* label = MakeRectAt("label", button, 540, 960, 300, 100);
    label->AddComponent<Text>()->SetText("OK");
    // Makes sure the label is the object hit; otherwise the tap would prove nothing about
    // bubbling.
    ASSERT_EQ(EventSystem::Raycast({540, 960}).gameObject.Get(), label);
    Tap(540, 960);
    EXPECT_EQ(clicks, 1) << "a tap on the label clicks the button under it";

    // A drag on the label goes past the button (which takes no drags) to the drag area.
    GameObject* tree = Area("tree", canvas, 540, 500, 1000, 600);
    auto* dragger = tree->AddComponent<DragOnly>();
    GameObject* fruit = Area("fruit", tree, 540, 500, 100, 100);
    // The press lands on the fruit, which has a graphic but no handler, so its parent gets the
    // drag. Two steps over 100 px give x 590 and 640. The tree takes no pointer-down, so its log
    // starts at begin.
    Drag(540, 500, 640, 500, 2);
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag 590", "drag 640", "end"}));
    EXPECT_EQ(fruit->GetComponent<Recorder>(), nullptr);
}

TEST_F(PointerEvents, ADisabledHandlerIsPassedOver) {
    GameObject* outer = Area("outer", canvas, 540, 960, 600, 600);
    outer->AddComponent<Recorder>(&log);
    GameObject* inner = Area("inner", outer, 540, 960, 100, 100);
    auto* innerRec = inner->AddComponent<Recorder>(&log);
    // Only the handler is switched off. The inner Image stays enabled and is still what the
    // pointer hits, so the search has to go on upwards from there.
    innerRec->SetEnabled(false);
    Tap(540, 960);
    EXPECT_EQ(log, (std::vector<std::string>{"outer:down", "outer:up", "outer:click"}));
}

TEST_F(PointerEvents, AReleaseAwayFromThePressedObjectIsNoClick) {
    GameObject* a = Area("a", canvas, 300, 960, 100, 100);
    a->AddComponent<Recorder>(&log);
    GameObject* other = Area("b", canvas, 800, 960, 100, 100);
    other->AddComponent<Recorder>(&log);
    // Both events are queued before the one frame that handles them. The Up is 500 px from the
    // press, well past the threshold, so begin and drag are sent ahead of it.
    Input::QueuePointer(PointerAction::Down, {300, 960});
    Input::QueuePointer(PointerAction::Up, {800, 960});  // released without a move in between
    RunFrames(1);
    // The jump counts as a drag of the pressed object; the other object hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:begin", "a:drag", "a:up", "a:end"}));
}

TEST_F(PointerEvents, ButtonClicksOnlyWhileInteractableAndListenersRunInOrder) {
    GameObject* go = Area("button", canvas, 540, 960, 300, 100);
    auto* b = go->AddComponent<Button>();
    std::vector<int> order;
    b->onClick.AddListener([&] { order.push_back(1); });
    // The returned id is what lets this one listener be removed later, while 1 and 3 keep their
    // order.
    int second = b->onClick.AddListener([&] { order.push_back(2); });
    b->onClick.AddListener([&] { order.push_back(3); });
    Tap(540, 960);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    b->onClick.RemoveListener(second);
    b->SetInteractable(false);
    Tap(540, 960);
    EXPECT_EQ(order.size(), 3u);
    // Read after the tap, so it also shows that no press colour is left behind.
    EXPECT_EQ(go->GetComponent<Image>()->tint(), b->disabledColor);
    b->SetInteractable(true);
    Tap(540, 960);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(PointerEvents, AButtonShowsItsPressWhileHeldAndRestoresItsScale) {
    GameObject* go = Area("button", canvas, 540, 960, 300, 100);
    auto* b = go->AddComponent<Button>();
    b->pressedScale = 0.9f;
    // A scale other than 1 shows that a press multiplies the object's own scale, 1.5 * 0.9 = 1.35,
    // and that release brings back 1.5 rather than 1. Down and up get a frame each, so the held
    // state can be seen in between.
    go->transform().SetLocalScale(1.5f);
    Input::QueuePointer(PointerAction::Down, {540, 960});
    RunFrames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(go->GetComponent<Image>()->tint(), b->pressedColor);
    EXPECT_NEAR(go->transform().localScale().x, 1.35f, 1e-4);
    Input::QueuePointer(PointerAction::Up, {540, 960});
    RunFrames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(go->GetComponent<Image>()->tint(), Color::White());
    EXPECT_NEAR(go->transform().localScale().x, 1.5f, 1e-4);
}

TEST_F(PointerEvents, AClickThatDestroysItsButtonEndsSafely) {
    GameObject* go = Area("button", canvas, 540, 960, 300, 100);
    auto* b = go->AddComponent<Button>();
    // Destroys the button while its click is still being sent. The next listener uses the same
    // pointer, so the object has to stay alive until both have run.
    b->onClick.AddListener([go] { GameObject::Destroy(go); });
    b->onClick.AddListener([go] { go->SetActive(false); });
    Tap(540, 960);
    RunFrames(1);
    EXPECT_EQ(canvas->childCount(), 0u);
    Tap(540, 960);  // nothing there any more
}

TEST_F(PointerEvents, TheBackKeyIsDownForExactlyTheNextFrame) {
    std::vector<bool> seen;
    struct Watcher : Component {
        std::vector<bool>* seen;
        void Update() override { seen->push_back(Input::GetKeyDown(KeyCode::Escape)); }
    };
    // The pointer is set before the first frame, as Update writes through it.
    GameObject::Create("w")->AddComponent<Watcher>()->seen = &seen;
    RunFrames(1);
    Input::QueueKey(KeyCode::Escape, true);
    Input::QueueKey(KeyCode::Escape, false);  // pressed and let go between two frames
    RunFrames(2);
    Input::QueueKey(KeyCode::Escape, true);
    RunFrames(2);  // held: down once
    // One entry per frame: false before any key, true and false for the press and release queued
    // together, true and false for the held press. GetKey stays true because the last press has no
    // release.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

}  // namespace
