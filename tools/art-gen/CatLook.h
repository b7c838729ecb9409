// What makes one cat different from the others: coat colours, pattern, ears, eyes, mouth and a
// small accessory. Every cat number 1..60 maps to one fixed look, so a cat always looks the same
// in the pot, on the tree and in the books.
#pragma once

#include "Svg.h"

namespace ArtGen {

enum class Pattern { Solid, Tabby, Mackerel, Spots, Patch, Tuxedo, Calico, Points, Mask, Cap, Heart, Mitted };
enum class Ears { Pointy, Round, Tall, Wide, Folded };
enum class Eyes { Round, Happy, Sleepy, Sparkly, Slit, Dots, Wink, Content };
enum class Mouth { Omega, Small, Open, Blep, Oh };
enum class Hat { None, Bow, Flower, Sprout, Star, Clover, Crown, HeartClip };
enum class Neck { None, Collar, Scarf, Bowtie };
enum class Tail { Curl, Long, Fluffy, Bob };

struct CatLook {
    int number = 0;
    Pattern pattern = Pattern::Solid;
    Ears ears = Ears::Pointy;
    Eyes eyes = Eyes::Round;
    Mouth mouth = Mouth::Omega;
    Hat hat = Hat::None;
    Neck neck = Neck::None;
    Tail tail = Tail::Curl;
    bool whiskers = true;
    bool blush = true;
    double headWide = 1;  // head width factor
    double headTall = 1;  // head height factor

    Rgb fur;      // main coat colour
    Rgb mark;     // pattern colour
    Rgb mark2;    // second pattern colour (calico)
    Rgb belly;    // chest, muzzle and inner fur
    Rgb outline;  // gentle outline, a dark tone of the coat
    Rgb eye;      // iris colour
    Rgb eye2;     // second iris colour (odd eyes) — same as eye for most cats
    Rgb nose;
    Rgb innerEar;
    Rgb accent;  // accessory colour
};

constexpr int kCatCount = 60;

// The look of cat NUMBER (1..kCatCount).
CatLook LookOf(int number);

const char* PatternName(Pattern p);

}  // namespace ArtGen
