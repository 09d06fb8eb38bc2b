/*
 * Runs popup menus with a window and a message loop of its own. TMenuItem objects form a tree, and
 * a popup menu holds a nameless root item whose children are its entries. Popup builds a
 * TMenuWindow from the visible ones, places it, captures the mouse and stays in TrackMenu until
 * the window is closed. Keys and mouse events change the window's highlight or end in Finish,
 * which records the choice and destroys the handle. The window object outlives its handle, so
 * TrackMenu can still read the choice before freeing it, and only then does the chosen item's
 * Click run.
 */
#include "platform/controls/Menus.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/core/ScopeGuard.h"

namespace {

// Pixels. ShowAt sizes the entries with these and Paint places the check mark and the text by
// them, so the two stay in step.
constexpr int kBorder = 3;
constexpr int kCheckColumn = 18;
constexpr int kRightMargin = 18;
constexpr int kSeparatorHeight = 8;

// Key releases count too: the menu's loop takes them from the queue and HandleKey drops them, so
// the focused control never sees them.
bool IsMenuKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

// Draws the same one-pixel tick three times, each a pixel lower, which gives a stroke three pixels
// high.
void DrawCheckMark(TCanvas* canvas, int cx, int cy, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->Pen()->SetWidth(1);
  for (int i = 0; i < 3; ++i) {
    canvas->MoveTo(cx - 3, cy - 1 + i);
    canvas->LineTo(cx - 1, cy + 1 + i);
    canvas->LineTo(cx + 4, cy - 4 + i);
  }
}

}  // namespace

// TMenuItem ---------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the parent first so that it keeps no dangling pointer. Children with an owner are only
// unlinked, the others are deleted; clearing FParent beforehand stops a child's destructor from
// calling back into this list.
TMenuItem::~TMenuItem() {
  Destroying();
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    child->FParent = nullptr;
    if (!child->Owner()) delete child;
  }
}

TMenuItem* TMenuItem::Items(Integer index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

// A null Item is ignored. The walk up the parents keeps the tree free of cycles. The index is
// clamped: with three items, 9 appends at 3 and -1 inserts at 0.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation("A menu item cannot hold itself");
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

// Unlinks without deleting; an item that is not in the list is left alone.
void TMenuItem::Remove(TMenuItem* Item) {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

// Deletes the children whether or not they have an owner, unlike the destructor.
void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    child->FParent = nullptr;
    delete child;
  }
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TMenuItem::Click() {
  if (FEnabled && OnClick) OnClick(this);
}

// An entry directly under a popup menu reports the menu, not its root item; SetParentComponent
// makes the same translation the other way.
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// Leaves the old parent before joining the new one. A value that is neither a popup menu nor a
// menu item leaves the item without a parent.
void TMenuItem::SetParentComponent(TComponent* value) {
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TPopupMenu*>(value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(value)) item->Add(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Walks a copy, so Proc may add or remove items meanwhile.
  for (TMenuItem* item : std::vector<TMenuItem*>(FItems)) Proc(item);
}

void TMenuItem::DeclareProperties(TPublished<TMenuItem, TComponent>& P) {
  P.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  P.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  P.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  P.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  P.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Default("");
  P.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  P.Property("OnClick", &TMenuItem::OnClick);
}
VELMORA_REGISTER_CLASS(TMenuItem)

// TPopupMenu --------------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TCustomPopupMenu(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // Marks the root, by which GetParentComponent recognises top-level entries.
  FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu() {
  Destroying();
  // The window points to the items, so it goes before FItems does.
  FWindow.reset();
}

void TPopupMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Owner() == Root) Proc(FItems->Items(i));
}

// Only marks the window closed; TrackMenu's loop then ends and frees it, so a handler running
// inside that loop can call this.
void TPopupMenu::CloseMenu() {
  if (FWindow && !FWindow->Closed()) FWindow->Finish(nullptr);
}

void TPopupMenu::Popup(int X, int Y) {
  if (FWindow) return;  // already shown
  // Runs before the window collects its entries, so a handler can still add, hide or show items.
  if (OnPopup) OnPopup(this);
  FWindow = std::make_unique<TMenuWindow>(this);
  if (FWindow->Entries().empty()) {
    FWindow.reset();
    return;
  }
  FWindow->ShowAt(X, Y);
  // With the capture, a press outside the menu also arrives at TMenuWindow::MouseDown, which
  // closes it.
  SetCapture(FWindow->Handle());
  // The item runs after the menu is gone, as a click on it would.
  if (TMenuItem* chosen = TrackMenu()) chosen->Click();
}

TMenuItem* TPopupMenu::TrackMenu() {
  // Runs on every way out, exceptions included. On a normal return Chosen() is read first, while
  // the window still exists.
  TScopeExit takeDown([this] {
    if (GetCapture() == FWindow->Handle()) ReleaseCapture();
    FWindow.reset();
  });
  // The menu's own loop: keys go to the menu whatever has the focus; everything else is
  // handled as usual (headless, an empty queue runs the next test step).
  while (!FWindow->Closed()) {
    MSG msg;
    // Peeks without removing, so a message that is not a key stays queued for HandleMessage.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && IsMenuKeyMessage(msg.message)) {
      PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
      // Posts the character message for the key, which a later pass hands to HandleKey for the
      // accelerator letters.
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) TranslateMessage(&msg);
      FWindow->HandleKey(msg);
      continue;
    }
    Application->HandleMessage();
    if (Application->Terminated()) FWindow->Finish(nullptr);
  }
  return FWindow->Chosen();
}

void TPopupMenu::DeclareProperties(TPublished<TPopupMenu, TComponent>& P) {
  P.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  P.Property("OnPopup", &TPopupMenu::OnPopup);
}
VELMORA_REGISTER_CLASS(TPopupMenu)

// TMenuWindow -------------------------------------------------------------------------------------

TMenuWindow::TMenuWindow(TPopupMenu* menu) : TCustomControl(nullptr), FMenu(menu) {
  FControlStyle -= csCaptureMouse;
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clMenu;
  FFont->SetColor(clMenuText);
  // Hidden items are left out, so entry numbers differ from item numbers: with A, a hidden B and
  // C, C is item 2 but entry 1.
  TMenuItem* root = menu->Items();
  for (Integer i = 0; i < root->Count(); ++i)
    if (root->Items(i)->Visible()) FEntries.push_back(root->Items(i));
}

void TMenuWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The window never takes the activation, so the form below stays active and the menu depends on
  // TrackMenu to bring it the keys.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

void TMenuWindow::ReleaseHandle() {
  FVisible = false;
  DestroyHandle();
}

// Stacks the entries, then fits the window to the screen. With a line height of 13 an item is 19
// high: item, separator, item occupy 3 to 22, 22 to 30 and 30 to 49, and the client height is 52.
// A widest caption of 60 gives a width of 6 + 18 + 60 + 18 = 102.
void TMenuWindow::ShowAt(int x, int y) {
  TMeasureContext measure;
  measure.SelectFont(Font());
  const int itemHeight = measure.LineHeight() + 6;
  int width = 0, top = kBorder;
  FRects.clear();
  for (const TMenuItem* item : FEntries) {
    const int height = item->IsLine() ? kSeparatorHeight : itemHeight;
    FRects.push_back(TRect{kBorder, top, 0, top + height});
    top += height;
    if (!item->IsLine()) width = std::max(width, static_cast<int>(MeasureCaption(Font(), item->Caption(), DT_SINGLELINE).cx));
  }
  const int clientWidth = kBorder * 2 + kCheckColumn + width + kRightMargin;
  // The right edge had to wait until the widest caption was known.
  for (TRect& r : FRects) r.right = clientWidth - kBorder;
  const int clientHeight = top + kBorder;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Too far right, the menu slides left; too low, it flips above the point. On a screen 600 high,
  // y = 590 with height 52 becomes 538.
  if (x + clientWidth > screenWidth) x = std::max(0, screenWidth - clientWidth);
  if (y + clientHeight > screenHeight) y = std::max(0, y - clientHeight);
  HandleNeeded();
  FVisible = true;
  SetWindowPos(FHandle, HWND_TOPMOST, x, y, clientWidth, clientHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FLeft = x;
  FTop = y;
  FWidth = clientWidth;
  FHeight = clientHeight;
  Invalidate();
}

TRect TMenuWindow::EntryRect(Integer index) const {
  if (index < 0 || index >= static_cast<Integer>(FRects.size())) return TRect{};
  return FRects[static_cast<size_t>(index)];
}

// Gives -1 on the border and outside. Right and bottom edges are exclusive, so a shared edge
// belongs to the lower entry.
Integer TMenuWindow::EntryAt(int x, int y) const {
  for (size_t i = 0; i < FRects.size(); ++i)
    if (PtInRect(&FRects[i], Point(x, y))) return static_cast<Integer>(i);
  return -1;
}

// A disabled entry can be highlighted but not chosen.
bool TMenuWindow::Choosable(Integer index) const {
  if (index < 0 || index >= static_cast<Integer>(FEntries.size())) return false;
  const TMenuItem* item = FEntries[static_cast<size_t>(index)];
  return !item->IsLine() && item->Enabled();
}

// A separator or an index past the end clears the highlight; the window is repainted only on a
// change.
void TMenuWindow::SetHotIndex(Integer value) {
  if (value >= 0 && (value >= static_cast<Integer>(FEntries.size()) || FEntries[static_cast<size_t>(value)]->IsLine()))
    value = -1;
  if (value == FHot) return;
  FHot = value;
  Invalidate();
}

// Null means closed without a choice. The item is not run here; Popup does that once the loop has
// ended.
void TMenuWindow::Finish(TMenuItem* chosen) {
  FChosen = chosen;
  FClosed = true;
  ReleaseHandle();
}

// Steps over separators and wraps: with four entries, 3 down gives (3 + 1 + 4) % 4 = 0. With no
// highlight it starts at the first or last entry. Trying at most count entries ends the search
// when all are separators.
void TMenuWindow::MoveHot(int step) {
  const auto count = static_cast<Integer>(FEntries.size());
  Integer index = FHot;
  for (Integer n = 0; n < count; ++n) {
    index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    if (!FEntries[static_cast<size_t>(index)]->IsLine()) {
      SetHotIndex(index);
      return;
    }
  }
}

void TMenuWindow::HandleKey(const MSG& msg) {
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    switch (msg.wParam) {
      case VK_DOWN: MoveHot(1); break;
      case VK_UP: MoveHot(-1); break;
      // Clearing the highlight first makes MoveHot start from the end its step implies.
      case VK_HOME: FHot = -1; MoveHot(1); break;
      case VK_END: FHot = -1; MoveHot(-1); break;
      case VK_ESCAPE:
      case VK_MENU: Finish(nullptr); break;
      case VK_RETURN:
        // Enter on a disabled entry keeps the menu open; with nothing highlighted it closes the
        // menu.
        if (Choosable(FHot)) Finish(FEntries[static_cast<size_t>(FHot)]);
        else if (FHot < 0) Finish(nullptr);
        break;
      default: break;
    }
    return;
  }
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    const auto ch = static_cast<Word>(msg.wParam);
    std::vector<Integer> matches;
    for (size_t i = 0; i < FEntries.size(); ++i)
      if (!FEntries[i]->IsLine() && IsAccel(ch, FEntries[i]->Caption())) matches.push_back(static_cast<Integer>(i));
    if (matches.empty()) {
      MessageBeep(0);
    } else if (matches.size() == 1) {
      SetHotIndex(matches.front());
      if (Choosable(matches.front())) Finish(FEntries[static_cast<size_t>(matches.front())]);
    } else {
      // The letter is shared: it moves the highlight to the next entry that has it.
      const auto next = std::find_if(matches.begin(), matches.end(), [this](Integer i) { return i > FHot; });
      // With matches 1 and 4, the letter moves the highlight from 1 to 4 and then back to 1; Enter
      // makes the choice.
      SetHotIndex(next == matches.end() ? matches.front() : *next);
    }
  }
}

void TMenuWindow::MouseMove(TShiftState Shift, int X, int Y) {
  const Integer index = EntryAt(X, Y);
  // On the menu's own border the highlight stays as it was; outside the window it is cleared.
  if (index >= 0 || X < 0 || Y < 0 || X >= Width() || Y >= Height()) SetHotIndex(index);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TMenuWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) {
    Finish(nullptr);
    return;
  }
  SetHotIndex(EntryAt(X, Y));
}

void TMenuWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const Integer index = EntryAt(X, Y);
  // The entry must already be highlighted by a move or a press. The button is not checked, so
  // either one chooses.
  if (index >= 0 && index == FHot && Choosable(index)) Finish(FEntries[static_cast<size_t>(index)]);
}

void TMenuWindow::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->Brush()->SetColor(clMenu);
  canvas->FillRect(client);
  RECT edge = client;
  DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RECT);
  canvas->SetFont(Font());
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TMenuItem* item = FEntries[i];
    const TRect r = FRects[i];
    if (item->IsLine()) {
      // A dark line with a light one below it looks engraved: a separator from 22 to 30 gets them
      // at 25 and 26.
      const int y = r.top + r.Height() / 2 - 1;
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->MoveTo(r.left + 1, y);
      canvas->LineTo(r.right - 1, y);
      canvas->Pen()->SetColor(clBtnHighlight);
      canvas->MoveTo(r.left + 1, y + 1);
      canvas->LineTo(r.right - 1, y + 1);
      continue;
    }
    const bool hot = static_cast<Integer>(i) == FHot;
    canvas->Brush()->SetColor(hot ? clHighlight : clMenu);
    canvas->FillRect(r);
    TColor textColor = hot ? clHighlightText : clMenuText;
    if (!item->Enabled()) textColor = hot ? clGrayText : clBtnShadow;
    if (item->Checked()) DrawCheckMark(canvas, r.left + kCheckColumn / 2, r.top + r.Height() / 2, textColor);
    const TRect text{r.left + kCheckColumn, r.top, r.right - kRightMargin / 2, r.bottom};
    if (!item->Enabled() && !hot) {
      DrawCaption(canvas, text, item->Caption(), DT_SINGLELINE | DT_VCENTER, false);
    } else {
      canvas->Font()->SetColor(textColor);
      if (item->Default()) canvas->Font()->SetStyle(canvas->Font()->Style() + fsBold);
      DrawCaption(canvas, text, item->Caption(), DT_SINGLELINE | DT_VCENTER, true);
      // Puts the plain font back, so bold and colour do not carry over to the next entry.
      canvas->SetFont(Font());
    }
  }
}
