// Functions of a library opened on their first call: the first call opens it and is answered
// by the library; later calls go straight to it; a library that cannot be opened answers
// with failures of each function's own type.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "engine/platform/LazyFunctions.h"
#include "engine/platform/RuntimeLibrary.h"

using namespace Velqua::Engine;

namespace {

enum class Answer { No, Yes };

constexpr uLong CRC_OF_VELQUA = 1901404643u;

// zlib, which the tests have loaded anyway.
namespace Zlib {
int opens = 0;
bool Open();
decltype(&::crc32) crc32 = Lazy::FirstCall<&Open, &crc32>(decltype(&::crc32){});
decltype(&::zlibVersion) version = Lazy::FirstCall<&Open, &version>(decltype(&::zlibVersion){});
bool Open() {
    ++opens;
    RuntimeLibrary lib("libz.so.1", "zlib");
    lib.Resolve("crc32", crc32);
    lib.Resolve("zlibVersion", version);
    return lib.ok();
}
}  // namespace Zlib

// A library that is not there, with functions of every kind of answer.
namespace Missing {
int opens = 0;
using Text = const char* (*)(int);
using Number = int (*)(const char*);
using Ask = Answer (*)();
using Nothing = void (*)(int*);
bool Open();
Text text = Lazy::FirstCall<&Open, &text>(Text{});
Number number = Lazy::FirstCall<&Open, &number>(Number{});
Ask ask = Lazy::FirstCall<&Open, &ask>(Ask{});
Nothing nothing = Lazy::FirstCall<&Open, &nothing>(Nothing{});
std::string told;
bool Open() {
    ++opens;
    return Lazy::Bind(
        "libvelqua-no-such-library.so.0", "the missing library", "Test", "nothing answers",
        [](RuntimeLibrary& lib) { lib.Resolve("text", text); },
        [] {
            text = Lazy::UnavailableOf(text);
            number = Lazy::UnavailableOf(number);
            ask = Lazy::UnavailableOf(ask);
            nothing = Lazy::UnavailableOf(nothing);
        },
        &told);
}
}  // namespace Missing

}  // namespace

TEST(LazyFunctions, TheFirstCallOpensTheLibraryAndIsAnsweredByItLaterCallsGoStraightThere) {
    EXPECT_EQ(Zlib::opens, 0) << "nothing is opened before a call";
    const auto standIn = Zlib::crc32;
    const char* data = "velqua";
    EXPECT_EQ(Zlib::crc32(0, reinterpret_cast<const Bytef*>(data), 6), CRC_OF_VELQUA);
    EXPECT_EQ(Zlib::opens, 1);
    EXPECT_NE(Zlib::crc32, standIn) << "bound to the library's own function";
    EXPECT_EQ(std::strncmp(Zlib::version(), ZLIB_VERSION, 2), 0)
        << "every function was bound by the first call";
    EXPECT_EQ(Zlib::opens, 1);
}

TEST(LazyFunctions, AMissingLibraryAnswersEachFunctionWithAFailureOfItsType) {
    int untouched = 7;
    Missing::nothing(&untouched);
    EXPECT_EQ(Missing::opens, 1);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(Missing::text(3), nullptr);
    EXPECT_EQ(Missing::number("12"), -1);
    EXPECT_EQ(Missing::ask(), Answer::No);
    EXPECT_EQ(Missing::opens, 1) << "the failures are bound once";
    EXPECT_NE(Missing::told.find("libvelqua-no-such-library.so.0"), std::string::npos) << Missing::told;
    EXPECT_NE(Missing::told.find("; nothing answers"), std::string::npos) << Missing::told;
}
