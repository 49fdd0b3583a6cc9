// Allocation failures on demand for tests that check what happens when
// memory runs out. The test binary's operator new counts down while armed.
#pragma once

namespace krovane::test {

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
