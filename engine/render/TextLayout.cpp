#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/util/Utf8.h"

namespace Velqua::Engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColorValue(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        unsigned value = 0;
        for (char c : hex) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
        }
        return Color::Hex(value, hex.size() == 8);
    }
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static constexpr Named kNames[] = {{"black", 0x000000},  {"white", 0xFFFFFF},   {"red", 0xFF0000},
                                       {"green", 0x008000},  {"blue", 0x0000FF},    {"yellow", 0xFFFF00},
                                       {"orange", 0xFFA500}, {"grey", 0x808080},    {"gray", 0x808080},
                                       {"cyan", 0x00FFFF},   {"magenta", 0xFF00FF}, {"brown", 0xA52A2A}};
    for (const auto& n : kNames)
        if (v == n.name) return Color::Hex(n.rgb);
    return std::nullopt;
}

struct StyledChar {
    char32_t c;
    Color color;
};

std::vector<StyledChar> Flatten(const std::vector<TextSpan>& spans) {
    std::vector<StyledChar> out;
    for (const auto& s : spans)
        for (char32_t c : s.text) out.push_back({c, s.color});
    return out;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Width of a piece of a line: colour runs are measured separately, as they are drawn.
float MeasureChars(const StyledChar* begin, const StyledChar* end, const TextSettings& s, int size,
                   TextMeasurer& m) {
    float w = 0;
    const StyledChar* runStart = begin;
    for (const StyledChar* p = begin; p <= end; ++p) {
        if (p == end || !(p->color == runStart->color)) {
            if (p > runStart) {
                std::u32string piece;
                for (const StyledChar* q = runStart; q < p; ++q) piece.push_back(q->c);
                w += m.MeasureWidth(s.font, size, Utf8::Encode(piece));
            }
            runStart = p;
        }
    }
    return w;
}

struct RawLine {
    size_t begin = 0, end = 0;  // chars [begin, end), trailing spaces excluded
};

// Breaks the characters into lines no wider than maxWidth (when wrapping). With
// tooManyLines, it gives up (returning nothing, gaveUp set) as soon as the text is sure not
// to fit: a word had to be broken, or the lines it is sure to take are more than tooManyLines
// allows.
//
// A line takes the most words whose measured width fits. Measuring is what costs (a text is
// shaped whole each time), so the count is first guessed from the characters' advances and
// then measured on both sides of the guess: a line's width only grows with its words, so
// the count found is the one measuring word after word would find.
template <class TooMany>
std::vector<RawLine> BreakLines(const std::vector<StyledChar>& chars, const TextSettings& s, int size,
                                TextMeasurer& m, bool wrap, float maxWidth, bool& brokeWord,
                                const TooMany* tooManyLines, bool& gaveUp) {
    std::vector<RawLine> lines;
    // Paragraphs after the current one: each takes at least a line.
    size_t parasAfter = 0;
    if (tooManyLines) {
        for (const StyledChar& c : chars) parasAfter += c.c == '\n';
        if ((*tooManyLines)(parasAfter + 1)) {
            gaveUp = true;
            return {};
        }
    }
    const StyledChar* base = chars.data();
    auto width = [&](size_t b, size_t e) { return MeasureChars(base + b, base + e, s, size, m); };
    auto fitsWidth = [&](size_t b, size_t e) { return width(b, e) <= maxWidth + 0.01f; };
    auto trimEnd = [&](size_t b, size_t e) {
        while (e > b && IsSpace(chars[e - 1].c)) --e;
        return e;
    };
    // The advances summed up to each character, when the measurer has them; asked for when
    // a line first has more than one word to choose from.
    std::vector<float> advanceBefore;
    bool advancesAsked = false;
    auto haveAdvances = [&] {
        if (!advancesAsked) {
            advancesAsked = true;
            std::u32string text;
            text.reserve(chars.size());
            for (const StyledChar& c : chars) text.push_back(c.c);
            std::vector<float> advances;
            if (m.GuessAdvances(s.font, size, text, advances) && advances.size() == chars.size()) {
                advanceBefore.assign(chars.size() + 1, 0);
                for (size_t k = 0; k < chars.size(); ++k)
                    advanceBefore[k + 1] = advanceBefore[k] + advances[k];
            }
        }
        return !advanceBefore.empty();
    };
    struct Word {
        size_t end = 0;       // of the word
        size_t spaceEnd = 0;  // of the spaces after it
    };
    std::vector<Word> words;  // of the line being filled, in order
    size_t i = 0, n = chars.size();
    size_t lineStart = 0;
    while (true) {
        // One paragraph: up to the next forced break.
        size_t paraEnd = i;
        while (paraEnd < n && chars[paraEnd].c != '\n') ++paraEnd;
        lineStart = i;
        size_t linesBefore = lines.size();
        // The unbreakable word at from and the spaces after it (no word: from is at spaces).
        auto wordAt = [&](size_t from) {
            Word w{from, from};
            if (Utf8::BreaksAnywhere(chars[from].c)) {
                w.end = from + 1;
            } else {
                while (w.end < paraEnd && !IsSpace(chars[w.end].c) && !Utf8::BreaksAnywhere(chars[w.end].c))
                    ++w.end;
            }
            w.spaceEnd = w.end;
            while (w.spaceEnd < paraEnd && IsSpace(chars[w.spaceEnd].c)) ++w.spaceEnd;
            return w;
        };
        if (!wrap) {
            lines.push_back({lineStart, trimEnd(lineStart, paraEnd)});
        } else {
            size_t pos = lineStart;  // the line's first word; spaces before it stay in its measure
            auto skipSpaces = [&] {
                if (pos < paraEnd) {
                    const Word w = wordAt(pos);
                    if (w.end == pos) pos = w.spaceEnd;
                }
            };
            skipSpaces();
            while (pos < paraEnd) {
                words.clear();
                // Whether the line's word k is there (found when first asked for).
                auto has = [&](size_t k) {
                    while (words.size() <= k) {
                        const size_t from = words.empty() ? pos : words.back().spaceEnd;
                        if (from >= paraEnd) return false;
                        words.push_back(wordAt(from));
                    }
                    return true;
                };
                auto fits = [&](size_t count) { return fitsWidth(lineStart, words[count - 1].end); };
                size_t count = 1;
                if (has(1) && haveAdvances()) {  // has(1) finds the first word too
                    auto guessFits = [&](size_t c) {
                        return advanceBefore[words[c - 1].end] - advanceBefore[lineStart] <= maxWidth;
                    };
                    while (has(count) && guessFits(count + 1)) ++count;
                }
                if (fits(count)) {
                    while (has(count) && fits(count + 1)) ++count;
                } else {
                    do --count;
                    while (count > 0 && !fits(count));
                }
                if (count > 0) {
                    const Word last = words[count - 1];
                    if (last.spaceEnd >= paraEnd) {
                        pos = paraEnd;  // the paragraph's last line, taken below
                        break;
                    }
                    // The next word goes to a new line.
                    lines.push_back({lineStart, last.end});
                    pos = lineStart = last.spaceEnd;
                    if (tooManyLines && (*tooManyLines)(lines.size() + 1 + parasAfter)) {
                        gaveUp = true;
                        return {};
                    }
                    continue;
                }
                // The word alone is too wide: break it between characters.
                brokeWord = true;
                if (tooManyLines) {
                    gaveUp = true;
                    return {};
                }
                const size_t wordEnd = words[0].end;
                size_t cut = pos + 1;
                while (cut < wordEnd && fitsWidth(lineStart, cut + 1)) ++cut;
                lines.push_back({lineStart, cut});
                pos = lineStart = cut;
                skipSpaces();
            }
            size_t last = trimEnd(lineStart, paraEnd);
            // An empty paragraph still takes a line; a word broken to its very end leaves none.
            if (last > lineStart || lines.size() == linesBefore) lines.push_back({lineStart, last});
        }
        if (paraEnd >= n) break;
        i = paraEnd + 1;
        if (tooManyLines) {
            --parasAfter;
            if ((*tooManyLines)(lines.size() + 1 + parasAfter)) {
                gaveUp = true;
                return {};
            }
        }
    }
    return lines;
}

// With probe, a layout sure not to fit the box comes back with fits false and nothing else
// (lines, width, height and truncated unset); one that fits is laid out in full.
TextLayout LayoutAt(const std::vector<StyledChar>& chars, const TextSettings& s, int size, TextMeasurer& m,
                    bool probe = false) {
    TextLayout out;
    out.fontSize = size;
    out.metrics = m.Metrics(s.font, size);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    bool brokeWord = false;

    float step = out.metrics.lineHeight * s.lineSpacing;
    float lh = out.metrics.lineHeight;
    // Whether count lines are too tall for the box, as the fit below decides it; the height
    // of lines only grows with their number when the step is finite and not negative.
    auto tooManyLines = [&](size_t count) {
        float allHeight = (count - 1) * step + lh;
        return !(allHeight <= s.boxSize.y + 0.01f);
    };
    const bool canGiveUp = probe && std::isfinite(step) && step >= 0 && std::isfinite(lh);
    bool gaveUp = false;
    auto raw = BreakLines(chars, s, size, m, wrap, s.boxSize.x, brokeWord,
                          canGiveUp ? &tooManyLines : nullptr, gaveUp);
    if (gaveUp) {
        out.fits = false;
        return out;
    }
    size_t visible = raw.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        visible = 0;
        while (visible < raw.size() && visible * step + lh <= s.boxSize.y + 0.01f) ++visible;
    }
    out.truncated = visible < raw.size();
    for (size_t li = 0; li < visible; ++li) {
        TextLayout::Line line;
        line.top = li * step;
        const RawLine& r = raw[li];
        float x = 0;
        size_t runStart = r.begin;
        for (size_t p = r.begin; p <= r.end; ++p) {
            if (p == r.end || !(chars[p].color == chars[runStart].color)) {
                if (p > runStart) {
                    std::u32string piece;
                    for (size_t q = runStart; q < p; ++q) piece.push_back(chars[q].c);
                    TextLayout::Run run;
                    run.utf8 = Utf8::Encode(piece);
                    run.color = chars[runStart].color;
                    run.x = x;
                    run.width = m.MeasureWidth(s.font, size, run.utf8);
                    x += run.width;
                    line.runs.push_back(std::move(run));
                }
                runStart = p;
            }
        }
        line.width = x;
        out.width = std::max(out.width, x);
        out.lines.push_back(std::move(line));
    }
    out.height = visible == 0 ? 0 : (visible - 1) * step + lh;
    float allHeight = raw.empty() ? 0 : (raw.size() - 1) * step + lh;
    out.fits = !out.truncated && !brokeWord && allHeight <= s.boxSize.y + 0.01f &&
               (out.width <= s.boxSize.x + 0.01f);

    // Alignment inside the box.
    int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float dy = (s.boxSize.y - out.height) * (row * 0.5f);
    for (auto& line : out.lines) {
        float dx = (s.boxSize.x - line.width) * (col * 0.5f);
        line.top += dy;
        for (auto& run : line.runs) run.x += dx;
    }
    return out;
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view text, Color base, bool richText) {
    std::u32string all = Utf8::Decode(text);
    std::vector<TextSpan> spans;
    std::vector<Color> stack{base};
    auto emit = [&](char32_t c) {
        Color col = stack.back();
        if (spans.empty() || !(spans.back().color == col)) spans.push_back({{}, col});
        spans.back().text.push_back(c);
    };
    size_t i = 0;
    while (i < all.size()) {
        if (richText && all[i] == '<') {
            size_t close = all.find('>', i);
            if (close != std::u32string::npos) {
                std::string tag = Utf8::Encode(all.substr(i + 1, close - i - 1));
                std::string lower = tag;
                for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (lower.rfind("color=", 0) == 0) {
                    if (auto c = ParseColorValue(tag.substr(6))) {
                        // The label's alpha still applies, so fades take the spans along.
                        stack.push_back({c->r, c->g, c->b, c->a * base.a});
                        i = close + 1;
                        continue;
                    }
                } else if (lower == "/color" && stack.size() > 1) {
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        emit(all[i]);
        ++i;
    }
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const auto& s : ParseRichText(text, Color::White())) out += Utf8::Encode(s.text);
    return out;
}

namespace {

// Widths as the characters' advances add up and line heights scaled from one size: what a
// layout would roughly be, with no text shaped and no glyph loaded.
class GuessingMeasurer final : public TextMeasurer {
public:
    GuessingMeasurer(TextMeasurer& m, int size, const FontMetrics& metrics)
        : _m(m), _size(size), _metrics(metrics) {}
    float MeasureWidth(const Font& font, int size, std::string_view utf8) override {
        std::vector<float> advances;
        const std::u32string text = Utf8::Decode(utf8);
        if (!_m.GuessAdvances(font, size, text, advances)) return _m.MeasureWidth(font, size, utf8);
        float w = 0;
        for (float a : advances) w += a;
        return w;
    }
    FontMetrics Metrics(const Font&, int size) override {
        const float k = static_cast<float>(size) / static_cast<float>(_size);
        return {_metrics.ascent * k, _metrics.descent * k, _metrics.lineHeight * k};
    }
    bool GuessAdvances(const Font& font, int size, std::u32string_view text,
                       std::vector<float>& out) override {
        return _m.GuessAdvances(font, size, text, out);
    }

private:
    TextMeasurer& _m;
    int _size;
    FontMetrics _metrics;
};

}  // namespace

TextLayout TextLayout::Build(std::string_view text, const TextSettings& s, TextMeasurer& m) {
    auto chars = Flatten(ParseRichText(text, s.color, s.richText));
    if (!s.bestFit) return LayoutAt(chars, s, std::max(1, s.fontSize), m);
    int lo = std::max(1, std::min(s.bestFitMinSize, s.bestFitMaxSize));
    int hi = std::max(lo, s.bestFitMaxSize);
    // The largest size that fits; the smallest one when none does.
    TextLayout best = LayoutAt(chars, s, lo, m);
    if (!best.fits) return best;
    auto fitsAt = [&](int size) {
        TextLayout t = LayoutAt(chars, s, size, m, /*probe=*/true);
        if (!t.fits) return false;
        best = std::move(t);
        return true;
    };
    // Each size tried costs its glyphs loaded and its lines shaped: the size is first guessed
    // from the characters' advances, then tried with its neighbour. A text fits at every size
    // below one it fits at, so the size found is the one a search of all sizes finds.
    // A label of one word (a counter ticking) measures its few glyphs quicker than it
    // guesses.
    std::vector<float> advances;
    std::u32string all;
    bool words = false;
    for (const StyledChar& c : chars) {
        all.push_back(c.c);
        words = words || IsSpace(c.c);
    }
    if (lo < hi && words && m.GuessAdvances(s.font, lo, all, advances)) {
        GuessingMeasurer rough(m, lo, best.metrics);
        int glo = lo, ghi = hi;
        while (glo < ghi) {
            const int mid = (glo + ghi + 1) / 2;
            if (LayoutAt(chars, s, mid, rough, /*probe=*/true).fits)
                glo = mid;
            else
                ghi = mid - 1;
        }
        const int guess = std::max(glo, lo + 1);
        if (fitsAt(guess)) {
            lo = guess;
            if (lo < hi && !fitsAt(lo + 1)) return best;
            if (lo < hi) ++lo;
        } else {
            hi = guess - 1;
            if (hi > lo && fitsAt(hi)) return best;
            if (hi > lo) --hi;
        }
    }
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fitsAt(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return best;
}

std::string TextLayout::VisibleText() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\n";
        for (const auto& r : lines[i].runs) out += r.utf8;
    }
    return out;
}

}  // namespace Velqua::Engine
