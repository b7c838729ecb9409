// Signatures of store purchase data with the build's store key (RSA, SHA-256), written in
// base64 as the store writes them. The sandbox stores sign what they deliver; the game
// checks each delivery against the public half, so a receipt that was altered or made up
// is refused. The key pair is made when the build is configured (or given by
// VELQUA_STORE_KEY_FILE); no key lives in the sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Velqua::Engine::ReceiptSignature {

// Empty when signing fails (it is logged).
std::string Sign(std::string_view data);
// True only when signatureBase64 is a good signature of data under the build's key.
bool Verify(std::string_view data, std::string_view signatureBase64);

std::string Base64Encode(std::string_view bytes);
// None on anything that is not base64 (padding required, no white space).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace Velqua::Engine::ReceiptSignature
