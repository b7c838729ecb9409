// A text asset as the content loaders hand it out: the asset's name and its bytes (CSV,
// JSON or other text), with the text view most readers want.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velqua {

class TextAsset {
public:
    TextAsset(std::string name, std::vector<uint8_t> bytes)
        : _name(std::move(name)), _bytes(std::move(bytes)) {}

    const std::string& name() const { return _name; }
    const std::vector<uint8_t>& bytes() const { return _bytes; }
    // The bytes as text, without a leading UTF-8 byte order mark.
    std::string text() const {
        size_t skip =
            _bytes.size() >= 3 && _bytes[0] == 0xEF && _bytes[1] == 0xBB && _bytes[2] == 0xBF ? 3 : 0;
        return std::string(_bytes.begin() + static_cast<std::ptrdiff_t>(skip), _bytes.end());
    }

private:
    std::string _name;
    std::vector<uint8_t> _bytes;
};

}  // namespace Velqua
