// UTF-8 helpers of the codec. Strings of the format are UTF-8; like .NET's decoder,
// invalid sequences become U+FFFD (one per maximal invalid subpart).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Velqua::Engine::Nrbf::Utf8 {

// Decodes one code point at p; returns its length, or 0 when the bytes there are not
// a valid (shortest-form, non-surrogate) sequence. `length` gets the maximal invalid
// subpart's size in that case (at least 1).
size_t Decode(const uint8_t* p, size_t available, uint32_t& codePoint, size_t& invalidLength);
bool IsValid(std::string_view text);
std::string Sanitize(std::string_view text);
void Append(std::string& out, uint32_t codePoint);

}  // namespace Velqua::Engine::Nrbf::Utf8
