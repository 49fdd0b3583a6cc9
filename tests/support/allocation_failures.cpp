// A replacement operator new that can be told to fail, for out-of-memory tests.
#include "tests/support/allocation_failures.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Allocations to let through before one fails; negative while disarmed.
std::atomic<long> gAllocationsLeft{-1};
}  // namespace

namespace krovane::test {
FailingAllocation::FailingAllocation(long n) {
  gAllocationsLeft = n;
}
FailingAllocation::~FailingAllocation() {
  gAllocationsLeft = -1;
}
}  // namespace krovane::test

void* operator new(std::size_t size) {
  if (gAllocationsLeft.load() >= 0 && gAllocationsLeft.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
