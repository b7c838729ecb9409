/*
 * Sends messages to the platform log and, separately, keeps a detailed log file. The Log,
 * LogWarning, LogError and LogException overloads build one string and pass it to PlatformLog;
 * bWrite silences information and warnings but not errors or exceptions. The WriteLog overload
 * with a stack frame opens its file on first use, formats the caller, message and dumped values
 * into one entry, and stores it both in _listLog and in the file. ResetWriter closes that file and
 * returns to the unopened state.
 */
#include "game/shell/Debug.h"

#include <fcntl.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"

namespace Velqua {

using Engine::LogLevel;
using Engine::PlatformLog;

namespace {

// Adds the scene path of the object concerned. A component is shown by the path of its game
// object; one without a game object, or any other kind of object, leaves the message as it was.
std::string WithContext(const std::string& message, const Engine::Object* context) {
    if (!context) return message;
    if (auto* go = dynamic_cast<const Engine::GameObject*>(context)) return message + " (" + go->Path() + ")";
    if (auto* c = dynamic_cast<const Engine::Component*>(context); c && c->gameObject())
        return message + " (" + c->gameObject()->Path() + ")";
    return message;
}

std::string Indent(int depth) {
    return std::string(static_cast<size_t>(depth) * 4, ' ');
}

// Declared ahead because DumpFields and DumpEntries call each other for nested values.
void DumpFields(std::string& out, const DebugValue& v, int depth);

// Writes the elements of a list, array or dictionary. A plain element at depth 1 becomes "
// (int)[0]=5", while one with fields gets a braced block one level deeper.
void DumpEntries(std::string& out, const DebugValue& v, int depth) {
    for (auto& [key, e] : v.entries) {
        if (e.HasFields()) {
            out += Indent(depth) + "(" + e.typeName + ")[" + key + "]\n";
            out += Indent(depth) + "{\n";
            DumpFields(out, e, depth + 1);
            out += Indent(depth) + "}\n";
        } else {
            out += Indent(depth) + "(" + e.typeName + ")[" + key + "]=" + e.text + "\n";
        }
    }
}

// Has three forms: a braced block for a value with fields, a block headed by its count for a list
// or dictionary, and a single line for the rest. Array is not among the kinds expanded here, so an
// array without fields is shown by its text.
void DumpFields(std::string& out, const DebugValue& v, int depth) {
    for (auto& [name, f] : v.fields) {
        if (f.HasFields()) {
            out += Indent(depth) + "(" + f.typeName + ")" + name + "\n";
            out += Indent(depth) + "{\n";
            DumpFields(out, f, depth + 1);
            out += Indent(depth) + "}\n";
        } else if (f.kind == DebugValue::Kind::List || f.kind == DebugValue::Kind::Dictionary) {
            out += Indent(depth) + "(" + f.typeName + ")" + name +
                   " (Count:" + std::to_string(f.entries.size()) + ")\n";
            out += Indent(depth) + "{\n";
            DumpEntries(out, f, depth + 1);
            out += Indent(depth) + "}\n";
        } else {
            out += Indent(depth) + "(" + f.typeName + ")" + name + "=" + f.text + "\n";
        }
    }
}

Engine::SystemClock& LocalClock() {
    // Built on first use and shared by the file name and the entry times.
    static Engine::SystemClock clock;
    return clock;
}

}  // namespace

void Debug::Log(const std::string& message) {
    if (bWrite) PlatformLog::Write(LogLevel::Info, message);
}
void Debug::Log(const std::vector<Engine::FormatArg>& arrMessage) {
    if (bWrite) PlatformLog::Write(LogLevel::Info, ToStringFromParams(arrMessage));
}
void Debug::Log(const std::string& message, const Engine::Object* context) {
    if (bWrite) PlatformLog::Write(LogLevel::Info, WithContext(message, context));
}
void Debug::Log(const std::string&, Color) {}
void Debug::LogWarning(const std::string& message) {
    if (bWrite) PlatformLog::Write(LogLevel::Warning, message);
}
void Debug::LogWarning(const std::string& message, const Engine::Object* context) {
    if (bWrite) PlatformLog::Write(LogLevel::Warning, WithContext(message, context));
}
void Debug::LogWarning(const std::vector<Engine::FormatArg>& arrMessage) {
    if (bWrite) PlatformLog::Write(LogLevel::Warning, ToStringFromParams(arrMessage));
}
// Does not look at bWrite, so errors reach the platform log even when other logging is off.
void Debug::LogError(const std::string& message) {
    PlatformLog::Write(LogLevel::Error, message);
}
void Debug::LogError(const std::string& message, const Engine::Object* context) {
    PlatformLog::Write(LogLevel::Error, WithContext(message, context));
}
void Debug::LogError(const std::vector<Engine::FormatArg>& arrMessage_) {
    PlatformLog::Write(LogLevel::Error, ToStringFromParams(arrMessage_));
}
void Debug::LogException(const std::exception& exception) {
    PlatformLog::Write(LogLevel::Exception,
                       std::string(exception.what()) + "\n" + PlatformLog::StackTrace(1));
}
void Debug::LogException(const std::exception& exception, const Engine::Object* context) {
    PlatformLog::Write(LogLevel::Exception,
                       WithContext(exception.what(), context) + "\n" + PlatformLog::StackTrace(1));
}

std::string Debug::ToStringFromParams(const std::vector<Engine::FormatArg>& message) {
    if (message.empty()) return "";
    std::string out = message[0].Format("");
    // Joins the parts with commas, so 1, 2 and 3 give "1, 2, 3". The text so far is passed as an
    // argument, not as part of the format, so braces inside it are not taken for placeholders.
    for (size_t i = 1; i < message.size(); ++i)
        out = Engine::CompositeFormat("{0}, {1}", {Engine::FormatArg(out), message[i]});
    return out;
}

bool Debug::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Debug::WriteLog(const std::string&, const std::vector<DebugValue>&) {
    _builderReady = true;
}

bool Debug::InitializeFileInfo() {
    _builderReady = true;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(Engine::Application::persistentDataPath()) / "Log";
    // With ec passed, a failure does not throw. It is not tested here, because a missing folder
    // makes the open below fail, and that is reported.
    fs::create_directories(folder, ec);
    localFilePath = (folder / (LocalClock().Now().Format("yyyyMMdd_HHmmss") + "_Velq.txt")).string();
    // Created new: opening fails when a file of the same second exists.
    int fd = ::open(localFilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        PlatformLog::Write(LogLevel::Error, "Log file could not be created: " + localFilePath);
        // streamWriter is still null at this point, so the next WriteLog tries again under a name
        // made from the new time.
        return false;
    }
    streamWriter = fdopen(fd, "w");
    return streamWriter != nullptr;
}

// Top-level values are written without indentation and their contents start at depth 1. Lists and
// dictionaries show a count after the type name, arrays do not.
std::string Debug::DumpContexts(const std::vector<DebugValue>& contexts) {
    std::string out;
    for (size_t i = 0; i < contexts.size(); ++i) {
        const DebugValue& c = contexts[i];
        switch (c.kind) {
            case DebugValue::Kind::Null:
                // The Korean text says that the parameter with this index is null.
                out += "parameter[" + std::to_string(i) + "]이 null입니다\n";
                break;
            case DebugValue::Kind::Enum:
            case DebugValue::Kind::Plain:
                out += c.typeName + "=" + c.text + "\n";
                break;
            case DebugValue::Kind::OtherGeneric:
                out += c.typeName + "=" + c.text;
                break;
            case DebugValue::Kind::Object:
                // An object with no fields to list is written on one line by its text instead of
                // as an empty block.
                if (c.fields.empty()) {
                    out += c.typeName + "=" + c.text + "\n";
                    break;
                }
                out += c.typeName + "\n{\n";
                DumpFields(out, c, 1);
                out += "}\n";
                break;
            case DebugValue::Kind::Array:
                out += c.typeName + "\n{\n";
                DumpEntries(out, c, 1);
                out += "}\n";
                break;
            case DebugValue::Kind::List:
            case DebugValue::Kind::Dictionary:
                out += c.typeName + " (Count:" + std::to_string(c.entries.size()) + ")\n{\n";
                DumpEntries(out, c, 1);
                out += "}\n";
                break;
        }
    }
    return out;
}

void Debug::WriteLog(int nStackFrame, const std::string& lastMsg, const std::vector<DebugValue>& contexts) {
    // If the file cannot be opened the entry is lost altogether; it does not reach _listLog
    // either.
    if (!streamWriter && !InitializeFileInfo()) return;
    std::string entry = LocalClock().Now().Format("yyyy/MM/dd,HH:mm:ss.fff,");
    // The caller, nStackFrame frames up.
    std::string trace = PlatformLog::StackTrace(0);
    std::vector<std::string> lines;
    for (size_t p = 0; p < trace.size();) {
        size_t nl = trace.find('\n', p);
        // On a last line without a newline, nl is npos and substr cuts the oversized length at the
        // end of the text. A trailing newline adds no empty line: "a\nb\n" gives two.
        lines.push_back(trace.substr(p, nl - p));
        p = nl == std::string::npos ? trace.size() : nl + 1;
    }
    std::string caller =
        static_cast<size_t>(nStackFrame) < lines.size() ? lines[static_cast<size_t>(nStackFrame)] : "?";
    // The prefix "  at " is five characters long, so "  at Foo" is logged as "Foo()".
    if (caller.rfind("  at ", 0) == 0) caller = caller.substr(5);
    entry += caller + "()";
    entry += ",";
    if (!lastMsg.empty()) entry += lastMsg;
    // The dump spans several lines and may contain commas, so quotes hold it together as one field
    // of the comma-separated entry.
    if (!contexts.empty()) entry += ",\"" + DumpContexts(contexts) + "\"";
    entry += "\r\n";
    // The first three lines of the trace are left out of the stack listed under the entry.
    for (size_t i = 3; i < lines.size(); ++i) entry += lines[i] + "\n";
    entry += "\r\n";
    _listLog.push_back(entry);
    // Only the list in memory is limited, losing its oldest entry first; the file keeps what was
    // written.
    if (_listLog.size() > static_cast<size_t>(MAX_LOG_LINE)) _listLog.erase(_listLog.begin());
    auto* f = static_cast<FILE*>(streamWriter);
    std::fwrite(entry.data(), 1, entry.size(), f);
    // Flushed after each entry, so a crash of the game does not lose lines still in the stdio
    // buffer.
    std::fflush(f);
}

void Debug::ResetWriter() {
    if (streamWriter) std::fclose(static_cast<FILE*>(streamWriter));
    // Must be cleared after closing: WriteLog takes a non-null pointer for an open file, and null
    // makes its next call start a new one.
    streamWriter = nullptr;
    _listLog.clear();
    localFilePath.clear();
}

}  // namespace Velqua
