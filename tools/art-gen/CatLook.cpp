// Fixed looks of the sixty cats; see CatLook.h.
#include "CatLook.h"

namespace ArtGen {

namespace {

// Turns a cat number into a fixed look by plain arithmetic, with no random source, so the same
// number gives the same cat each time. The tables hold the choices; LookOf indexes them with
// remainders of the zero-based cat index, then derives the fur, mark and outline colours from the
// chosen palette according to the pattern. Positions in the tables and enums feed that arithmetic,
// so reordering or resizing them changes the look of existing cats.
struct Palette {
    const char* base;
    const char* dark;
    const char* light;
};

// Twenty soft coats: natural cat colours first, then fantasy pastels.
constexpr Palette kPalettes[] = {
    {"#f6b26b", "#de8640", "#fff3e2"},  // ginger
    {"#f5ddb0", "#dfb377", "#fffaf0"},  // cream
    {"#b9c0cc", "#858ea0", "#eef1f5"},  // grey
    {"#6a6576", "#45404f", "#ece8f1"},  // charcoal
    {"#fbf7f2", "#c8b8a8", "#ffffff"},  // white
    {"#b98b6e", "#875c45", "#f5e7db"},  // chocolate
    {"#9fb4d0", "#7189ad", "#e9f0f9"},  // blue
    {"#c9b6d9", "#9f86ba", "#f6f0fb"},  // lilac
    {"#f7c5b6", "#e5977f", "#fff2ed"},  // peach
    {"#b4e2cd", "#79c0a1", "#effaf5"},  // mint
    {"#aed6f1", "#74ade0", "#eef7fd"},  // sky
    {"#f7e08a", "#e3b84a", "#fffbe8"},  // lemon
    {"#f8c4d8", "#ec8fb2", "#fff1f7"},  // sakura
    {"#dcc3a1", "#b8946b", "#f9f0e5"},  // fawn
    {"#d79b74", "#b3714b", "#faeadf"},  // cinnamon
    {"#d9dee4", "#9aa4b2", "#f8fafc"},  // silver
    {"#b9c0f0", "#8c94db", "#f0f1fd"},  // periwinkle
    {"#f6ab9c", "#de7a68", "#fff1ed"},  // coral
    {"#e8bb82", "#c68b45", "#fdf4e6"},  // caramel
    {"#a08ea9", "#735f80", "#f0e9f3"},  // plum
};
constexpr int kPaletteCount = sizeof kPalettes / sizeof kPalettes[0];

constexpr const char* kEyeColours[] = {"#e0a23a", "#5fb56c", "#5f9fdc", "#d9844a",
                                       "#a9a044", "#9d84d6", "#44ab9f", "#e07a9b"};
constexpr const char* kAccents[] = {"#f27a9c", "#7fb5f0", "#f5c842", "#8fd08a", "#c99af0", "#ff9f6b"};

// Stepping by 7 through twelve entries reaches every pattern before one repeats, because 7 and 12
// share no factor.
constexpr Pattern kPatterns[] = {Pattern::Solid, Pattern::Tabby,  Pattern::Mackerel, Pattern::Spots,
                                 Pattern::Patch, Pattern::Tuxedo, Pattern::Calico,   Pattern::Points,
                                 Pattern::Mask,  Pattern::Cap,    Pattern::Heart,    Pattern::Mitted};
constexpr int kPatternCount = sizeof kPatterns / sizeof kPatterns[0];

constexpr Rgb kWhite{255, 251, 246};

}  // namespace

const char* PatternName(Pattern p) {
    switch (p) {
        case Pattern::Solid:
            return "solid";
        case Pattern::Tabby:
            return "tabby";
        case Pattern::Mackerel:
            return "mackerel";
        case Pattern::Spots:
            return "spots";
        case Pattern::Patch:
            return "patch";
        case Pattern::Tuxedo:
            return "tuxedo";
        case Pattern::Calico:
            return "calico";
        case Pattern::Points:
            return "points";
        case Pattern::Mask:
            return "mask";
        case Pattern::Cap:
            return "cap";
        case Pattern::Heart:
            return "heart";
        case Pattern::Mitted:
            return "mitted";
    }
    // Reached by a value that is not one of the enumerators. With no default label, a compiler can
    // warn when a new pattern has no name here.
    return "?";
}

CatLook LookOf(int number) {
    CatLook k;
    k.number = number;
    // NUMBER has to be at least 1: a remainder keeps its sign in C++, so 0 would give -1 and index
    // before the tables. 61 gives 0 again, like cat 1.
    const int i = (number - 1) % kCatCount;
    const int round = i / kPaletteCount;
    // Each palette comes back three times; the pattern step keeps those three visits apart.
    const Palette& pal = kPalettes[i % kPaletteCount];
    // Cats 1, 21 and 41 share the ginger palette; the formula gives 0, 143 % 12 = 11 and 286 % 12
    // = 10, so they come out solid, mitted and heart.
    k.pattern = kPatterns[(i * 7 + round * 3) % kPatternCount];
    // In these casts the divisor equals the number of enumerators and has to follow when one is
    // added. Without round the ears would repeat with the palette, since 20 * 3 is a multiple of
    // 5.
    k.ears = static_cast<Ears>((i * 3 + round) % 5);
    k.eyes = static_cast<Eyes>((i * 5 + round * 3) % 8);
    k.mouth = static_cast<Mouth>((i * 3 + 1 + round) % 5);
    k.tail = static_cast<Tail>((i + round * 2) % 4);
    // The later pot cats get more finery than the tree cats.
    const int hatCycle = number <= 30 ? (i * 3) % 10 : (i * 3) % 8;
    // Up to cat 30 the cycle also yields 8 and 9, which mean no hat, just as 0 does: cat 7 has 18
    // % 10 = 8.
    k.hat = hatCycle < 8 ? static_cast<Hat>(hatCycle) : Hat::None;
    // Keeps crowns for cats above 30: cat 3 draws 6, the crown, and wears a flower instead.
    if (k.hat == Hat::Crown && number <= 30) k.hat = Hat::Flower;
    k.neck = static_cast<Neck>((i * 5 + round) % 4);
    k.whiskers = (i % 3) != 1;
    k.blush = (i % 5) != 3;
    k.headWide = 0.95 + 0.025 * ((i * 7) % 4);
    k.headTall = 0.95 + 0.03 * ((i * 5) % 3);

    const Rgb base = Hex(pal.base);
    const Rgb dark = Hex(pal.dark);
    const Rgb light = Hex(pal.light);
    k.fur = base;
    k.mark = dark;
    k.mark2 = dark;
    k.belly = light;
    switch (k.pattern) {
        case Pattern::Patch:
        case Pattern::Cap:
            k.fur = kWhite;
            k.mark = Mix(base, dark, 0.35);
            break;
        case Pattern::Tuxedo:
            k.fur = Mix(dark, Hex("#3f3a4a"), 0.45);
            k.mark = kWhite;
            k.belly = kWhite;
            break;
        case Pattern::Calico:
            k.fur = kWhite;
            k.mark = Mix(Hex("#f2a25a"), base, 0.3);
            k.mark2 = Mix(Hex("#5b5364"), dark, 0.3);
            break;
        case Pattern::Points:
            // Pale coat, points a deeper tone of the same colour (greyed toward brown they
            // read as dirt).
            k.fur = Mix(light, base, 0.3);
            k.mark = Mix(Mix(dark, base, 0.3), Hex("#6b4a4e"), 0.12);
            break;
        case Pattern::Mitted:
            k.mark = kWhite;
            k.belly = kWhite;
            break;
        case Pattern::Heart:
            k.mark = Mix(dark, base, 0.15);
            break;
        default:
            break;
    }
    // Has to follow the switch, since it reads the final fur. On a white coat, dark still brings
    // the palette's hue into the line.
    k.outline = Mix(Mix(k.fur, dark, 0.6), Hex("#4a3447"), 0.55);
    if (k.pattern == Pattern::Tuxedo) k.outline = Mix(k.fur, Hex("#241f2c"), 0.5);
    k.eye = Hex(kEyeColours[(i * 3 + round) % 8]);
    // Cats 13, 26, 39 and 52 get odd eyes. The offset of 2 among eight colours makes them differ:
    // cat 13 takes entries 4 and 6.
    k.eye2 = (number % 13 == 0) ? Hex(kEyeColours[(i * 3 + round + 2) % 8]) : k.eye;
    k.nose = Hex("#f0899f");
    k.innerEar = Hex("#f9bccb");
    k.accent = Hex(kAccents[(i + round) % 6]);
    return k;
}

}  // namespace ArtGen
