// The content switches and the limits of content downloads. The switches are fixed for
// the game; tests turn them on to exercise the paths the game keeps ready. The download
// limits and the content-server base address come from the build settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Velqua {

struct AssetBundleManageInfo {
    // The text bundles' manage file is never fetched from the content server; the stored
    // copy is used.
    static inline bool JSON_ASSETBUNDLE_USE_CLOUD = false;
    // Downloadable resource bundles are not used; templates come from the built-in list.
    static inline bool RESOURCE_ASSETBUNDLE_USE = false;

    // Largest single file and largest sum of files one download pass may fetch (bytes).
    static constexpr uint64_t MAX_DOWNLOAD_FILE_BYTES = VELQUA_MAX_DOWNLOAD_FILE_BYTES;
    static constexpr uint64_t MAX_DOWNLOAD_TOTAL_BYTES = VELQUA_MAX_DOWNLOAD_TOTAL_BYTES;
    static uint64_t maxDownloadFileBytes() { return _fileLimit.value_or(MAX_DOWNLOAD_FILE_BYTES); }
    static uint64_t maxDownloadTotalBytes() { return _totalLimit.value_or(MAX_DOWNLOAD_TOTAL_BYTES); }

    // The content server's base address: the build setting, empty when none was set (then
    // nothing is requested and the server counts as unreachable).
    static std::string CdnServerUrl();

    // ---- tests only ----
    static void SetCdnServerUrlForTests(std::optional<std::string> url) { _cdnOverride = std::move(url); }
    static void SetDownloadLimitsForTests(std::optional<uint64_t> file, std::optional<uint64_t> total) {
        _fileLimit = file;
        _totalLimit = total;
    }
    // Shorter windows than the requests' defaults (a low speed for 8 s, a connection in
    // 5 s), so a test of a trickling server does not wait that long.
    static void SetRequestTimeoutsForTests(std::optional<long> lowSpeedSeconds,
                                           std::optional<long> connectSeconds) {
        _lowSpeedSeconds = lowSpeedSeconds;
        _connectSeconds = connectSeconds;
    }
    static std::optional<long> lowSpeedSecondsForTests() { return _lowSpeedSeconds; }
    static std::optional<long> connectSecondsForTests() { return _connectSeconds; }

private:
    static inline std::optional<std::string> _cdnOverride;
    static inline std::optional<uint64_t> _fileLimit;
    static inline std::optional<uint64_t> _totalLimit;
    static inline std::optional<long> _lowSpeedSeconds;
    static inline std::optional<long> _connectSeconds;
};

}  // namespace Velqua
