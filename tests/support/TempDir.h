// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.
#pragma once

#include <filesystem>
#include <string>

namespace Velqua::Test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

}  // namespace Velqua::Test
