// Small helpers several rooms share: one reusable formatter for composite texts, list
// shuffling, a recursive folder copy, the disk-full test and a safe text-to-enumeration
// conversion. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/util/CompositeFormat.h"
#include "engine/util/Random.h"
#include "game/shell/EnumTraits.h"

namespace Velqua {

class Utility {
public:
    // Clears the shared builder, appends the composite format with the arguments and
    // returns a copy of the result. A malformed format is logged and yields what was
    // formatted before the fault.
    template <class... Args>
    static std::string UseStringBuilder(std::string_view strFormat_, Args&&... args_) {
        return UseStringBuilderArgs(strFormat_, {Engine::FormatArg(std::forward<Args>(args_))...});
    }
    static std::string UseStringBuilderArgs(std::string_view strFormat_,
                                            const std::vector<Engine::FormatArg>& args_);
    static void ClearStringBuilder() { stringBuilder().clear(); }

    template <class T>
    static void ShuffleList(std::vector<T>& list_) {
        ShuffleList(list_, static_cast<int>(list_.size()));
    }
    // For each position i below nLength_: swap it with a uniform j, i <= j < nLength_.
    template <class T>
    static void ShuffleList(std::vector<T>& list_, int nLength_) {
        if (nLength_ > static_cast<int>(list_.size())) nLength_ = static_cast<int>(list_.size());
        for (int i = 0; i < nLength_; ++i) {
            int j = Engine::Random::Range(i, nLength_);
            std::swap(list_[static_cast<size_t>(i)], list_[static_cast<size_t>(j)]);
        }
    }

    // Copies every folder and file below the source to the destination, overwriting;
    // with bDelete_ the destination is removed first. Errors are logged; false on any.
    static bool CopyAllFiles(const std::string& strFromPath_, const std::string& strDestinationPath_,
                             bool bDelete_);

    static bool IsDiskFull(std::string_view strMessage_) {
        return strMessage_.find("full") != std::string_view::npos;
    }

    template <class T>
    static bool TryConvertEnumToEnum(std::string_view strFromEnum_, T& toEnum_) {
        for (auto& [name, value] : EnumTraits<T>::members)
            if (name == strFromEnum_) {
                toEnum_ = value;
                return true;
            }
        toEnum_ = static_cast<T>(0);
        return false;
    }

private:
    static std::string& stringBuilder();
};

}  // namespace Velqua
