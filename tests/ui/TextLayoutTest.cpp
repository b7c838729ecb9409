#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"
#include "engine/util/Utf8.h"

using namespace Velqua::Engine;

namespace {

// Every character is half the size wide; lines are exactly the size tall.
class FixedMeasurer : public TextMeasurer {
public:
    float MeasureWidth(const Font&, int size, std::string_view utf8) override {
        return static_cast<float>(Utf8::Decode(utf8).size()) * size * 0.5f;
    }
    FontMetrics Metrics(const Font&, int size) override {
        return {size * 0.8f, size * 0.2f, static_cast<float>(size)};
    }
};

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
    auto spans = ParseRichText(c.markup, Color::Hex(0xffffff));
    ASSERT_EQ(spans.size(), c.spans.size()) << c.markup;
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(Utf8::Encode(spans[i].text), c.spans[i].first) << c.markup;
        EXPECT_EQ(spans[i].color, Color::Hex(c.spans[i].second)) << c.markup << " span " << i;
    }
}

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
    EXPECT_NEAR(spans[0].color.a, 0.5f * 128 / 255.f, 1e-3);
    EXPECT_EQ(StripRichText("a<color=#00ff00>b</color>c"), "abc");
}

struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksWhereAReaderExpects) {
    FixedMeasurer m;
    const WrapCase& c = GetParam();
    auto layout = TextLayout::Build(c.text, Box(c.width, 1000), m);  // size 20: 10 px a character
    std::vector<std::string> got;
    for (auto& line : layout.lines) {
        std::string s;
        for (auto& r : line.runs) s += r.utf8;
        got.push_back(s);
    }
    EXPECT_EQ(got, c.lines) << c.text;
}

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

TEST(TextLayoutBox, AlignmentPlacesLinesInTheBox) {
    FixedMeasurer m;
    TextSettings s = Box(200, 100);
    s.alignment = TextAnchor::MiddleCenter;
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
    EXPECT_EQ(t.fontSize, 40);
    EXPECT_TRUE(t.fits);
    EXPECT_EQ(t.lines.size(), 2u);
    EXPECT_LE(t.width, 300);
    // Short text grows to the largest size whose one line fits the height.
    auto big = TextLayout::Build("ab", s, m);
    EXPECT_EQ(big.fontSize, 80);
    // Nothing fits: the smallest size, truncated.
    s.boxSize = {20, 5};
    auto none = TextLayout::Build("too long to ever fit", s, m);
    EXPECT_EQ(none.fontSize, 10);
    EXPECT_FALSE(none.fits);
}

TEST(TextLayoutBox, MalformedUtf8StillLaysOut) {
    FixedMeasurer m;
    auto t = TextLayout::Build(std::string("ok\xff\xfe"
                                           "end"),
                               Box(1000, 100), m);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(Utf8::Decode(t.VisibleText()).size(), 7u);  // two replacement characters
}

}  // namespace
