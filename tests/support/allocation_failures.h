// Allocation failures on demand, for tests of what happens when memory runs out.
#pragma once

namespace krovane::test {

// The test binary's operator new counts down while one of these is armed.
// While alive, the (n+1)-th allocation of the whole program throws
// std::bad_alloc; allocations after it succeed again.
class FailingAllocation {
 public:
  explicit FailingAllocation(long n);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace krovane::test
