// A store of whole records as files in a folder of the current user
// (localdata/uid_{id}/{sub-folder}/{record}.dat under the persistent data folder). Each
// record is one object graph in the .NET binary serialization format, named after its
// type; the record types say how they map to a graph (RecordCodec). Files are replaced
// whole, the previous good file is kept as a backup, unreadable files are set aside.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/platform/Application.h"
#include "game/save/RecordCodec.h"
#include "game/save/RecordFile.h"
#include "game/save/SaveProblemNotice.h"
#include "game/shell/Debug.h"
#include "game/shell/Singleton.h"
#include "game/shell/Utility.h"
#include "game/shell/VelqSDK.h"

namespace Velqua {

template <class TYPE>
class LocalManagerBase : public Singleton<TYPE> {
public:
    virtual ~LocalManagerBase() = default;

    void SetUID(const std::string& strUID_) {
        _strUID = strUID_;
        SetFolderPath();
        _strFolderPath =
            Utility::UseStringBuilder("{0}/localdata/uid_{1}/{2}", Engine::Application::persistentDataPath(),
                                      _strUID, _strSubFolderPath);
        CreateDirectory();
        if (isReady()) RecordFile::RemoveStaleTemporaries(_strFolderPath);
    }

    virtual void SetFolderPath() { Debug::LogError("자식클래스에서 오버라이드하여 구현하세요."); }

    void CreateDirectory() {
        if (!isReady()) return;
        std::error_code ec;
        if (!std::filesystem::exists(_strFolderPath, ec))
            std::filesystem::create_directories(_strFolderPath, ec);
        if (ec) Debug::LogError("Record folder not created: " + _strFolderPath + " (" + ec.message() + ")");
    }

    std::string GetPath(const std::string& strName_) const {
        if (!isReady()) {
            Debug::LogError("uid에 따라 각 데이터를 저장하기 때문에 SetUID()를 먼저 호출하여야 합니다.");
            return {};
        }
        return Utility::UseStringBuilder("{0}/{1}.dat", _strFolderPath, strName_);
    }

    template <class T>
    std::string Write(const T& t_) {
        return Write(t_, RecordCodec<T>::Name());
    }
    template <class T>
    std::string Write(const T& t_, const std::string& strFileName_) {
        std::string path = GetPath(strFileName_);
        Write(path, t_);
        return path;
    }
    // Writes the record's current state. A full disk asks for the disk-full notice, whose
    // button writes the record again as it is at the moment of the press.
    template <class T>
    void Write(const std::string& strPath_, const T& t_) {
        WriteEncoded(
            strPath_, [&t_](std::string& reason) { return RecordBytes::Encode(t_, reason); },
            [source = RetrySource(t_)] { return source; });
    }

    template <class T>
    bool Open(T& t_) {
        return Open(t_, RecordCodec<T>::Name());
    }
    template <class T>
    bool Open(T& t_, const std::string& strFileName_) {
        return Open(GetPath(strFileName_), t_);
    }
    // False, with t_ the type's default, when there is no readable record.
    template <class T>
    bool Open(const std::string& strFilePath_, T& t_) {
        t_ = T{};
        _lastOpenStatus = RecordFile::ReadStatus::Missing;
        _strLastAsidePath.clear();
        if (strFilePath_.empty()) return false;
        auto decode = [&t_](std::span<const uint8_t> bytes, std::string& reason) {
            T loaded{};
            if (!RecordBytes::Decode(bytes, loaded, reason)) return false;
            t_ = std::move(loaded);
            return true;
        };
        _lastOpenStatus = RecordFile::Read(strFilePath_, decode, &_strLastAsidePath);
        return _lastOpenStatus == RecordFile::ReadStatus::Loaded ||
               _lastOpenStatus == RecordFile::ReadStatus::LoadedFromBackup;
    }
    // How the last Open went, and where it kept an unreadable file ("" when it kept none).
    RecordFile::ReadStatus lastOpenStatus() const { return _lastOpenStatus; }
    const std::string& lastAsidePath() const { return _strLastAsidePath; }

    template <class T>
    void Delete() {
        Delete(GetPath(RecordCodec<T>::Name()));
    }
    void Delete(const std::string& strPath_) { RecordFile::Delete(strPath_); }

    void DeleteAllLocalCache() {}

    void Reset() {
        _strUID.clear();
        _strFolderPath.clear();
    }

    bool isReady() const { return !_strFolderPath.empty(); }
    const std::string& folderPath() const { return _strFolderPath; }

protected:
    std::string _strUID;
    std::string _strSubFolderPath;
    std::string _strFolderPath;

private:
    RecordFile::ReadStatus _lastOpenStatus = RecordFile::ReadStatus::Missing;
    std::string _strLastAsidePath;

    using Encoder = std::function<std::optional<std::vector<uint8_t>>(std::string& reason)>;
    using EncoderSource = std::function<Encoder()>;

    // What the disk-full retry writes: the record object itself when it is shared (its
    // state at the press), else a copy taken now.
    template <class T>
    static Encoder RetrySource(const T& t_) {
        if constexpr (std::is_base_of_v<std::enable_shared_from_this<T>, T>) {
            std::weak_ptr<const T> weak = t_.weak_from_this();
            if (!weak.expired())
                return [weak](std::string& reason) -> std::optional<std::vector<uint8_t>> {
                    auto t = weak.lock();
                    if (!t) {
                        reason = "the record no longer exists";
                        return std::nullopt;
                    }
                    return RecordBytes::Encode(*t, reason);
                };
        }
        auto copy = std::make_shared<T>(t_);
        return [copy](std::string& reason) { return RecordBytes::Encode(*copy, reason); };
    }

    void WriteEncoded(const std::string& strPath_, const Encoder& encode, const EncoderSource& retry) {
        CreateDirectory();
        std::string reason;
        auto bytes = encode(reason);
        if (!bytes) {
            Debug::LogError("Record not saved (" + reason + "): " + strPath_);
            return;
        }
        if (strPath_.empty()) {
            Debug::LogError("Record not saved: the store has no user id");
            return;
        }
        auto verify = [](std::span<const uint8_t> current, std::string& why) {
            return RecordBytes::Parse(current, why).has_value();
        };
        std::string error;
        if (RecordFile::Write(strPath_, *bytes, verify, error)) return;
        if (Utility::IsDiskFull(error)) {
            Debug::LogWarning("Record not saved, the disk is full: " + strPath_);
            Encoder again = retry();
            VelqSDK::Instance()->ShowLocalSpaceLackPopup(
                strPath_, [this, strPath_, again, retry] { WriteEncoded(strPath_, again, retry); });
            return;
        }
        // Another I/O fault: this save is lost, the previous file stays. The player is told
        // once a run that progress cannot be kept there.
        Debug::LogWarning("Record not saved (" + error + "): " + strPath_);
        SaveProblemNotice::ShowCannotSave(_strFolderPath, error);
    }
};

}  // namespace Velqua
