#pragma once
// A first-in first-out queue on one growing buffer: once it has grown to the busiest moment's
// size, pushing and popping allocate nothing.

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class RingQueue {
 public:
  bool Empty() const { return FCount == 0; }
  size_t Size() const { return FCount; }
  T& Front() { return FItems[FHead]; }
  T& At(size_t i) { return FItems[(FHead + i) % FItems.size()]; }

  void Push(T item) {
    if (FCount == FItems.size()) Grow();
    FItems[(FHead + FCount) % FItems.size()] = std::move(item);
    ++FCount;
  }
  void Pop() {
    FHead = (FHead + 1) % FItems.size();
    --FCount;
  }
  // Removes item i, keeping the order of the others; the front goes without moving the rest.
  void Erase(size_t i) {
    if (i == 0) {
      Pop();
      return;
    }
    for (size_t k = i; k + 1 < FCount; ++k) At(k) = std::move(At(k + 1));
    --FCount;
  }
  template <class Pred>
  void RemoveIf(Pred pred) {
    size_t kept = 0;
    for (size_t k = 0; k < FCount; ++k)
      if (!pred(At(k))) {
        if (kept != k) At(kept) = std::move(At(k));
        ++kept;
      }
    FCount = kept;
  }
  void Clear() { FHead = FCount = 0; }

 private:
  void Grow() {
    std::vector<T> bigger(FItems.empty() ? 64 : FItems.size() * 2);
    for (size_t k = 0; k < FCount; ++k) bigger[k] = std::move(At(k));
    FItems = std::move(bigger);
    FHead = 0;
  }
  std::vector<T> FItems;
  size_t FHead = 0;
  size_t FCount = 0;
};
