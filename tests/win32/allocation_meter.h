#pragma once

// How much memory code under test holds at most: this test program replaces the global operator
// new and delete (allocation_meter.cpp) and counts the bytes of every block it hands out.

#include <cstddef>

namespace test_support {

// Watches from its construction on.
class AllocationMeter {
 public:
  AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  // The most bytes held at once since the construction, beyond what was held then.
  std::size_t PeakBytes() const;

 private:
  std::size_t start_;
};

}  // namespace test_support
