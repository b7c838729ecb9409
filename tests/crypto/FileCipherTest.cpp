/*
 * Checks the file cipher against fixed keys, its own round trip and the openssl program, then
 * against wrong pass phrases, damaged files and paths that cannot be written. A cipher built from
 * an unusable phrase still exists but refuses each operation. Failures come back as an empty
 * result or false, with a reason in the error string where one is passed. The raw read and write
 * helpers bypass the cipher, so the tests can see or plant the exact stored bytes in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/crypto/FileCipher.h"
#include "tests/support/TempDir.h"

namespace Velqua::Engine {
namespace {

using Velqua::Test::TempDir;

using Bytes = std::vector<uint8_t>;

// Writes two lower-case digits per byte, high half first, so 0x0C becomes 0c and leading zeros are
// kept. RunOpenSsl relies on that: 16 key bytes must give 32 digits.
std::string Hex(std::span<const uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

Bytes ToBytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes ReadRaw(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteRaw(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Runs the openssl command line over files of a test folder (paths without spaces).
int RunOpenSsl(bool decrypt, const FileCipher& cipher, const std::filesystem::path& in,
               const std::filesystem::path& out) {
    std::string key = Hex(cipher.Key());
    // With -K the key is given raw, so openssl derives nothing from a password and writes no salt
    // header; its output can then be compared byte for byte with ours. Messages are dropped, and
    // the exit status, 0 on success, is what the tests check.
    std::string command = std::string("openssl enc ") + (decrypt ? "-d " : "") + "-aes-128-cbc -K " + key +
                          " -iv " + key + " -in " + in.string() + " -out " + out.string() + " 2>/dev/null";
    return std::system(command.c_str());
}

// The key is the UTF-16LE encoding of the pass phrase, and it is also the IV.
TEST(FileCipherTest, KeyIsUtf16LeOfThePassPhrase) {
    // Eight characters of two bytes each fill the 16-byte AES-128 key. T is 0x54 and is stored low
    // byte first as 5400. The Korean phrase is 24 bytes in UTF-8 but still eight UTF-16 units, the
    // first being U+AC00, stored as 00ac.
    struct Case {
        std::string passPhrase;
        std::string keyHex;
    } cases[] = {
        {"Tpwz83#%", "5400700077007a003800330023002500"},
        {"abcdefgh", "61006200630064006500660067006800"},
        {"\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4\xeb\x9d\xbc\xeb\xa7\x88\xeb\xb0\x94\xec\x82\xac\xec\x95\x84",
         "00ac98b0e4b27cb7c8b914bcacc044c5"},  // 가나다라마바사아
    };
    for (auto& c : cases) {
        FileCipher cipher(c.passPhrase);
        ASSERT_TRUE(cipher.IsUsable()) << c.passPhrase;
        EXPECT_EQ(Hex(cipher.Key()), c.keyHex) << c.passPhrase;
    }
}

TEST(FileCipherTest, DefaultPassPhraseComesFromTheBuildSetting) {
    EXPECT_EQ(FileCipher::DefaultPassPhrase(), VELQUA_CONTENT_PASSPHRASE);
    // Stored files of earlier builds were written with this key; the default must keep it.
    EXPECT_EQ(Hex(FileCipher().Key()), Hex(FileCipher("Tpwz83#%").Key()));
}

TEST(FileCipherTest, RoundTripsEverySizeAroundTheBlockBoundary) {
    FileCipher cipher;
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        Bytes plain(size);
        for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
        Bytes encrypted = cipher.Encrypt(plain);
        // 15 bytes give 16, but 16 give 32, since a full block of padding is added; no bytes at
        // all give 16.
        EXPECT_EQ(encrypted.size(), (size / 16 + 1) * 16) << size;  // PKCS#7 always pads
        std::optional<Bytes> decrypted = cipher.Decrypt(encrypted);
        ASSERT_TRUE(decrypted) << size;
        EXPECT_EQ(*decrypted, plain) << size;
    }
}

TEST(FileCipherTest, FilesMatchTheOpenSslCommandLineBothWays) {
    TempDir dir;
    FileCipher cipher;
    Bytes plain = ToBytes("id,value\nstring,int\n잔디,60\n" + std::string(100, 'x'));

    // Ours -> openssl.
    ASSERT_TRUE(cipher.EncryptFile(plain, dir.path() / "ours.enc"));
    ASSERT_EQ(RunOpenSsl(true, cipher, dir.path() / "ours.enc", dir.path() / "ours.dec"), 0);
    EXPECT_EQ(ReadRaw(dir.path() / "ours.dec"), plain);

    // openssl -> ours.
    WriteRaw(dir.path() / "plain", plain);
    ASSERT_EQ(RunOpenSsl(false, cipher, dir.path() / "plain", dir.path() / "theirs.enc"), 0);
    // Key, IV and text are the same on both sides, so the two files must be identical: 130 bytes
    // of text become 144 in each.
    EXPECT_EQ(ReadRaw(dir.path() / "theirs.enc"), ReadRaw(dir.path() / "ours.enc"));
    std::string error;
    std::optional<Bytes> decrypted = cipher.DecryptFile(dir.path() / "theirs.enc", &error);
    ASSERT_TRUE(decrypted) << error;
    EXPECT_EQ(*decrypted, plain);
}

TEST(FileCipherTest, WrongPassPhraseGivesNothingAndAnErrorText) {
    TempDir dir;
    Bytes plain = ToBytes("grassSpawnSec,60\ngrowStep1,30\n");
    ASSERT_TRUE(FileCipher("Tpwz83#%").EncryptFile(plain, dir.path() / "f"));

    LogCapture log;
    std::string error;
    // This phrase also has eight characters, so the cipher is usable and the failure has to come
    // from the decryption itself.
    EXPECT_FALSE(FileCipher("Qwerty12").DecryptFile(dir.path() / "f", &error));
    EXPECT_NE(error.find("wrong pass phrase"), std::string::npos) << error;
    EXPECT_EQ(FileCipher::DecryptFailureLogLine(dir.path() / "f", error),
              "json에셋번들 복호화 진행중에 에러가 발생했습니다. strInputFile : " +
                  (dir.path() / "f").string() + ", exception :  " + error);
}

TEST(FileCipherTest, DamagedOrMissingFilesGiveNothingWithAReason) {
    TempDir dir;
    FileCipher cipher;
    // The text is 33 bytes and encrypts to 48. Cutting one byte leaves 47, which is no whole
    // number of blocks. Cutting the last block leaves 32, which is, but the decrypted text then
    // ends in k, 0x6b, and that is no valid padding length. Changing the last byte garbles the
    // whole final block, padding included.
    Bytes good = cipher.Encrypt(ToBytes("some table text that spans blocks"));
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes lastBlockCut(good.begin(), good.end() - 16);
    Bytes flipped = good;
    flipped.back() ^= 0x5A;
    struct Case {
        const char* name;
        std::optional<Bytes> content;  // none: no file at all
    } cases[] = {
        {"missing", std::nullopt},   {"empty", Bytes{}},
        {"truncated", truncated},    {"lastBlockCut", lastBlockCut},
        {"paddingFlipped", flipped}, {"plainText", ToBytes("plain, not encrypted")},
    };
    for (auto& c : cases) {
        std::filesystem::path p = dir.path() / c.name;
        if (c.content) WriteRaw(p, *c.content);
        std::string error;
        EXPECT_FALSE(cipher.DecryptFile(p, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(FileCipherTest, UnusablePassPhraseFailsEveryOperationWithoutLoggingIt) {
    TempDir dir;
    // Eight characters are needed, so five and nine are refused. The last phrase is eight bytes
    // long, but none of them can occur in UTF-8, so counting bytes would not be enough.
    for (std::string passPhrase : {"", "short", "ninechars", "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8"}) {
        LogCapture log;
        FileCipher cipher(passPhrase);
        EXPECT_FALSE(cipher.IsUsable()) << passPhrase;
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << passPhrase;
        if (!passPhrase.empty()) {
            EXPECT_FALSE(log.Contains(passPhrase)) << "the pass phrase must not be logged";
        }
        EXPECT_TRUE(cipher.Encrypt(ToBytes("x")).empty());
        EXPECT_FALSE(cipher.Decrypt(FileCipher().Encrypt(ToBytes("x"))));
        std::string error;
        EXPECT_FALSE(cipher.EncryptFile(ToBytes("x"), dir.path() / "never", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "never"));
    }
}

TEST(FileCipherTest, EncryptFileReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    FileCipher cipher;
    std::filesystem::path target = dir.path() / "table";
    // Writing over the start of the old file would leave its size at 5000; the 16 bytes expected
    // below are one padded block.
    WriteRaw(target, Bytes(5000, 0xAB));  // an older, longer file
    Bytes plain = ToBytes("short");
    ASSERT_TRUE(cipher.EncryptFile(plain, target));
    EXPECT_EQ(std::filesystem::file_size(target), 16u);
    EXPECT_EQ(cipher.DecryptFile(target), plain);
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

TEST(FileCipherTest, EncryptFileThatCannotWriteFailsWithAReasonAndKeepsNothing) {
    TempDir dir;
    WriteRaw(dir.path() / "file", ToBytes("a file where a folder should be"));
    std::string error;
    // A path below a regular file cannot be written whatever the user's permissions are, even for
    // root.
    EXPECT_FALSE(FileCipher().EncryptFile(ToBytes("x"), dir.path() / "file" / "table", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadRaw(dir.path() / "file"), ToBytes("a file where a folder should be"));
}

}  // namespace
}  // namespace Velqua::Engine
