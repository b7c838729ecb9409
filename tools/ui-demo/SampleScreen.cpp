/*
 * Writes a small set of SVG pictures to disk, then builds a scene tree that shows them.
 * WriteSampleArt must run first, because BuildSampleScreen loads its sprites under names such as
 * demo/cat.svg, which match the files put in Art/demo. The small builders share one layout rule: a
 * child is placed by an offset from an anchor point on its parent. After building, the screen
 * changes through a coroutine that redraws the dial and through the listeners on the two buttons.
 */
#include "tools/ui-demo/SampleScreen.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Velqua::Demo {

using namespace Velqua::Engine;

namespace {

void Write(const std::filesystem::path& p, const std::string& svg) {
    // Opening an output stream creates a file but not its folders, so these come first. Folders
    // that already exist are no error.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement. An
    // existing file is replaced.
    std::ofstream(p) << svg;
}

std::string RoundedButton(const char* top, const char* bottom, const char* edge) {
    // The first piece is made a std::string because two plain char pointers can't be joined with
    // +. The stroke straddles the outline: with the rectangle at 3 and a width of 6, it reaches
    // exactly to the picture's edge. The corner curve ends at 3 + 36 = 39, inside the 40 border
    // that MakeButton slices at.
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>") +
           "<defs><linearGradient id='g' x1='0%' y1='0%' x2='0%' y2='100%'><stop offset='0%' stop-color='" +
           top + "'/><stop offset='100%' stop-color='" + bottom +
           "'/></linearGradient></defs>"
           "<rect x='3' y='3' width='114' height='114' rx='36' fill='url(#g)' stroke='" +
           edge + "' stroke-width='6'/></svg>";
}

// Counts a cool-down down once a second, as the game's dials do.
class CountdownDial : public Component {
public:
    // Both pointers are borrowed from the scene and must be set before Tick first runs, since it
    // uses them without a null check.
    Image* dial = nullptr;
    Text* label = nullptr;
    // In seconds. total is a divisor, so it must not be zero; left runs from total down to 0.
    int total = 180, left = 135;
    bool still = false;

protected:
    void OnEnable() override { StartCoroutine(Tick()); }

private:
    Task Tick() {
        for (;;) {
            // The cast keeps the fraction, which integer division would drop: 135 of 180 gives
            // 0.75, a dial three quarters full.
            dial->SetFillAmount(static_cast<float>(left) / total);
            // Builds mm:ss one digit at a time to keep leading zeros: 135 gives 0, 2, 1, 5, so
            // 02:15. The last digit can skip the % 60 because 60 is a multiple of 10.
            label->SetText(std::to_string(left / 60 / 10) + std::to_string(left / 60 % 10) + ":" +
                           std::to_string(left % 60 / 10) + std::to_string(left % 10));
            // Tested after the draw, so a still dial shows its starting value before the coroutine
            // ends.
            if (still) co_return;
            co_await WaitForSeconds(1.0f);
            // Zero is shown for its own second before the count restarts at total.
            left = left > 0 ? left - 1 : total;
        }
    }
};

GameObject* Rect(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateRect(name, parent, size);
    // Both anchors are the same point, so the size stays fixed whatever the parent's size, and pos
    // is measured from that point.
    go->transform().SetAnchors(anchor, anchor);
    go->transform().SetAnchoredPosition(pos);
    return go;
}

Text* Label(const char* name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& s, int px,
            Color c, TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = Rect(name, parent, {0.5f, 0.5f}, pos, size)->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(px);
    t->SetColor(c);
    t->SetAlignment(align);
    // Text lies over buttons, so it must not catch the taps meant for them.
    t->SetRaycastTarget(false);
    return t;
}

Button* MakeButton(const char* name, GameObject* parent, Vector2 pos, const char* sprite,
                   const std::string& label) {
    GameObject* go = Rect(name, parent, {0.5f, 0.5f}, pos, {420, 150});
    auto* img = go->AddComponent<Image>();
    img->SetSprite(Sprite::Load(sprite, {40, 40, 40, 40}));
    img->SetType(Image::Type::Sliced);
    auto* b = go->AddComponent<Button>();
    b->pressedScale = 0.95f;
    Label("label", go, {0, 4}, {380, 120}, label, 56, Color::White());
    return b;
}

}  // namespace

// Takes the data folder itself and adds Art/demo below it. main passes a temporary folder and
// deletes it whole after the scene is reset.
void WriteSampleArt(const std::string& packagedDataPath) {
    std::filesystem::path art = std::filesystem::path(packagedDataPath) / "Art" / "demo";
    Write(
        art / "sky.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='108' height='192'><defs>"
        "<linearGradient id='s' x1='0%' y1='0%' x2='0%' y2='100%'><stop offset='0%' stop-color='#8fd3ff'/>"
        "<stop offset='70%' stop-color='#e8f7ff'/><stop offset='100%' stop-color='#b6e39a'/></linearGradient>"
        "</defs><rect width='108' height='192' fill='url(#s)'/>"
        "<ellipse cx='54' cy='200' rx='90' ry='40' fill='#7cc56b'/></svg>");
    Write(art / "panel.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>"
          "<rect x='4' y='4' width='112' height='112' rx='40' fill='#fff8ec' stroke='#c98a4b' "
          "stroke-width='8'/>"
          "</svg>");
    Write(art / "button_green.svg", RoundedButton("#7ddc6a", "#3fa44a", "#2d7a35"));
    Write(art / "button_orange.svg", RoundedButton("#ffc36b", "#f08a2c", "#b85d12"));
    Write(art / "cat.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
          "<polygon points='14,40 24,6 44,30' fill='#f4a259'/><polygon points='86,40 76,6 56,30' "
          "fill='#f4a259'/>"
          "<circle cx='50' cy='56' r='38' fill='#f4a259'/><circle cx='36' cy='52' r='5' fill='#333'/>"
          "<circle cx='64' cy='52' r='5' fill='#333'/><polygon points='46,64 54,64 50,70' "
          "fill='#d9534f'/></svg>");
    Write(art / "dial.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
          "<circle cx='50' cy='50' r='48' fill='#5b8def'/></svg>");
    Write(art / "bar.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='20'>"
          "<rect width='60' height='20' rx='3' fill='#ff7aa2'/></svg>");
}

void BuildSampleScreen(bool still) {
    // Components start once the whole tree and their fields are in place.
    World::BuildScope build;
    Camera* cam = GameObject::Create("UI")->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::Hex(0x20242c));
    Canvas* canvas = Canvas::Create("Canvas");
    GameObject* root = canvas->gameObject();

    GameObject* sky = GameObject::CreateRect("sky", root, {0, 0});
    // Anchors at opposite corners with zero extra size stretch the sky over the whole canvas.
    sky->transform().SetAnchors({0, 0}, {1, 1});
    sky->AddComponent<Image>()->SetSprite(Sprite::Load("demo/sky.svg"));

    Label("title", root, {0, 700}, {1000, 200}, "고양이 정원", 130, Color::Hex(0x3b2a1a));
    Label("subtitle", root, {0, 590}, {1000, 80}, "Cat Garden  ·  a small idle game", 48,
          Color::Hex(0x3b2a1a));

    GameObject* panel = Rect("panel", root, {0.5f, 0.5f}, {0, 40}, {900, 900});
    auto* panelImage = panel->AddComponent<Image>();
    // The panel's corners end at 4 + 40 = 44, so slicing there keeps them unstretched at 900 by
    // 900.
    panelImage->SetSprite(Sprite::Load("demo/panel.svg", {44, 44, 44, 44}));
    panelImage->SetType(Image::Type::Sliced);

    auto* cat = Rect("cat", panel, {0.5f, 0.5f}, {-250, 250}, {240, 240})->AddComponent<Image>();
    cat->SetSprite(Sprite::Load("demo/cat.svg"));
    cat->SetPreserveAspect(true);
    // The box spans x from -130 to 390, so left-aligned text starts where the cat picture ends.
    Label("catName", panel, {130, 290}, {520, 80}, "치즈냥이 <color=#e0662f>Lv.3</color>", 60,
          Color::Hex(0x3b2a1a), TextAnchor::MiddleLeft);
    Label("catInfo", panel, {130, 180}, {520, 140},
          "Taps make the cat one centimetre taller. 터치하면 1cm씩 자라요.", 34, Color::Hex(0x6b5844),
          TextAnchor::UpperLeft);

    GameObject* gaugeBack = Rect("gaugeBack", panel, {0.5f, 0.5f}, {0, 40}, {760, 56});
    gaugeBack->AddComponent<Image>()->SetColor(Color::Hex(0xead9c4));
    auto* gauge = Rect("gauge", gaugeBack, {0.5f, 0.5f}, {0, 0}, {760, 56})->AddComponent<Image>();
    gauge->SetSprite(Sprite::Load("demo/bar.svg"));
    gauge->SetType(Image::Type::Filled);
    gauge->SetFillMethod(FillMethod::Horizontal);
    gauge->SetFillAmount(0.7f);
    // Same position and size as gaugeBack, so the words lie over the bar. The 70 is plain text and
    // must be kept in step with the 0.7 fill.
    Label("gaugeText", panel, {0, 40}, {760, 56}, "행복 70 / 100", 36, Color::Hex(0x4a3520));

    GameObject* dialObj = Rect("dial", panel, {0.5f, 0.5f}, {-250, -170}, {200, 200});
    auto* dialBack = dialObj->AddComponent<Image>();
    dialBack->SetSprite(Sprite::Load("demo/dial.svg"));
    // The same disc is used twice: at quarter opacity as the track, and at full strength above it
    // as the part that shrinks.
    dialBack->SetColor(Color{1, 1, 1, 0.25f});
    auto* dial = Rect("fill", dialObj, {0.5f, 0.5f}, {0, 0}, {200, 200})->AddComponent<Image>();
    dial->SetSprite(Sprite::Load("demo/dial.svg"));
    dial->SetType(Image::Type::Filled);
    dial->SetFillMethod(FillMethod::Radial360);
    dial->SetFillOrigin(static_cast<int>(Origin360::Top));
    // Left empty because the first pass of Tick fills it in.
    auto* dialText = Label("time", dialObj, {0, 0}, {200, 80}, "", 44, Color::White());
    auto* countdown = dialObj->AddComponent<CountdownDial>();
    countdown->dial = dial;
    countdown->label = dialText;
    countdown->still = still;
    Label("dialInfo", panel, {130, -170}, {520, 160}, "무료 충전까지\nFree refill in", 44,
          Color::Hex(0x3b2a1a), TextAnchor::MiddleLeft);

    Text* taps = Label("taps", root, {0, -560}, {900, 70}, "Taps: 0", 44, Color::Hex(0x3b2a1a));
    Button* start = MakeButton("buttonStart", root, {-230, -700}, "demo/button_green.svg", "시작 Start");
    Button* settings = MakeButton("buttonSetting", root, {230, -700}, "demo/button_orange.svg", "Settings");
    // Shared ownership keeps the counter alive in the listener after this function returns.
    // Raising the number behind the pointer leaves the captured copy untouched, so the lambda
    // needn't be mutable.
    auto count = std::make_shared<int>(0);
    start->onClick.AddListener([taps, count] {
        taps->SetText("Taps: " + std::to_string(++*count));
        PlatformLog::Write(LogLevel::Info, "demo: start tapped " + std::to_string(*count));
    });
    // Works once: the first tap disables the button, and no code here enables it again.
    settings->onClick.AddListener([settings] { settings->SetInteractable(false); });
}

}  // namespace Velqua::Demo
