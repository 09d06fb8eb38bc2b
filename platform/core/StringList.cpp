/*
 * Builds the operations of TStrings on virtual primitives such as Get, Insert, Delete and Clear,
 * so a list with other storage inherits the text, name=value and file handling. TStringList
 * supplies those primitives over a vector and, once sorted, places and finds strings by binary
 * search. Its edits run Changing, alter the vector, then run Changed; both stay silent while the
 * update count is above zero, so BeginUpdate and EndUpdate must pair up. Sort and Find share
 * CompareStrings, because the search relies on the order it made.
 */
#include "platform/core/StringList.h"

#include <algorithm>

#include "platform/core/ScopeGuard.h"

// TStrings -------------------------------------------------------------------------------------

void TStrings::ErrorIndex(Integer Index) {
  throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

Integer TStrings::Add(const String& S) {
  Integer index = Count();
  Insert(index, S);
  return index;
}

Integer TStrings::AddObject(const String& S, TObject* AObject) {
  Integer index = Add(S);
  // A sorted list may place the string anywhere, so the index comes from Add. With dupIgnore a
  // string already present yields its own index, and AObject replaces the object held there.
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings* Strings) {
  BeginUpdate();
  // Lowers the update count even if reading or adding throws; otherwise the list would send no
  // more notices.
  TScopeExit endUpdate([&] { EndUpdate(); });
  for (Integer i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Put(Integer Index, const String& S) {
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  BeginUpdate();
  String s1 = Get(Index1), s2 = Get(Index2);
  TObject* o1 = GetObject(Index1);
  TObject* o2 = GetObject(Index2);
  Put(Index1, s2);
  PutObject(Index1, o2);
  Put(Index2, s1);
  PutObject(Index2, o1);
  EndUpdate();
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  String s = Get(CurIndex);
  TObject* object = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex counts in the list after the removal, which makes it the final position: in A, B, C,
  // D, Move(0, 2) leaves B, C, D and then gives B, C, A, D.
  InsertObject(NewIndex, s, object);
  EndUpdate();
}

int TStrings::CompareStrings(const String& S1, const String& S2) const {
  String a = UpperCase(S1), b = UpperCase(S2);
  return a < b ? -1 : a == b ? 0 : 1;
}

Integer TStrings::IndexOf(const String& S) const {
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfObject(const TObject* AObject) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

String TStrings::Names(Integer index) const {
  String s = Get(index);
  auto eq = s.find('=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

Integer TStrings::IndexOfName(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i) {
    String s = Get(i);
    auto eq = s.find('=');
    if (eq != String::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

String TStrings::Values(const String& Name) const {
  Integer i = IndexOfName(Name);
  // Case folding keeps the length, so the value starts right after the name: for "Path=/tmp" and
  // "PATH" at offset 4 + 1 = 5. A missing name and an empty value both read as an empty string.
  return i < 0 ? String() : Get(i).substr(Name.size() + 1);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  Integer i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(Name + "=" + Value);
  } else {
    Put(i, Name + "=" + Value);
  }
}

String TStrings::Text() const {
  String out;
  for (Integer i = 0; i < Count(); ++i) {
    if (i > 0) out += "\r\n";
    out += Get(i);
  }
  return out;
}

void TStrings::SetText(const String& value) {
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  Clear();
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find_first_of("\r\n", start);
    if (end == String::npos) {
      Add(value.substr(start));
      break;
    }
    Add(value.substr(start, end - start));
    // CR LF is one break, and so is a lone CR or LF. "a\r\n\nb" is cut at 1, resumes at 3, adds an
    // empty line for the LF there, then adds b from 4.
    start = end + (value[end] == '\r' && end + 1 < value.size() && value[end + 1] == '\n' ? 2 : 1);
  }
}

String TStrings::CommaText() const {
  String out;
  for (Integer i = 0; i < Count(); ++i) {
    if (i > 0) out += ',';
    String s = Get(i);
    // An empty string is written as a pair of quotes, which keeps a list of one empty string apart
    // from an empty list.
    if (s.empty() || s.find_first_of(" ,\"") != String::npos) {
      out += '"';
      for (char c : s) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    } else {
      out += s;
    }
  }
  return out;
}

void TStrings::SetCommaText(const String& value) {
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  Clear();
  size_t i = 0;
  while (i < value.size()) {
    String item;
    if (value[i] == '"') {
      ++i;
      while (i < value.size()) {
        // Two quotes in a row stand for one inside the item; a single one ends it, and anything up
        // to the next comma is skipped. An item never closed takes the rest of the text.
        if (value[i] == '"') {
          if (i + 1 < value.size() && value[i + 1] == '"') { item += '"'; i += 2; continue; }
          ++i;
          break;
        }
        item += value[i++];
      }
      while (i < value.size() && value[i] != ',') ++i;
    } else {
      size_t end = value.find(',', i);
      if (end == String::npos) end = value.size();
      item = Trim(value.substr(i, end - i));
      i = end;
    }
    Add(item);
    if (i < value.size() && value[i] == ',') {
      ++i;
      // A comma at the very end announces one more item that the loop would not reach: "a," gives
      // a and an empty string.
      if (i == value.size()) Add(String());
    }
  }
}

void TStrings::SaveToStream(TStream* Stream) const {
  String all;
  for (Integer i = 0; i < Count(); ++i) {
    all += Get(i);
    all += "\r\n";
  }
  Stream->WriteBuffer(all.data(), static_cast<Int64>(all.size()));
}

void TStrings::SaveToFile(const String& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // The bytes are read before SetText clears the list, so a read that throws leaves the old lines
  // in place.
  std::vector<uint8_t> bytes = Stream->ReadAll();
  SetText(String(bytes.begin(), bytes.end()));
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromStream(&file);
}

void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The count drops before SetUpdateState runs, so TStringList::Changed finds zero and sends one
  // OnChange for the whole batch. A call without a matching BeginUpdate does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(const TStrings* Strings) const {
  if (Strings->Count() != Count()) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* strings = dynamic_cast<TStrings*>(Source)) {
    // Without this test Clear would empty the source before it is copied.
    if (strings == this) return;
    BeginUpdate();
    {
      TScopeExit endUpdate([&] { EndUpdate(); });
      Clear();
      AddStrings(strings);
    }
    return;
  }
  TPersistent::Assign(Source);
}

// TStringList ----------------------------------------------------------------------------------

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  if (FCaseSensitive) return S1 < S2 ? -1 : S1 == S2 ? 0 : 1;
  return TStrings::CompareStrings(S1, S2);
}

String TStringList::Get(Integer Index) const {
  if (Index < 0 || Index >= Count()) ErrorIndex(Index);
  return FItems[Index].text;
}

TObject* TStringList::GetObject(Integer Index) const {
  if (Index < 0 || Index >= Count()) ErrorIndex(Index);
  return FItems[Index].object;
}

void TStringList::Put(Integer Index, const String& S) {
  // New text could break the order that Find needs.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  if (Index < 0 || Index >= Count()) ErrorIndex(Index);
  Changing();
  FItems[Index].text = S;
  Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) ErrorIndex(Index);
  Changing();
  FItems[Index].object = AObject;
  Changed();
}

// Expects Index in 0..Count without checking it; Add and Insert see to that.
void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject) {
  Changing();
  FItems.insert(FItems.begin() + Index, Item{S, AObject});
  Changed();
}

Integer TStringList::Add(const String& S) {
  Integer index;
  // FDuplicates matters on a sorted list alone; an unsorted one appends whatever comes. Find sets
  // index even when it returns false, to the place that keeps the order.
  if (!FSorted) {
    index = Count();
  } else if (Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  InsertItem(index, S, nullptr);
  return index;
}

void TStringList::Insert(Integer Index, const String& S) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > Count()) ErrorIndex(Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) ErrorIndex(Index);
  Changing();
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  Changing();
  FItems.clear();
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= Count()) ErrorIndex(Index1);
  if (Index2 < 0 || Index2 >= Count()) ErrorIndex(Index2);
  Changing();
  std::swap(FItems[Index1], FItems[Index2]);
  Changed();
}

bool TStringList::Find(const String& S, Integer& Index) const {
  Integer lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    int c = CompareStrings(FItems[mid].text, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // With dupAccept the search goes on leftwards to the first of several equal strings: in a,
        // b, b, c, b is hit at 1, then a at 0 moves lo to 1. Otherwise lo = mid exceeds hi and
        // ends the loop at this hit.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

Integer TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  Integer index;
  return Find(S, index) ? index : -1;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, Integer a, Integer b) {
    return list.CompareStrings(list.FItems[a].text, list.FItems[b].text);
  });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, Integer, Integer)>& compare) {
  if (FItems.size() < 2) return;
  Changing();
  // Sorting positions keeps the comparison in terms of indexes, as custom sorts expect.
  std::vector<Integer> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  // FItems stays untouched until the order is settled, so an exception from compare loses no
  // entry. Equal entries keep their relative order. For c, a, b the positions become 1, 2, 0, and
  // moving the items in that order gives a, b, c.
  std::stable_sort(order.begin(), order.end(),
                   [&](Integer a, Integer b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FItems.size());
  for (Integer i : order) sorted.push_back(std::move(FItems[i]));
  FItems = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  // Sorting comes first, so the flag stays clear if it throws.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  FCaseSensitive = value;
  // The old order would mislead Find: a, B has to become B, a once case counts. The flag is set
  // first because Sort compares through it.
  if (FSorted) Sort();
}
