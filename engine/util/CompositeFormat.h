// Composite formatting in the .NET manner: "{0}", "{1,-8}", "{0:D2}", "{0:n0}", "{{" and
// "}}". Texts from the string table use these placeholders, so the formatter follows
// the same rules: numbered arguments, optional alignment, standard numeric formats
// (D, N, F, X, G) and simple custom patterns ("00", "#,##0", "0.0"). A float argument
// without a format prints in its shortest round-trip form, as the platform does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Velqua::Engine {

class FormatArg {
public:
    FormatArg(int v) : _v(static_cast<int64_t>(v)) {}
    FormatArg(long v) : _v(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : _v(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : _v(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long v) : _v(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : _v(static_cast<int64_t>(v)) {}
    FormatArg(float v) : _v(v) {}
    FormatArg(double v) : _v(v) {}
    FormatArg(bool v) : _v(std::string(v ? "True" : "False")) {}
    FormatArg(const char* v) : _v(std::string(v ? v : "")) {}
    FormatArg(std::string v) : _v(std::move(v)) {}
    FormatArg(std::string_view v) : _v(std::string(v)) {}

    // The argument formatted with a format string ("" = default).
    std::string Format(std::string_view spec) const;

private:
    std::variant<int64_t, float, double, std::string> _v;
};

// Formats; a malformed format (an unclosed brace, an index past the arguments) yields
// the text up to the fault and sets ok to false instead of throwing.
std::string CompositeFormat(std::string_view format, const std::vector<FormatArg>& args, bool* ok = nullptr);

// Number formatting helpers shared with other formats.
std::string FormatInteger(int64_t v, std::string_view spec);
std::string FormatFloating(double v, std::string_view spec, bool single);

}  // namespace Velqua::Engine
