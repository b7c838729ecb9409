// All of the game's own logging goes through here and on to the platform log, at three
// levels plus exceptions. Information and warnings can be switched off as a whole with
// bWrite; errors and exceptions always pass. The class also keeps a development log-file
// writer with a dump of objects, which no logging call of this build uses.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/util/CompositeFormat.h"

namespace Velqua {

struct DebugField;

// A value as the log-file writer dumps it: what reflection would tell about an object.
struct DebugValue {
    enum class Kind { Null, Plain, Enum, Object, Array, List, Dictionary, OtherGeneric };
    Kind kind = Kind::Null;
    std::string typeName;
    std::string text;                 // Plain, Enum, OtherGeneric
    std::vector<DebugField> fields;   // Object: public fields by name
    std::vector<DebugField> entries;  // Array/List: index text; Dictionary: key text
    static DebugValue Null();
    static DebugValue Plain(std::string type, std::string text);
    bool HasFields() const;
};

// A named value inside a DebugValue (a plain struct: a std::pair of the enclosing,
// still incomplete type does not compile with clang).
struct DebugField {
    std::string name;
    DebugValue value;
};

inline DebugValue DebugValue::Null() {
    return {};
}
inline DebugValue DebugValue::Plain(std::string type, std::string text) {
    return {Kind::Plain, std::move(type), std::move(text), {}, {}};
}
inline bool DebugValue::HasFields() const {
    return kind == Kind::Object && !fields.empty();
}

class Debug {
public:
    static inline bool bWrite = true;
    static constexpr int MAX_LOG_LINE = 100;

    static void Log(const std::string& message);
    static void Log(const std::vector<Engine::FormatArg>& arrMessage);
    static void Log(const std::string& message, const Engine::Object* context);
    // Kept for callers that colour their lines; it logs nothing.
    struct Color {};
    static void Log(const std::string& message, Color color_);
    static void LogWarning(const std::string& message);
    static void LogWarning(const std::string& message, const Engine::Object* context);
    static void LogWarning(const std::vector<Engine::FormatArg>& arrMessage);
    static void LogError(const std::string& message);
    static void LogError(const std::string& message, const Engine::Object* context);
    static void LogError(const std::vector<Engine::FormatArg>& arrMessage_);
    static void LogException(const std::exception& exception);
    static void LogException(const std::exception& exception, const Engine::Object* context);
    static void RecordCustomException(const std::string& strMessage_) {}

    static std::string ToStringFromParams(const std::vector<Engine::FormatArg>& message);
    static bool isDebugBuild();
    static bool IsRealBuild() { return true; }
    static const std::vector<std::string>& logList() { return _listLog; }

    static void WriteLog(const std::string& lastMsg) {}
    static void WriteLog(const std::string& lastMsg, const std::vector<DebugValue>& contexts);
    // The development log-file writer: one entry in Log/<time>_Velq.txt under the data folder.
    static void WriteLog(int nStackFrame, const std::string& lastMsg,
                         const std::vector<DebugValue>& contexts);
    static std::string DumpContexts(const std::vector<DebugValue>& contexts);

    // Closes the log file and forgets the entries (tests).
    static void ResetWriter();

private:
    static bool InitializeFileInfo();
    static inline std::vector<std::string> _listLog;
    static inline std::string localFilePath;
    static inline void* streamWriter = nullptr;  // FILE*, opened once per process
    static inline bool _builderReady = false;
};

}  // namespace Velqua
