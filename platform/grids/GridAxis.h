#pragma once
// One axis of a grid (its columns or its rows): a count, a default size and the sizes given to
// single items. Offsets come from cached prefix sums, so a hit test or a cell rectangle never
// walks every item; while no item has a size of its own, both are plain arithmetic.

#include <vector>

#include "platform/core/System.h"

class TGridAxis {
 public:
  Integer Count() const { return FCount; }
  // New items take the default size; the sizes of the items that remain are kept.
  void SetCount(Integer value);
  Integer DefaultSize() const { return FDefaultSize; }
  // Drops every item's own size.
  void SetDefaultSize(Integer value);
  Integer Size(Integer index) const;
  void SetSize(Integer index, Integer value);
  // Moves an item to another index, its own size with it.
  void Move(Integer fromIndex, Integer toIndex);

  // Where item `index` starts when every item is followed by a line `lineWidth` wide: the sum of
  // the sizes and lines of the items before it. Index may be Count (the end of the last line).
  Int64 Offset(Integer index, Integer lineWidth) const;
  // The item whose size or following line covers `offset` (measured as Offset does); Count when
  // the offset lies beyond the last line, -1 when it is negative.
  Integer IndexAt(Int64 offset, Integer lineWidth) const;

 private:
  void EnsurePrefix() const;

  Integer FCount = 0;
  Integer FDefaultSize = 0;
  std::vector<Integer> FSizes;          // empty while every item has the default size
  mutable std::vector<Int64> FPrefix;   // FPrefix[i]: the sizes of the items before i
  mutable bool FPrefixValid = false;
};
