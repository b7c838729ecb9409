// A small file system of a test's own, to run out of space for real: a tmpfs of a given
// size mounted on a fresh folder, in a private mount namespace of the test process (so no
// one else sees it, and it goes with the process). Making the namespace and mounting need
// the rights CI has (root); without them `reason()` says why and the test skips.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace Velqua::Test {

class TinyFilesystem {
public:
    explicit TinyFilesystem(size_t bytes);
    ~TinyFilesystem();
    TinyFilesystem(const TinyFilesystem&) = delete;
    TinyFilesystem& operator=(const TinyFilesystem&) = delete;

    bool ok() const { return _mounted; }
    const std::string& reason() const { return _reason; }
    const std::filesystem::path& path() const { return _dir.path(); }

    // Takes every byte that is left with a filler file, until a write fails with ENOSPC.
    // False when the space could not be used up.
    bool Fill();
    // Removes the filler: the space is there again.
    void Free();

private:
    TempDir _dir;
    bool _mounted = false;
    std::string _reason;
};

}  // namespace Velqua::Test
