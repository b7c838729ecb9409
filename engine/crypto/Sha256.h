// SHA-256 of a byte string, as 64 lower-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace Velqua::Engine {

std::string Sha256Hex(std::string_view bytes);

}  // namespace Velqua::Engine
