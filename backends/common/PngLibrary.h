// libpng, opened when an atlas page in a PNG file is first read (the packaged pages are of
// our own format; PNG pages come from older or hand-made atlases): a run that reads none
// does not load it. Png::read_row is png_read_row; when the library cannot be opened the log says why once,
// Open answers false and every function fails (null, -1, nothing). Pages are read on worker
// threads: a reader calls Open before any other function, so it sees them bound.
#pragma once

#include <png.h>

// clang-format off
#define VELQUA_PNG_FUNCTIONS(X) \
    X(create_info_struct) X(create_read_struct) X(destroy_read_struct) X(get_IHDR) \
    X(get_error_ptr) X(get_rowbytes) X(init_io) X(longjmp) X(read_end) X(read_info) X(read_row) \
    X(read_update_info) X(set_bgr) X(set_longjmp_fn) X(set_sig_bytes) X(sig_cmp)
// clang-format on

namespace Velqua::Engine::Backend::Png {

#define VELQUA_PNG_DECLARE(name) extern decltype(&::png_##name) name;
VELQUA_PNG_FUNCTIONS(VELQUA_PNG_DECLARE)
#undef VELQUA_PNG_DECLARE

// Opens the library now if it is not yet; false when it cannot be used.
bool Open();

}  // namespace Velqua::Engine::Backend::Png
