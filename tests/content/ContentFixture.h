// A fresh data folder and the packaged text set of the build for each test, with the
// stored preferences opened there, the scripted system dialog and a log capture. Frames
// run by hand until a condition holds (bounded, so a hang fails the test instead).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/NativeDialog.h"
#include "engine/prefs/Preferences.h"
#include "game/content/AssetBundleManageInfo.h"
#include "game/content/AssetBundleUtility.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {

inline std::filesystem::path PackagedDir() {
    return std::filesystem::path(VELQUA_BINARY_DIR) / "packaged";
}
inline std::filesystem::path PackagedText() {
    return PackagedDir() / "TextAssets";
}

class ContentFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Application::Reset();
        dataDir = tmp.path() / "data";
        std::filesystem::create_directories(dataDir);
        Engine::Application::SetPersistentDataPath(dataDir.string());
        Engine::Application::SetPackagedDataPath(PackagedDir().string());
        AssetBundleUtility::ResetPaths();
        Engine::Preferences::Open((dataDir / "prefs.json").string());
        dialog = std::make_shared<Engine::ScriptedNativeDialog>();
        Engine::NativeDialog::SetCurrent(dialog);
        log = std::make_unique<Engine::LogCapture>(Engine::LogLevel::Warning);
    }
    void TearDown() override {
        log.reset();
        EngineFixture::TearDown();
        Engine::Preferences::Close();
        Engine::NativeDialog::SetCurrent(nullptr);
        AssetBundleManageInfo::SetCdnServerUrlForTests(std::nullopt);
        AssetBundleManageInfo::SetDownloadLimitsForTests(std::nullopt, std::nullopt);
        AssetBundleManageInfo::SetRequestTimeoutsForTests(std::nullopt, std::nullopt);
        AssetBundleManageInfo::RESOURCE_ASSETBUNDLE_USE = false;
        AssetBundleManageInfo::JSON_ASSETBUNDLE_USE_CLOUD = false;
        AssetBundleUtility::ResetPaths();
        Engine::Application::Reset();
    }

    // Runs frames until the condition holds; false after the frame budget (10 s of frames).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            RunFrames(1);
            // Worker threads finish in real time; give them a moment between frames.
            if (i > 20) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::filesystem::path TextFolder() const { return dataDir / "TextAssets"; }
    std::vector<std::string> Errors() const { return log->Texts(Engine::LogLevel::Error); }

    TempDir tmp;
    std::filesystem::path dataDir;
    std::shared_ptr<Engine::ScriptedNativeDialog> dialog;
    std::unique_ptr<Engine::LogCapture> log;
};

}  // namespace Velqua::Test
