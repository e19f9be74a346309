#include "engine/platform/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void HeapPolicy::Apply() {
#if defined(__GLIBC__)
    // glibc raises its mapping threshold each time a mapped block is freed (up to 32 MB), after
    // which pictures come out of the ordinary heap and leave holes it cannot give back. Fixing the
    // threshold keeps every picture-sized block in its own mapping; the trim threshold stays at the
    // default, so the top of the heap is still handed back.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlock));
#endif
}

}  // namespace engine
