// UTF-8 decoding and encoding for text layout: malformed bytes become U+FFFD instead of
// stopping the text, so a corrupt string still shows what it can.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Velqua::Engine::Utf8 {

std::u32string Decode(std::string_view s);
void Append(std::string& out, char32_t c);
std::string Encode(std::u32string_view s);
// Hangul, CJK ideographs, kana and full-width forms: drawn about one em wide.
bool IsWide(char32_t c);
// Characters after which a line may break even without a space (CJK ideographs, kana).
bool BreaksAnywhere(char32_t c);

}  // namespace Velqua::Engine::Utf8
