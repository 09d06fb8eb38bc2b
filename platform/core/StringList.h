#pragma once
// TStrings, the list of strings (each with an optional object) behind memos, list boxes and
// combo boxes, and TStringList, the list that stores them itself.

#include <vector>

#include "platform/core/Classes.h"

class TStrings : public TPersistent {
 public:
  String ClassName() const override { return "TStrings"; }

  virtual Integer Count() const = 0;
  String Strings(Integer index) const { return Get(index); }
  void SetStrings(Integer index, const String& value) { Put(index, value); }
  String operator[](Integer index) const { return Get(index); }
  // The objects ride along with their strings; the list does not own them.
  TObject* Objects(Integer index) const { return GetObject(index); }
  void SetObjects(Integer index, TObject* value) { PutObject(index, value); }

  // Returns the index the string got (a sorted list puts it in its place).
  virtual Integer Add(const String& S);
  Integer AddObject(const String& S, TObject* AObject);
  void AddStrings(const TStrings* Strings);
  virtual void Insert(Integer Index, const String& S) = 0;
  void InsertObject(Integer Index, const String& S, TObject* AObject);
  virtual void Delete(Integer Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(Integer Index1, Integer Index2);
  void Move(Integer CurIndex, Integer NewIndex);
  // -1 when absent; case-insensitive unless the list says otherwise.
  virtual Integer IndexOf(const String& S) const;
  Integer IndexOfObject(const TObject* AObject) const;

  // Name=Value lines.
  String Names(Integer index) const;
  String Values(const String& Name) const;
  void SetValues(const String& Name, const String& Value);
  Integer IndexOfName(const String& Name) const;

  // The lines joined by CR LF. Setting it splits at CR LF, LF or CR; a final line break
  // does not make an extra empty line.
  String Text() const;
  virtual void SetText(const String& value);
  // Lines separated by commas, quoted with '"' when they hold a space, comma or quote.
  String CommaText() const;
  void SetCommaText(const String& value);

  // Every line, the last one too, followed by CR LF; the bytes as the strings hold them; an
  // empty list writes nothing.
  void SaveToStream(TStream* Stream) const;
  void SaveToFile(const String& FileName) const;  // EFCreateError "Cannot create file %s"
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);      // EFOpenError "Cannot open file %s"

  // Suspends change notices (and sorting work in derived lists) while many lines change.
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  bool Equals(const TStrings* Strings) const;
  void Assign(TPersistent* Source) override;

 protected:
  virtual String Get(Integer Index) const = 0;
  virtual TObject* GetObject(Integer Index) const { return nullptr; }
  virtual void Put(Integer Index, const String& S);
  virtual void PutObject(Integer Index, TObject* AObject) {}
  virtual void SetUpdateState(bool Updating) {}
  virtual int CompareStrings(const String& S1, const String& S2) const;
  // EListError "List index out of bounds (n)".
  [[noreturn]] static void ErrorIndex(Integer Index);

 private:
  Integer FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  TStringList() = default;
  String ClassName() const override { return "TStringList"; }

  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  Integer Add(const String& S) override;
  void Insert(Integer Index, const String& S) override;  // EListError on a sorted list
  void Delete(Integer Index) override;
  void Clear() override;
  void Exchange(Integer Index1, Integer Index2) override;
  Integer IndexOf(const String& S) const override;
  // Binary search of a sorted list: true when found; Index is where S is or would go.
  bool Find(const String& S, Integer& Index) const;
  virtual void Sort();
  void CustomSort(const std::function<int(const TStringList&, Integer, Integer)>& compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  String Get(Integer Index) const override;
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) const override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct Item {
    String text;
    TObject* object = nullptr;
  };
  void InsertItem(Integer Index, const String& S, TObject* AObject);

  std::vector<Item> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};
