#pragma once
// A first-in first-out queue on one growing buffer: once it has grown to the busiest moment's
// size, pushing and popping allocate nothing.

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class RingQueue {
 public:
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  T& Front() { return items_[head_]; }
  T& At(size_t i) { return items_[(head_ + i) % items_.size()]; }

  void Push(T item) {
    if (count_ == items_.size()) Grow();
    items_[(head_ + count_) % items_.size()] = std::move(item);
    ++count_;
  }
  void Pop() {
    head_ = (head_ + 1) % items_.size();
    --count_;
  }
  // Removes item i, keeping the order of the others; the front goes without moving the rest.
  void Erase(size_t i) {
    if (i == 0) {
      Pop();
      return;
    }
    for (size_t k = i; k + 1 < count_; ++k) At(k) = std::move(At(k + 1));
    --count_;
  }
  template <class Pred>
  void RemoveIf(Pred pred) {
    size_t kept = 0;
    for (size_t k = 0; k < count_; ++k)
      if (!pred(At(k))) {
        if (kept != k) At(kept) = std::move(At(k));
        ++kept;
      }
    count_ = kept;
  }
  void Clear() { head_ = count_ = 0; }

 private:
  void Grow() {
    std::vector<T> bigger(items_.empty() ? 64 : items_.size() * 2);
    for (size_t k = 0; k < count_; ++k) bigger[k] = std::move(At(k));
    items_ = std::move(bigger);
    head_ = 0;
  }
  std::vector<T> items_;
  size_t head_ = 0;
  size_t count_ = 0;
};
