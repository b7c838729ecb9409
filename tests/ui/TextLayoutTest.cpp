#include <gtest/gtest.h>

#include <set>

#include "engine/render/TextLayout.h"
#include "engine/util/Utf8.h"

using namespace Velqua::Engine;

namespace {

// Every character is half the size wide; lines are exactly the size tall.
class FixedMeasurer : public TextMeasurer {
public:
    // Counts decoded characters, not bytes, so a Korean syllable of three bytes is as wide as a
    // Latin letter: at size 20, "고양이 정원" is 6 characters and 60 px.
    float MeasureWidth(const Font&, int size, std::string_view utf8) override {
        return static_cast<float>(Utf8::Decode(utf8).size()) * size * 0.5f;
    }
    FontMetrics Metrics(const Font&, int size) override {
        return {size * 0.8f, size * 0.2f, static_cast<float>(size)};
    }
};

// At the default size of 20 a character is 10 px wide under FixedMeasurer, which the pixel numbers
// in the cases below rely on.
TextSettings Box(float w, float h, int size = 20) {
    TextSettings s;
    s.fontSize = size;
    s.boxSize = {w, h};
    s.color = Color::White();
    return s;
}

struct SpanCase {
    const char* markup;
    std::vector<std::pair<std::string, unsigned>> spans;  // text, RGB
};

class RichTextSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(RichTextSpans, SplitAsMarkedUp) {
    const SpanCase& c = GetParam();
    // White is the label's own colour here, so text outside any valid tag is expected as 0xffffff.
    auto spans = ParseRichText(c.markup, Color::Hex(0xffffff));
    // Stops at a wrong count, because the loop indexes both lists by the same i.
    ASSERT_EQ(spans.size(), c.spans.size()) << c.markup;
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(Utf8::Encode(spans[i].text), c.spans[i].first) << c.markup;
        EXPECT_EQ(spans[i].color, Color::Hex(c.spans[i].second)) << c.markup << " span " << i;
    }
}

// A closing tag returns to the enclosing colour, not to the label's: in the nested case z is red
// again after the green y. A colour left open runs to the end of the text. What is not a valid
// colour tag stays as visible text: a stray close, a five-digit colour together with its close,
// and other tags such as b.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextSpans,
    ::testing::Values(
        SpanCase{"plain", {{"plain", 0xffffff}}},
        SpanCase{"a <color=#ff0000>red</color> b", {{"a ", 0xffffff}, {"red", 0xff0000}, {" b", 0xffffff}}},
        SpanCase{"<color=#FF0000>x<color=#00ff00>y</color>z</color>",
                 {{"x", 0xff0000}, {"y", 0x00ff00}, {"z", 0xff0000}}},
        SpanCase{"<color=#0000ff>open to the end", {{"open to the end", 0x0000ff}}},
        SpanCase{"<color=red>named</color>", {{"named", 0xff0000}}},
        SpanCase{"stray </color> stays", {{"stray </color> stays", 0xffffff}}},
        SpanCase{"<color=#12345>bad</color>", {{"<color=#12345>bad</color>", 0xffffff}}},
        SpanCase{"<b>bold</b>", {{"<b>bold</b>", 0xffffff}}},
        SpanCase{"고양이 <color=#ff0000>정원</color>", {{"고양이 ", 0xffffff}, {"정원", 0xff0000}}}));

TEST(RichText, EightDigitColourCarriesAlphaTimesTheLabelsAlpha) {
    auto spans = ParseRichText("<color=#ff000080>x</color>", Color{1, 1, 1, 0.5f});
    ASSERT_EQ(spans.size(), 1u);
    // The tag's alpha 0x80 is 128 of 255, and the label's 0.5 halves it to about 0.25.
    EXPECT_NEAR(spans[0].color.a, 0.5f * 128 / 255.f, 1e-3);
    EXPECT_EQ(StripRichText("a<color=#00ff00>b</color>c"), "abc");
}

// Expected lines hold visible text only: no tags, and no space where a line was broken.
struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksWhereAReaderExpects) {
    FixedMeasurer m;
    const WrapCase& c = GetParam();
    // The height of 1000 has room for fifty lines, so only the width decides the outcome.
    auto layout = TextLayout::Build(c.text, Box(c.width, 1000), m);  // size 20: 10 px a character
    std::vector<std::string> got;
    for (auto& line : layout.lines) {
        std::string s;
        // Joins the runs, so a line compares as one string however its colours divide it.
        for (auto& r : line.runs) s += r.utf8;
        got.push_back(s);
    }
    EXPECT_EQ(got, c.lines) << c.text;
}

// "one two" is 7 characters, 70 px: it still fits a width of exactly 70 and breaks at 69. A word
// wider than the box is cut between characters: at 45 px four letters fit and a fifth would need
// 50. Japanese breaks without spaces, two characters to 25 px. An empty paragraph keeps its own
// empty line. Tags take no width, so "red words" counts as 90 px against 60.
INSTANTIATE_TEST_SUITE_P(Lines, Wrapping,
                         ::testing::Values(WrapCase{"one two three", 1000, {"one two three"}},
                                           WrapCase{"one two three", 75, {"one two", "three"}},
                                           WrapCase{"one two three", 70, {"one two", "three"}},
                                           WrapCase{"one two three", 69, {"one", "two", "three"}},
                                           WrapCase{"abcdefghij", 45, {"abcd", "efgh", "ij"}},
                                           WrapCase{"first\nsecond", 1000, {"first", "second"}},
                                           WrapCase{"a\n\nb", 1000, {"a", "", "b"}},
                                           WrapCase{"고양이 정원 가꾸기", 90, {"고양이 정원", "가꾸기"}},
                                           WrapCase{"猫の庭園", 25, {"猫の", "庭園"}},
                                           WrapCase{
                                               "<color=#ff0000>red</color> words", 60, {"red", "words"}}));

// Widths that do not add up, as shaped text's do not: characters of their own widths, pairs
// pulled together or pushed apart, a last glyph reaching past its advance. The guesses it
// gives for where lines break are scaled by guessScale (1: its plain advances), or none.
class KerningMeasurer : public TextMeasurer {
public:
    float guessScale = 1;
    bool guesses = true;
    // Counts MeasureWidth calls over the measurer's whole life; guesses are not counted, so it
    // shows what guessing saves.
    int measured = 0;
    // Sizes passed to MeasureWidth, each kept once; it shows how many sizes a best fit really
    // tried.
    std::set<int> sizesMeasured;
    // The plain width of one character, blind to its neighbours. Both the measuring and the
    // guessing start from it, so they differ just by the pair and end adjustments and by
    // guessScale.
    static float Advance(char32_t c, int size) {
        const float em = static_cast<float>(size);
        if (c == 'i' || c == 'l' || c == '.') return em * 0.3f;
        if (c == 'm' || c == 'w' || c == 'M') return em * 0.9f;
        if (c == ' ') return em * 0.25f;
        return Utf8::IsWide(c) ? em : em * 0.55f;
    }
    // The width of a whole string is not the sum of its parts. At size 20, "T" and "o" are 11 px
    // each, but "To" is 11 + 11 - 2 = 20 px.
    float MeasureWidth(const Font&, int size, std::string_view utf8) override {
        ++measured;
        sizesMeasured.insert(size);
        const std::u32string t = Utf8::Decode(utf8);
        float w = 0;
        for (size_t k = 0; k < t.size(); ++k) {
            w += Advance(t[k], size);
            if (k + 1 < t.size() && ((t[k] == 'T' && t[k + 1] == 'o') || (t[k] == 'A' && t[k + 1] == 'V')))
                w -= size * 0.1f;
            if (k + 1 < t.size() && t[k] == 'r' && t[k + 1] == ' ') w += size * 0.05f;
        }
        // Applies only to the last character, so the same letter adds less once more text follows:
        // at size 20, "of" is 11 + 11 + 1.6 = 23.6 px, while the f within "of a" gives no extra.
        if (!t.empty() && (t.back() == 'f' || t.back() == 'y')) w += size * 0.08f;
        return w;
    }
    FontMetrics Metrics(const Font&, int size) override {
        return {size * 0.8f, size * 0.2f, static_cast<float>(size)};
    }
    // Gives one advance per character, in order. Returning false means there are no guesses, and
    // out is then left as it was.
    bool GuessAdvances(const Font&, int size, std::u32string_view text, std::vector<float>& out) override {
        if (!guesses) return false;
        out.clear();
        for (char32_t c : text) out.push_back(Advance(c, size) * guessScale);
        return true;
    }
};

// Writes each run's text with its x, so two layouts compare equal only if their runs are split
// alike and start at the same place, not merely if the words match.
std::vector<std::string> LinesOf(const TextLayout& t) {
    std::vector<std::string> out;
    for (const auto& line : t.lines) {
        std::string s;
        for (const auto& r : line.runs) s += r.utf8 + "|" + std::to_string(r.x) + "|";
        out.push_back(s);
    }
    return out;
}

// However far the guesses are off, lines break where measuring word after word breaks them;
// good guesses measure less.
TEST(TextLayoutBox, GuessedBreaksEndWhereMeasuredOnesDo) {
    // Chosen to meet the measurer's uneven spots (To, AV, an r before a space, a final y), and
    // also leading spaces, empty paragraphs, colour changes, wide characters, words longer than a
    // narrow box, and no text at all.
    const char* kTexts[] = {
        "To grow your cat faster, water the pot every day. Yours to keep.",
        "  leading spaces, then AVery long words: supercalifragilisticexpialidocious again",
        "first paragraph wraps here\n\nthird one after an empty one\nand a fourth",
        "<color=#ff0000>red words</color> and <color=#00ff00>green</color> ones wrap alike",
        "고양이 정원 가꾸기 매일 물을 주면 더 빨리 자라요",
        "猫の庭園で毎日水をあげると早く育ちます",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm iiii",
        "",
    };
    // Both totals cover the same layouts, one for each text, width and fit mode, so they can be
    // compared directly.
    long guided = 0, unguided = 0;
    for (const char* text : kTexts)
        for (float width : {40.f, 90.f, 150.f, 260.f, 600.f})
            for (bool bestFit : {false, true}) {
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(width) +
                             (bestFit ? ", best fit" : ""));
                TextSettings s = Box(width, 140, 22);
                s.bestFit = bestFit;
                s.bestFitMinSize = 8;
                s.bestFitMaxSize = 48;
                KerningMeasurer plain;
                plain.guesses = false;
                // The reference: with no guesses offered, the breaks come from measured widths
                // alone.
                const TextLayout expected = TextLayout::Build(text, s, plain);
                unguided += plain.measured;
                // A scale below 1 makes text look narrower than it is, so a guessed line takes in
                // too much; above 1 it takes in too little. Both errors have to be corrected.
                for (float scale : {1.f, 0.4f, 0.9f, 1.2f, 3.f}) {
                    SCOPED_TRACE(scale);
                    KerningMeasurer m;
                    m.guessScale = scale;
                    const TextLayout got = TextLayout::Build(text, s, m);
                    // Only the exact advances count towards the saving; a badly scaled guess may
                    // cost extra measuring.
                    if (scale == 1.f) guided += m.measured;
                    EXPECT_EQ(LinesOf(got), LinesOf(expected));
                    EXPECT_EQ(got.fontSize, expected.fontSize);
                    EXPECT_EQ(got.fits, expected.fits);
                    EXPECT_EQ(got.truncated, expected.truncated);
                }
            }
    EXPECT_LT(guided, unguided);
    // A description of fourteen words on three lines: each line measured about twice, and its
    // runs once more.
    KerningMeasurer plain, m;
    plain.guesses = false;
    const TextSettings s = Box(400, 140, 22);
    const char* kText = "Every tap makes your cat grow three centimetres instead of one. Yours to keep.";
    ASSERT_EQ(TextLayout::Build(kText, s, plain).lines.size(), 3u);
    ASSERT_EQ(TextLayout::Build(kText, s, m).lines.size(), 3u);
    // Three lines measured twice and one run on each make 6 + 3 = 9.
    EXPECT_LE(m.measured, 9) << "against " << plain.measured;
    // Fitted to its box, it is laid out at the guessed size and the next one up, not at
    // every size a search of the range tries.
    TextSettings fit = s;
    fit.bestFit = true;
    fit.bestFitMinSize = 10;
    fit.bestFitMaxSize = 40;
    fit.boxSize = {400, 100};
    // The layouts above have already recorded size 22, which would otherwise count as a size tried
    // here.
    m.sizesMeasured.clear();
    plain.sizesMeasured.clear();
    EXPECT_EQ(TextLayout::Build(kText, fit, m).fontSize, TextLayout::Build(kText, fit, plain).fontSize);
    EXPECT_LE(m.sizesMeasured.size(), 3u) << "the smallest, the guess and the next one";
    EXPECT_GT(plain.sizesMeasured.size(), 4u);
}

TEST(TextLayoutBox, AlignmentPlacesLinesInTheBox) {
    FixedMeasurer m;
    TextSettings s = Box(200, 100);
    s.alignment = TextAnchor::MiddleCenter;
    // Centred, the line starts at (200 - 40) / 2 = 80 and its top is at (100 - 20) / 2 = 40. At
    // the lower right these become 200 - 40 = 160 and 100 - 20 = 80.
    auto c = TextLayout::Build("abcd", s, m);  // 40 wide, 20 tall
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_FLOAT_EQ(c.lines[0].runs[0].x, 80);
    EXPECT_FLOAT_EQ(c.lines[0].top, 40);
    s.alignment = TextAnchor::LowerRight;
    auto r = TextLayout::Build("abcd", s, m);
    EXPECT_FLOAT_EQ(r.lines[0].runs[0].x, 160);
    EXPECT_FLOAT_EQ(r.lines[0].top, 80);
}

TEST(TextLayoutBox, LinesBeyondTheBoxAreDroppedUnlessOverflowIsAllowed) {
    FixedMeasurer m;
    TextSettings s = Box(1000, 50);  // two 20 px lines fit, with spacing 1
    // Three lines need 60 px and the box has 50, so the third is dropped, which sets truncated and
    // clears fits.
    auto t = TextLayout::Build("1\n2\n3", s, m);
    EXPECT_EQ(t.lines.size(), 2u);
    EXPECT_TRUE(t.truncated);
    EXPECT_FALSE(t.fits);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::Build("1\n2\n3", s, m).lines.size(), 3u);
    s.verticalOverflow = VerticalWrapMode::Truncate;
    s.lineSpacing = 2;  // baselines 40 apart: the second line ends at 60
    EXPECT_EQ(TextLayout::Build("1\n2", s, m).lines.size(), 1u);
}

TEST(TextLayoutBox, BestFitTakesTheLargestSizeThatFits) {
    FixedMeasurer m;
    TextSettings s = Box(300, 100);
    s.bestFit = true;
    s.bestFitMinSize = 10;
    s.bestFitMaxSize = 80;
    // 30 characters: one line of 300 px needs size 20; two lines of 15 need size 40 and 80 px height.
    auto t = TextLayout::Build(std::string(14, 'a') + " " + std::string(15, 'b'), s, m);
    // At 40 a character is 20 px, so the 15 letters b take exactly 300 px. At 41 they would take
    // 307.5, and the word would be cut onto a third line, too tall for the box.
    EXPECT_EQ(t.fontSize, 40);
    EXPECT_TRUE(t.fits);
    EXPECT_EQ(t.lines.size(), 2u);
    EXPECT_LE(t.width, 300);
    // Short text grows to the largest size whose one line fits the height.
    auto big = TextLayout::Build("ab", s, m);
    // At size 80 the text is 80 px wide and 80 tall, inside 300 x 100, so the upper limit of the
    // range is what stops it.
    EXPECT_EQ(big.fontSize, 80);
    // Nothing fits: the smallest size, truncated.
    s.boxSize = {20, 5};
    auto none = TextLayout::Build("too long to ever fit", s, m);
    // Even at size 10 a line is 10 px tall in a box of 5.
    EXPECT_EQ(none.fontSize, 10);
    EXPECT_FALSE(none.fits);
}

// Best fit tries sizes as a binary search would with a full layout at each: the size it
// settles on and the layout it returns are those, however early it drops a size that
// cannot fit.
struct FitCase {
    const char* text;
    float w, h;
    float lineSpacing;
    HorizontalWrapMode wrap;
    VerticalWrapMode vertical;
};

class BestFitSearch : public ::testing::TestWithParam<FitCase> {};

// With the sizes guessed from advances, however far off, best fit still settles there.
TEST_P(BestFitSearch, SettlesWhereFullLayoutsWould) {
    const FitCase& c = GetParam();
    FixedMeasurer fixed;
    // The last three all offer guesses: exact advances, far too narrow ones and far too wide ones.
    KerningMeasurer unguessed, guessed, under, over;
    unguessed.guesses = false;
    under.guessScale = 0.4f;
    over.guessScale = 3;
    TextMeasurer* measurers[] = {&fixed, &unguessed, &guessed, &under, &over};
    for (TextMeasurer* measurer : measurers) {
        TextMeasurer& m = *measurer;
        SCOPED_TRACE(measurer == &fixed ? "fixed widths" : "kerned widths");
        TextSettings s = Box(c.w, c.h);
        s.lineSpacing = c.lineSpacing;
        s.horizontalOverflow = c.wrap;
        s.verticalOverflow = c.vertical;
        s.bestFitMinSize = 6;
        s.bestFitMaxSize = 64;
        // Lays the text out at one given size; the search below asks it whether that size fits.
        auto at = [&](int size) {
            TextSettings one = s;
            one.fontSize = size;
            return TextLayout::Build(c.text, one, m);
        };
        int lo = s.bestFitMinSize, hi = s.bestFitMaxSize;
        // If even the smallest size does not fit, the search is skipped and lo stays at 6, the
        // size best fit must then report.
        if (at(lo).fits) {
            while (lo < hi) {
                // Rounds up so that the range always shrinks: with lo 6 and hi 7, mid is 7.
                // Rounded down it would be 6, and lo = mid would repeat forever.
                int mid = (lo + hi + 1) / 2;
                if (at(mid).fits)
                    lo = mid;
                else
                    hi = mid - 1;
            }
        }
        s.bestFit = true;
        TextLayout fitted = TextLayout::Build(c.text, s, m);
        TextLayout expected = at(lo);
        EXPECT_EQ(fitted.fontSize, lo) << c.text;
        EXPECT_EQ(fitted.fits, expected.fits);
        EXPECT_EQ(fitted.truncated, expected.truncated);
        EXPECT_FLOAT_EQ(fitted.width, expected.width);
        EXPECT_FLOAT_EQ(fitted.height, expected.height);
        // Stops at a wrong count before the loop indexes both layouts.
        ASSERT_EQ(fitted.lines.size(), expected.lines.size()) << c.text;
        for (size_t i = 0; i < fitted.lines.size(); ++i) {
            EXPECT_FLOAT_EQ(fitted.lines[i].top, expected.lines[i].top);
            ASSERT_EQ(fitted.lines[i].runs.size(), expected.lines[i].runs.size());
            for (size_t r = 0; r < fitted.lines[i].runs.size(); ++r) {
                EXPECT_EQ(fitted.lines[i].runs[r].utf8, expected.lines[i].runs[r].utf8);
                EXPECT_FLOAT_EQ(fitted.lines[i].runs[r].x, expected.lines[i].runs[r].x);
            }
        }
    }
}

constexpr auto kWrap = HorizontalWrapMode::Wrap;
constexpr auto kOverflow = HorizontalWrapMode::Overflow;
constexpr auto kTruncate = VerticalWrapMode::Truncate;
constexpr auto kTall = VerticalWrapMode::Overflow;

// Each case bends the search differently. With fixed widths, four short lines in 120 px allow at
// most size 30, while the 35-letter word fits 240 px at size 13 (227.5) and must be cut from 14
// (245). With zero or negative spacing, more lines do not make the text taller in the usual way.
// The 10 x 3 box is too low even for size 6.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BestFitSearch,
    ::testing::Values(
        FitCase{"one line", 400, 60, 1, kWrap, kTruncate},
        FitCase{"words that wrap onto a few lines in a narrow box", 200, 150, 1, kWrap, kTruncate},
        FitCase{"words that wrap onto a few lines in a narrow box", 200, 150, 1, kWrap, kTall},
        FitCase{"first\nsecond\nthird\nfourth", 300, 120, 1, kWrap, kTruncate},
        FitCase{"first\n\nthird after an empty one", 300, 200, 1.5f, kWrap, kTruncate},
        FitCase{"anunbreakablewordthatnevergetsaline of its own", 240, 300, 1, kWrap, kTruncate},
        FitCase{"<color=#ff0000>red words</color> and plain ones wrap alike", 180, 160, 1, kWrap, kTruncate},
        FitCase{"overlapping lines with a negative spacing", 150, 60, -0.5f, kWrap, kTruncate},
        FitCase{"lines stacked at one baseline", 150, 60, 0, kWrap, kTruncate},
        FitCase{"lines rising above the first let more of them in", 100, 30, -1, kWrap, kTall},
        FitCase{"a single line that is never wrapped\nand a second", 300, 90, 1, kOverflow, kTruncate},
        FitCase{"nothing fits this box at all", 10, 3, 1, kWrap, kTruncate},
        FitCase{"", 100, 40, 1, kWrap, kTruncate}));

TEST(TextLayoutBox, MalformedUtf8StillLaysOut) {
    FixedMeasurer m;
    // The literal is in two pieces because a hex escape takes every hex digit after it: joined,
    // the e of "end" would become part of \xfe.
    auto t = TextLayout::Build(std::string("ok\xff\xfe"
                                           "end"),
                               Box(1000, 100), m);
    ASSERT_EQ(t.lines.size(), 1u);
    // Each bad byte becomes one character of its own and swallows no neighbour: 2 + 2 + 3 = 7.
    EXPECT_EQ(Utf8::Decode(t.VisibleText()).size(), 7u);  // two replacement characters
}

}  // namespace
