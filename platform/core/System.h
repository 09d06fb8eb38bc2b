#pragma once
// The base types every layer shares: the framework's scalar names, TObject and method events.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <utility>

using String = std::string;  // bytes in the system's code page (UTF-8 here)
using Integer = int32_t;
using Cardinal = uint32_t;
using Word = uint16_t;
using Byte = uint8_t;
using Int64 = int64_t;
using Extended = double;
using TDateTime = double;  // days since 1899-12-30, fraction is the time of day

// A writer's compare-and-store: a value equal to the current one is not stored, and the writer
// then announces no change (no repaint, no OnChange).
template <class T>
bool StoreChanged(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

class TObject;
class TClassInfo;

// A method reference: code and object. Events are called only when assigned. `MethodName`
// keeps the name of a published method it was bound to, so a form description can write it back.
template <class Sig>
class TEvent;

template <class R, class... A>
class TEvent<R(A...)> {
 public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F, A...> &&
                                              !std::is_same_v<std::decay_t<F>, TEvent>>>
  TEvent(F f) : FFn(std::move(f)) {}
  template <class C, class M>
  TEvent(C* object, M C::*method, String name = {})
      : FFn([object, method](A... a) -> R { return (object->*method)(std::forward<A>(a)...); }),
        FData(object),
        FName(std::move(name)) {}

  explicit operator bool() const { return static_cast<bool>(FFn); }
  R operator()(A... a) const { return FFn(std::forward<A>(a)...); }
  bool Assigned() const { return static_cast<bool>(FFn); }

  // The object the method belongs to (null for free functions and lambdas).
  void* Data() const { return FData; }
  const String& MethodName() const { return FName; }
  void SetMethodName(String name) { FName = std::move(name); }

 private:
  std::function<R(A...)> FFn;
  void* FData = nullptr;
  String FName;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class name as the framework spells it ("TVelmora"); classes that register with the
  // class registry override it.
  virtual String ClassName() const;
  template <class T>
  bool InheritsFrom() const { return dynamic_cast<const T*>(this) != nullptr; }
};

// Frees an object and clears the reference, as the framework's FreeAndNil.
template <class T>
void FreeAndNil(T*& object) {
  T* doomed = object;
  object = nullptr;
  delete doomed;
}

// The framework's `set of` an enumeration: up to 64 elements, numbered from 0.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E e : elements) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint64_t bits) { TSet s; s.FBits = bits; return s; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }

  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet operator+(E e) const { return FromBits(FBits | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(FBits & ~Bit(e)); }
  constexpr TSet& operator+=(TSet o) { FBits |= o.FBits; return *this; }
  constexpr TSet& operator-=(TSet o) { FBits &= ~o.FBits; return *this; }
  constexpr TSet& operator+=(E e) { return Include(e); }
  constexpr TSet& operator-=(E e) { return Exclude(e); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint64_t Bit(E e) { return uint64_t{1} << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};
