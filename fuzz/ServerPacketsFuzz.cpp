// Fuzzes what the server layer reads from outside: an access token (as given, and as the
// payload part of a token), and the answers of the configuration and token requests. Each
// must be refused without crashing when it cannot be read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/crypto/ReceiptSignature.h"
#include "game/server/AccessToken.h"
#include "game/server/NetworkManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        Velqua::Engine::PlatformLog::SetEcho(false);
        return true;
    }();
    (void)once;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    (void)Velqua::AccessToken::DecodePayload(text, reason);
    // The same bytes as a payload, so the JSON reading behind the base64 is reached.
    std::string part = Velqua::Engine::ReceiptSignature::Base64Encode(text);
    (void)Velqua::AccessToken::DecodePayload("h." + part + ".s", reason);
    // A fresh token each run, not a new instance of the game's one: retired instances
    // are kept for the process's life, which libFuzzer's leak check then scans every run.
    Velqua::AccessToken token;
    if (token.SetData(text) && token.IsExpire() && token.exp > token.iat) __builtin_trap();

    Velqua::ConfigRes config;
    (void)Velqua::NetworkManager::TryGetPacketFromString(text, config);
    Velqua::VerifyRes verify;
    (void)Velqua::NetworkManager::TryGetPacketFromString(text, verify);
    Velqua::ConfigReq configReq;
    (void)Velqua::NetworkManager::TryGetPacketFromString(text, configReq);
    Velqua::VerifyReq verifyReq;
    (void)Velqua::NetworkManager::TryGetPacketFromString(text, verifyReq);
    (void)Velqua::NetworkManager::PacketFromPath(text);
    return 0;
}
