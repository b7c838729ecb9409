// The digest the purchase ledger keys its files by: the standard SHA-256 of the bytes, for
// inputs around the 64-byte block and its length field.
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Sha256.h"

namespace {

TEST(Sha256Test, MatchesTheStandardDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Bytes that are not text, a zero among them.
        {std::string("\x00\xff\x80", 3), "f742b965f156c10374bc23aea96e3a8aff8facd6fc079defeaa30219ad86f211"},
    };
    for (const Case& c : cases) {
        std::string got = Velqua::Engine::Sha256Hex(c.input);
        EXPECT_EQ(got, c.digest) << c.input.size() << " bytes";
    }
}

}  // namespace
