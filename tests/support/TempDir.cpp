/*
 * Makes a uniquely named folder with mkdtemp, throwing on failure; its removal takes an error
 * code, so that the destructor never throws.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace Velqua::Test {

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "velqua-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    _path = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace Velqua::Test
