#pragma once
// Persistent objects, components with ownership and notification, and streams.

#include <memory>
#include <vector>

#include "platform/core/SysUtils.h"

class TComponent;
template <class C, class Parent>
class TPublished;  // platform/core/TypInfo.h

// How a text sits in its space: a field's, a column's, a label's.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TPersistent : public TObject {
 public:
  // Copies Source into this object; what cannot be taken raises
  // EConvertError "Cannot assign a <Source class> to a <this class>".
  virtual void Assign(TPersistent* Source);
  String ClassName() const override { return "TPersistent"; }

 protected:
  virtual void AssignTo(TPersistent* Dest);
  // The object that owns this one in a form description (a font's control), if any.
  virtual TPersistent* GetOwner() { return nullptr; }
};

enum class TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning,
                                 csAncestor, csUpdating, csFixups, csFreeNotification,
                                 csInline, csDesignInstance };
using TComponentState = TSet<TComponentStateItem>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  String ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  TComponent* Components(Integer index) const;
  Integer ComponentIndex() const;
  TComponent* FindComponent(const String& name) const;

  const String& Name() const { return FName; }
  // A valid identifier, unique among the owner's components (case-insensitive);
  // EComponentError otherwise.
  virtual void SetName(const String& NewName);
  Integer Tag() const { return FTag; }
  void SetTag(Integer value) { FTag = value; }

  TComponentState ComponentState() const { return FState; }
  bool IsDesigning() const { return FState.Contains(TComponentStateItem::csDesigning); }
  bool IsLoading() const { return FState.Contains(TComponentStateItem::csLoading); }
  bool IsDestroying() const { return FState.Contains(TComponentStateItem::csDestroying); }
  // Puts this component and everything it owns (now and later) into the designing state,
  // as the form designer does with the forms it edits.
  void SetDesigning(bool value, bool setChildren = true);
  void SetComponentState(TComponentStateItem item, bool on);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Asks to be told (through Notification) when AComponent is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  void DestroyComponents();

  // Called by form reading once the whole description has been read.
  virtual void Loaded();
  void BeginLoading();  // enters csLoading and csReading
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // Published: Name (written as the object's header, not as a property) and Tag.
  static void DeclareProperties(TPublished<TComponent, TPersistent>& P);

  // Form descriptions nest a component inside its parent component (a control inside its
  // panel). Those that can have one say so; reading calls SetParentComponent before the
  // component's properties, writing asks GetChildren what to write inside a component.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* value) {}
  // The components written inside this one, in order. The root lists what it owns that
  // has no parent; containers (controls) add their children owned by Root.
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);

 protected:
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  // Marks the component as being destroyed; derived destructors may call it first.
  void Destroying();

 private:
  void InsertFreeNotifier(TComponent* other);
  void RemoveFreeNotifier(TComponent* other);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  String FName;
  Integer FTag = 0;
  TComponentState FState;
};

bool IsValidIdent(const String& ident);

// Streams -----------------------------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  virtual Int64 Read(void* buffer, Int64 count) = 0;
  virtual Int64 Write(const void* buffer, Int64 count) = 0;
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;
  virtual void SetSize(Int64 newSize) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  Int64 Size();
  // Read or write exactly count bytes; EReadError "Stream read error" / EWriteError otherwise.
  void ReadBuffer(void* buffer, Int64 count);
  void WriteBuffer(const void* buffer, Int64 count);
  // Copies count bytes from source (0: the whole source from its start); returns the count.
  Int64 CopyFrom(TStream* source, Int64 count);
  // The rest of the stream from the current position.
  std::vector<uint8_t> ReadAll();
  String ClassName() const override { return "TStream"; }
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> data) : FData(std::move(data)) {}
  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SetSize(Int64 newSize) override;
  void Clear() { FData.clear(); FPosition = 0; }
  const uint8_t* Memory() const { return FData.data(); }
  std::vector<uint8_t>& Data() { return FData; }
  const std::vector<uint8_t>& Data() const { return FData; }
  void LoadFromStream(TStream* stream);
  void LoadFromFile(const String& fileName);
  void SaveToStream(TStream* stream);
  void SaveToFile(const String& fileName);
  String ClassName() const override { return "TMemoryStream"; }

 private:
  std::vector<uint8_t> FData;
  Int64 FPosition = 0;
};

enum TFileMode { fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002,
                 fmCreate = 0xFF00 };

class TFileStream : public TStream {
 public:
  // fmCreate makes or truncates the file (EFCreateError "Cannot create file %s");
  // the open modes need an existing file (EFOpenError "Cannot open file %s").
  TFileStream(const String& fileName, Word mode);
  ~TFileStream() override;
  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SetSize(Int64 newSize) override;
  const String& FileName() const { return FFileName; }
  String ClassName() const override { return "TFileStream"; }

 private:
  String FFileName;
  int FFd = -1;
};

// The lists every layer uses with components.
#include "platform/core/StringList.h"
#include "platform/core/Collection.h"
