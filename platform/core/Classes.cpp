/*
 * Implements an ownership tree of components and a family of byte streams over memory and files.
 * An owner keeps its components in a list, deletes them when it dies, and passes insert and remove
 * notices down the tree. Components with no owner in common can still hear of each other's end
 * through a free-notification list, which links both sides. On the stream side, sizing,
 * exact-length transfer and copying are built from Read, Write and Seek, so the memory and file
 * classes supply mainly those.
 */
#include "platform/core/Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

void ClearPublishedFields(TComponent* Owner, TComponent* Component);  // TypInfo.cpp

// TPersistent --------------------------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
  // The copy is handed to the source, which may know how to write itself into this type. The base
  // AssignTo throws, so a pair that neither class supports ends in EConvertError naming both
  // classes.
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

// TComponent ---------------------------------------------------------------------------------

bool IsValidIdent(const String& ident) {
  if (ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // The first character may not be a digit: "Item_2" passes, "2nd" fails here. The ranges are
  // plain ASCII, so accented letters are refused.
  if (!alpha(ident[0])) return false;
  return std::all_of(ident.begin(), ident.end(),
                     [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) {
    // The design state is taken over before InsertComponent, so handlers of the insert notice
    // already see it.
    if (AOwner->IsDesigning()) FState.Include(TComponentStateItem::csDesigning);
    AOwner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  // The flag goes up first because RemoveComponent tests it while the owned components are being
  // freed.
  Destroying();
  // Tell everyone who asked, then free what we own, then leave our owner.
  while (!FFreeNotifies.empty()) {
    // Each entry is popped and the reverse link cut before the other side is told, so the loop
    // shrinks the list whatever the handler does.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveFreeNotifier(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() { FState.Include(TComponentStateItem::csDestroying); }

void TComponent::DestroyComponents() {
  // Works from the back, so the last inserted goes first, and rereads the list each time because a
  // child's destructor may change it. RemoveComponent comes before delete: notices go out while
  // the child is still whole, and its cleared FOwner keeps its destructor from calling back here.
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    RemoveComponent(child);
    delete child;
  }
}

TComponent* TComponent::Components(Integer index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return FComponents[index];
}

Integer TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto it = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
  return it == FOwner->FComponents.end() ? -1 : static_cast<Integer>(it - FOwner->FComponents.begin());
}

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // A new name that SameText equates with the current one skips the search, which would otherwise
  // find the component itself.
  if (AComponent != nullptr && !SameText(CurName, NewName) && FindComponent(NewName) != nullptr)
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetName(const String& NewName) {
  // This comparison is exact, unlike the one in ValidateRename. All checks come before the
  // assignment, so a refused name leaves the old one in place. An empty name is allowed.
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("''" + NewName + "'' is not a valid component name");
  if (FOwner != nullptr) FOwner->ValidateRename(this, FName, NewName);
  FName = NewName;
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentState(TComponentStateItem::csDesigning, value);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::SetComponentState(TComponentStateItem item, bool on) {
  if (on) FState.Include(item);
  else FState.Exclude(item);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  // The empty current name makes ValidateRename treat any name as new, so a clash with a component
  // already owned here is caught.
  if (!AComponent->FName.empty()) ValidateRename(AComponent, String(), AComponent->FName);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  // Sent while the component is still in the list and still has its owner, so handlers can look at
  // both.
  Notification(AComponent, opRemove);
  // Notification may have changed the list; look again.
  it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
  // Skipped during destruction: inside ~TComponent the derived parts of this owner are already
  // gone.
  if (!IsDestroying()) ClearPublishedFields(this, AComponent);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Cuts the link on both sides, so neither destructor will later reach for the other.
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // An owner passes the news on to everything it owns.
  for (size_t i = 0; i < FComponents.size(); ++i) {
    // Indexing with a fresh size check survives handlers that add or remove components, where an
    // iterator could be left dangling.
    TComponent* c = FComponents[i];
    if (c != AComponent) c->Notification(AComponent, Operation);
  }
}

void TComponent::InsertFreeNotifier(TComponent* other) {
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end())
    FFreeNotifies.push_back(other);
}

void TComponent::RemoveFreeNotifier(TComponent* other) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), other),
                       FFreeNotifies.end());
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // Registered both ways: whichever of the two dies first tells the other and removes itself from
  // its list.
  AComponent->InsertFreeNotifier(this);
  InsertFreeNotifier(AComponent);
  FState.Include(TComponentStateItem::csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveFreeNotifier(AComponent);
  AComponent->RemoveFreeNotifier(this);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Only the root reports what it owns, and only components without a parent; the others are left
  // out here.
  if (Root != this) return;
  for (size_t i = 0; i < FComponents.size(); ++i)
    if (!FComponents[i]->HasParent()) Proc(FComponents[i]);
}

void TComponent::BeginLoading() {
  FState.Include(TComponentStateItem::csLoading);
  FState.Include(TComponentStateItem::csReading);
}

void TComponent::Loaded() {
  FState.Exclude(TComponentStateItem::csLoading);
  FState.Exclude(TComponentStateItem::csReading);
}

// Streams ------------------------------------------------------------------------------------

Int64 TStream::Size() {
  // The size is found by seeking to the end, so the old position is saved and put back.
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, Int64 count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, Int64 count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* source, Int64 count) {
  // A count of 0 means the whole source from its start, not nothing. Otherwise copying begins at
  // the source's current position. For 150000 bytes the passes are 65536, 65536 and 18928; a short
  // read or write throws midway, leaving what was already copied.
  if (count == 0) {
    source->SetPosition(0);
    count = source->Size();
  }
  char buf[65536];
  Int64 left = count;
  while (left > 0) {
    Int64 n = std::min<Int64>(left, sizeof buf);
    source->ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    left -= n;
  }
  return count;
}

std::vector<uint8_t> TStream::ReadAll() {
  Int64 pos = Position();
  Int64 size = Size();
  // Only the rest after the current position is taken: size 10 at position 4 gives 6 bytes. A
  // position past the end gives an empty result.
  std::vector<uint8_t> out(static_cast<size_t>(std::max<Int64>(0, size - pos)));
  if (!out.empty()) ReadBuffer(out.data(), static_cast<Int64>(out.size()));
  return out;
}

Int64 TMemoryStream::Read(void* buffer, Int64 count) {
  if (count <= 0 || FPosition >= static_cast<Int64>(FData.size())) return 0;
  Int64 n = std::min<Int64>(count, static_cast<Int64>(FData.size()) - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* buffer, Int64 count) {
  if (count <= 0) return 0;
  // Grows only when the write passes the end: 5 bytes at position 8 of 10 make the size 13. After
  // a seek beyond the end, resize fills the gap with zeros.
  if (FPosition + count > static_cast<Int64>(FData.size())) FData.resize(static_cast<size_t>(FPosition + count));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

Int64 TMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : static_cast<Int64>(FData.size());
  // Clamped at the start but not at the end: with 10 bytes, -3 from soEnd gives 7 and -20 gives 0,
  // while 15 from the beginning stays 15.
  FPosition = std::max<Int64>(0, base + offset);
  return FPosition;
}

void TMemoryStream::SetSize(Int64 newSize) {
  FData.resize(static_cast<size_t>(std::max<Int64>(0, newSize)));
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  FData = stream->ReadAll();
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream f(fileName, fmOpenRead);
  LoadFromStream(&f);
}

void TMemoryStream::SaveToStream(TStream* stream) {
  // Writes all the data whatever FPosition is, starting at the target's own position.
  stream->WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
}

void TMemoryStream::SaveToFile(const String& fileName) {
  TFileStream f(fileName, fmCreate);
  SaveToStream(&f);
}

TFileStream::TFileStream(const String& fileName, Word mode) : FFileName(fileName) {
  if (mode == fmCreate) {
    FFd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (FFd < 0) throw EFCreateError("Cannot create file " + fileName);
  } else {
    int flags = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    FFd = ::open(fileName.c_str(), flags | O_CLOEXEC);
    struct stat st{};
    // Opening a directory for reading succeeds, so it is turned away here. The descriptor must be
    // closed by hand, since a constructor that throws never runs its destructor.
    if (FFd >= 0 && (::fstat(FFd, &st) != 0 || S_ISDIR(st.st_mode))) {
      ::close(FFd);
      FFd = -1;
    }
    if (FFd < 0) throw EFOpenError("Cannot open file " + fileName);
  }
}

TFileStream::~TFileStream() {
  if (FFd >= 0) ::close(FFd);
}

Int64 TFileStream::Read(void* buffer, Int64 count) {
  Int64 done = 0;
  while (done < count) {
    ssize_t n = ::read(FFd, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end the loop with a short count, which ReadBuffer turns
    // into EReadError. An interrupted call is simply repeated.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Write(const void* buffer, Int64 count) {
  Int64 done = 0;
  while (done < count) {
    ssize_t n = ::write(FFd, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Partial writes are continued from where they stopped; a failure shows only as a count below
    // the one asked for, so callers that need every byte use WriteBuffer.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Seek(Int64 offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(FFd, offset, whence);
}

void TFileStream::SetSize(Int64 newSize) {
  // ftruncate cuts or extends with zeros and leaves the file position where it was.
  if (::ftruncate(FFd, newSize) != 0) throw EWriteError("Cannot set the size of " + FFileName);
}
