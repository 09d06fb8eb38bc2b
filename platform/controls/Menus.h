#pragma once
// Menu items and the popup menu. A popup menu shows its items in a window of its own above
// everything and is worked with the mouse and the keys (Up, Down, Home, End, Enter, Esc and the
// accelerator letters); the chosen item's OnClick runs after the menu has closed.

#include <memory>
#include <vector>

#include "platform/controls/ControlPaint.h"

class TMenuWindow;
class TPopupMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  String ClassName() const override { return "TMenuItem"; }
  static void DeclareProperties(TPublished<TMenuItem, TComponent>& P);

  // "-" makes the item a separator line; "&x" marks the accelerator letter x.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value) { FCaption = value; }
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool value) { FChecked = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool value) { FDefault = value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }

  // Sub-items, in menu order. The list does not own items that have an owner component; items
  // without one are freed with their parent item.
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer index) const;
  TMenuItem* operator[](Integer index) const { return Items(index); }
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  void Insert(Integer Index, TMenuItem* Item);
  // Takes an item out of the list without freeing it.
  void Remove(TMenuItem* Item);
  void Delete(Integer Index) { Remove(Items(Index)); }
  // Frees the sub-items.
  void Clear();
  Integer IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  Integer MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

  virtual void Click();
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 private:
  friend class TPopupMenu;
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  String FHint;
  TMenuItem* FParent = nullptr;
  TPopupMenu* FMenu = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TCustomPopupMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  String ClassName() const override { return "TPopupMenu"; }
  static void DeclareProperties(TPublished<TPopupMenu, TComponent>& P);

  TMenuItem* Items() const { return FItems.get(); }
  // Runs OnPopup, shows the menu with its top-left corner at the screen point (moved to stay
  // on the screen) and returns once it has closed and the chosen item's OnClick has run.
  void Popup(int X, int Y) override;
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  // The window while the menu is shown, else null.
  TMenuWindow* Window() const { return FWindow.get(); }
  // Closes a shown menu without a choice.
  void CloseMenu();

  TNotifyEvent OnPopup;

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 private:
  // Runs the shown menu until it closes, then takes it down; the item chosen, or null.
  TMenuItem* TrackMenu();

  std::unique_ptr<TMenuItem> FItems;
  std::unique_ptr<TMenuWindow> FWindow;
  bool FAutoPopup = true;
};

// The window a popup menu shows its visible items in, on the screen above everything.
class TMenuWindow : public TCustomControl {
 public:
  explicit TMenuWindow(TPopupMenu* menu);
  String ClassName() const override { return "TMenuWindow"; }

  // The visible items, in the order shown, and where each one is (client coordinates).
  const std::vector<TMenuItem*>& Entries() const { return FEntries; }
  TRect EntryRect(Integer index) const;
  Integer EntryAt(int x, int y) const;
  // The highlighted entry, or -1.
  Integer HotIndex() const { return FHot; }
  void SetHotIndex(Integer value);
  // Measures the items and shows the window at the screen point.
  void ShowAt(int x, int y);
  bool Closed() const { return FClosed; }
  TMenuItem* Chosen() const { return FChosen; }
  void Finish(TMenuItem* chosen);
  // Hides the menu by letting go of its window.
  void ReleaseHandle();
  // Key messages the menu takes while it is shown.
  void HandleKey(const MSG& msg);

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool CanBeTopLevel() const override { return true; }
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void MoveHot(int step);
  bool Choosable(Integer index) const;

  TPopupMenu* FMenu;
  std::vector<TMenuItem*> FEntries;
  std::vector<TRect> FRects;
  Integer FHot = -1;
  bool FClosed = false;
  TMenuItem* FChosen = nullptr;
};
