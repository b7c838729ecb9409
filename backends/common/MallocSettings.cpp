#include "backends/common/MallocSettings.h"

#include <cstddef>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Velqua::Engine::Backend {

void ReturnLargeBuffersToTheSystem() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // A fixed threshold also stops the allocator raising it after each large free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace Velqua::Engine::Backend
