// The allocation functions of the map tests, which can refuse one allocation on request.

#include "map/refused_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations still allowed before one is refused; negative: none is refused.
thread_local long allocationsLeft = -1;

}  // namespace

void refuseAllocationAfter(long allowed) { allocationsLeft = allowed; }

void* operator new(std::size_t size) {
  if (allocationsLeft >= 0 && allocationsLeft-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
