/*
 * Checks how Hash128 reads and writes hex text, computes digests, compares values and builds a
 * digest from pieces. Expected values are mostly written as text, so ToString and Parse carry much
 * of the checking.
 */
#include <gtest/gtest.h>

#include "engine/bundle/Hash128.h"

namespace Velqua::Engine {
namespace {

TEST(Hash128Test, ParsesHexTextAndTheEmptyTextAsZero) {
    // Space around the digits is dropped, space among them is refused. Capitals are read but
    // written back in lower case.
    struct Case {
        std::string text;
        std::optional<std::string> parsed;  // as ToString gives it back
    } cases[] = {
        {"", "00000000000000000000000000000000"},
        {"0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"},
        {"0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef"},
        {"  0123456789abcdef0123456789abcdef\r", "0123456789abcdef0123456789abcdef"},
        {"0123456789abcdef0123456789abcde", std::nullopt},    // 31 digits
        {"0123456789abcdef0123456789abcdef0", std::nullopt},  // 33 digits
        {"0123456789abcdef0123456789abcdeg", std::nullopt},
        {"0123456789abcdef 123456789abcdef", std::nullopt},
    };
    for (auto& c : cases) {
        std::optional<Hash128> h = Hash128::TryParse(c.text);
        // Stops on a mismatch, so the expected text read below is there.
        ASSERT_EQ(h.has_value(), c.parsed.has_value()) << c.text;
        if (h) {
            EXPECT_EQ(h->ToString(), *c.parsed) << c.text;
        }
        // Parse turns refused text into the zero hash, which a caller can't tell from empty text.
        // TryParse keeps the two apart.
        EXPECT_EQ(Hash128::Parse(c.text).ToString(), c.parsed.value_or(std::string(32, '0'))) << c.text;
    }
    EXPECT_TRUE(Hash128::Parse("").IsZero());
}

TEST(Hash128Test, DigestIsMd5AndRoundTripsThroughText) {
    // These two are the well-known MD5 results for the empty text and "abc".
    EXPECT_EQ(Hash128::Of(std::string_view("")).ToString(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hash128::Of(std::string_view("abc")).ToString(), "900150983cd24fb0d6963f7d28e17f72");
    Hash128 h = Hash128::Of(std::string_view("id,value\nstring,int\n"));
    EXPECT_EQ(Hash128::Parse(h.ToString()), h);
    EXPECT_FALSE(h.IsZero());
}

TEST(Hash128Test, ComparesByValue) {
    Hash128 a = Hash128::Parse("00000000000000000000000000000001");
    Hash128 b = Hash128::Parse("00000000000000000000000000000002");
    EXPECT_EQ(a, Hash128::Parse("00000000000000000000000000000001"));
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    // A default Hash128 is zero and sorts before the others here.
    EXPECT_LT(Hash128(), a);
}

TEST(Hash128Test, BuilderMatchesOneShotDigestAndStartsAfreshAfterFinish) {
    Hash128Builder builder;
    builder.Add(std::string_view("ab"));
    // Where the input is split must not matter: "ab" and "c" digest like "abc".
    builder.Add(std::string_view("c"));
    EXPECT_EQ(builder.Finish(), Hash128::Of(std::string_view("abc")));
    // If Finish left the old state behind, the second result would be the digest of "abcabc".
    builder.Add(std::string_view("abc"));
    EXPECT_EQ(builder.Finish(), Hash128::Of(std::string_view("abc")));
}

}  // namespace
}  // namespace Velqua::Engine
