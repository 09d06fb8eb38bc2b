/*
 * Answers where an item starts and which item covers an offset, in one of two modes. While FSizes
 * is empty both answers are a multiplication or a division. The first SetSize with a differing
 * value fills FSizes, and from then on queries go through FPrefix, which EnsurePrefix rebuilds
 * when it is out of date. Every method that alters FSizes clears FPrefixValid, and the rebuild
 * relies on that.
 */
#include "platform/grids/GridAxis.h"

#include <algorithm>

void TGridAxis::SetCount(Integer value) {
  value = std::max(value, 0);
  if (value == FCount) return;
  FCount = value;
  if (!FSizes.empty()) FSizes.resize(static_cast<size_t>(value), FDefaultSize);
  FPrefixValid = false;
}

void TGridAxis::SetDefaultSize(Integer value) {
  FDefaultSize = value;
  FSizes.clear();
  FPrefix.clear();
  FPrefixValid = false;
}

Integer TGridAxis::Size(Integer index) const {
  if (index < 0 || index >= FCount) return 0;
  return FSizes.empty() ? FDefaultSize : FSizes[static_cast<size_t>(index)];
}

void TGridAxis::SetSize(Integer index, Integer value) {
  if (index < 0 || index >= FCount) return;
  if (FSizes.empty()) {
    if (value == FDefaultSize) return;
    FSizes.assign(static_cast<size_t>(FCount), FDefaultSize);
  }
  FSizes[static_cast<size_t>(index)] = value;
  FPrefixValid = false;
}

// Reads FSizes at each index below FCount, so callers must have found FSizes filled. Sizes 10, 20
// and 5 give sums 0, 10, 30, 35.
void TGridAxis::EnsurePrefix() const {
  if (FPrefixValid) return;
  FPrefix.resize(static_cast<size_t>(FCount) + 1);
  Int64 sum = 0;
  for (Integer i = 0; i < FCount; ++i) {
    FPrefix[static_cast<size_t>(i)] = sum;
    sum += FSizes[static_cast<size_t>(i)];
  }
  FPrefix[static_cast<size_t>(FCount)] = sum;
  FPrefixValid = true;
}

Int64 TGridAxis::Offset(Integer index, Integer lineWidth) const {
  index = std::clamp(index, 0, FCount);
  if (FSizes.empty()) return static_cast<Int64>(index) * (FDefaultSize + lineWidth);
  EnsurePrefix();
  return FPrefix[static_cast<size_t>(index)] + static_cast<Int64>(index) * lineWidth;
}

Integer TGridAxis::IndexAt(Int64 offset, Integer lineWidth) const {
  if (offset < 0) return -1;
  if (FSizes.empty()) {
    Int64 step = FDefaultSize + lineWidth;
    if (step <= 0) return FCount;
    return static_cast<Integer>(std::min<Int64>(offset / step, FCount));
  }
  EnsurePrefix();
  // The first item whose end lies beyond the offset.
  Integer low = 0, high = FCount;
  // With sizes 10, 20, 5 and a line of 1 the ends are 11, 32 and 38, so offset 11 gives item 1 and
  // offset 38 gives 3, the count.
  while (low < high) {
    Integer mid = low + (high - low) / 2;
    Int64 end = FPrefix[static_cast<size_t>(mid) + 1] + static_cast<Int64>(mid + 1) * lineWidth;
    if (end > offset) high = mid;
    else low = mid + 1;
  }
  return low;
}

void TGridAxis::Move(Integer fromIndex, Integer toIndex) {
  if (FSizes.empty() || fromIndex == toIndex) return;
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= FCount || toIndex >= FCount) return;
  Integer size = FSizes[static_cast<size_t>(fromIndex)];
  FSizes.erase(FSizes.begin() + fromIndex);
  FSizes.insert(FSizes.begin() + toIndex, size);
  FPrefixValid = false;
}
