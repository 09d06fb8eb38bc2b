// TInplaceEdit: the single-line editor of the grid's current cell.

#include <algorithm>

#include "platform/controls/TextLayout.h"
#include "platform/grids/Grids.h"

namespace {
// Paint draws text this far from the left edge, and MouseDown subtracts the same amount, so both
// must use this constant or clicks land beside the caret.
constexpr int kTextMargin = 2;
}

// The editor starts hidden, and Move shows it once it has a non-empty cell rectangle. csOpaque
// fits Paint, which fills the whole client area itself.
TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  FTabStop = false;
  FVisible = false;
  FParentColor = false;
  SetColor(clWindow);
}

// Keeps the selection across a change of text by passing both of its ends through CharStartOffset
// for the new value. It does not call Change, so setting the text neither marks it modified nor
// writes to the grid.
void TInplaceEdit::SetText(const String& value) {
  TCustomControl::SetText(value);
  const Integer start = CharStartOffset(value, FSelStart);
  // Needs the old FSelStart to find the old end, so FSelStart is assigned only afterwards.
  FSelLength = CharStartOffset(value, FSelStart + FSelLength) - start;
  FSelStart = start;
  Invalidate();
}

// Offsets are bytes. A negative or too large end means the end of the text, so (0, -1) selects
// everything. The ends may come in reverse: (5, 2) in plain ASCII text gives start 2, length 3 and
// the caret at the start.
void TInplaceEdit::SetSel(Integer start, Integer end) {
  const String& text = Text();
  Integer length = static_cast<Integer>(text.size());
  if (start < 0) {
    // The framework's convention: a negative start removes the selection.
    FSelStart = CharStartOffset(text, CaretPos());
    FSelLength = 0;
    FCaretAtStart = false;
  } else {
    if (end < 0 || end > length) end = length;
    // Both ends on whole characters; end is where the caret goes.
    start = CharStartOffset(text, start);
    end = CharStartOffset(text, end);
    FSelStart = std::min(start, end);
    FSelLength = std::abs(end - start);
    FCaretAtStart = end < start;
  }
  Invalidate();
}

// An empty or inverted rectangle hides the editor and leaves its bounds as they were.
void TInplaceEdit::Move(const TRect& Loc) {
  if (Loc.right <= Loc.left || Loc.bottom <= Loc.top) {
    SetVisible(false);
    return;
  }
  SetBounds(Loc.left, Loc.top, Loc.right - Loc.left, Loc.bottom - Loc.top);
  SetVisible(true);
  if (HandleAllocated()) BringToFront();
  Invalidate();
}

void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  SetMaxLength(FGrid->GetEditLimit());
  SetFont(FGrid->Font());
  SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
  // Cleared after the load, because text fetched from the grid is not yet an edit by the user.
  FModified = false;
  FScrollX = 0;
}

// Hands the whole text to the grid after each edit, for the cell that is current at the time of
// the call.
void TInplaceEdit::Change() {
  FModified = true;
  if (FGrid) FGrid->SetEditText(FGrid->Col(), FGrid->Row(), Text());
}

// Typing, pasting, cutting and deleting all come through here, so the grid's veto and the length
// limit are applied in one place. A rejected edit leaves the text unchanged.
void TInplaceEdit::ReplaceSelection(const String& text) {
  if (!FGrid || !FGrid->CanEditModify()) return;
  String value = Text();
  value.replace(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength), text);
  // A limit of 0 means none. The room counts the selected characters as free: with a limit of 10
  // and 3 of 8 characters selected, it is 10 - (8 - 3) = 5.
  if (FMaxLength > 0) {
    // The limit counts characters, as the field's size does.
    const Integer room =
        FMaxLength - (CharLength(Text()) - CharLength(Text().substr(static_cast<size_t>(FSelStart),
                                                                    static_cast<size_t>(FSelLength))));
    const TTypedCharLimit::TVerdict verdict = FCharLimit.Judge(text, room);
    if (verdict == TTypedCharLimit::tvDrop) return;
    // KeyPress sends one byte at a time, which the verdict alone decides. Longer text is also
    // measured as the finished value, and if that is too long it is refused whole rather than cut.
    if (verdict == TTypedCharLimit::tvRefuse || (text.size() > 1 && CharLength(value) > FMaxLength)) {
      MessageBeep(0);
      return;
    }
  }
  // Not moved to a character boundary, so when the bytes of a multi-byte character arrive in
  // separate key presses, each lands directly after the one before.
  Integer caret = FSelStart + static_cast<Integer>(text.size());
  TCustomControl::SetText(value);
  FSelStart = caret;
  FSelLength = 0;
  FCaretAtStart = false;
  Change();
  Invalidate();
}

void TInplaceEdit::SendToGrid(Word& Key, TShiftState Shift) {
  if (!FGrid) return;
  FGrid->KeyDown(Key, Shift);
}

// The base class goes first and can consume the key by zeroing it. Keys handled here are zeroed
// too, including those already passed to the grid.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  const String text = Text();
  Integer length = static_cast<Integer>(text.size());
  bool shift = Shift.Contains(ssShift);
  bool ctrl = Shift.Contains(ssCtrl);
  // Shift moves the caret and keeps the selection's other end, the anchor, where it is.
  const Integer caret = CaretPos();
  // With start 2, length 3 and the caret at the start, the anchor is 5. Shift+Right then calls
  // SetSel(5, 3), which shrinks the selection to 3..5.
  const Integer anchor = FCaretAtStart ? FSelStart + FSelLength : FSelStart;
  auto moveCaret = [&](Integer to) {
    to = std::clamp(to, 0, length);
    SetSel(shift ? anchor : to, to);
  };
  switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: case VK_TAB:
    case VK_INSERT: case VK_F2:
      SendToGrid(Key, Shift);
      Key = 0;
      return;
    case VK_LEFT:
      // Left leaves the cell when the caret is at the start of the text or the whole text is
      // selected. With Shift it stays here to work on the selection.
      if (FSelStart == 0 && (FSelLength == 0 || FSelLength == length) && !shift) {
        SendToGrid(Key, Shift);
        Key = 0;
        return;
      }
      // Without Shift, an existing selection collapses to its left edge instead of moving a
      // character further.
      moveCaret(FSelLength > 0 && !shift ? FSelStart : PrevCharOffset(text, caret));
      Key = 0;
      return;
    case VK_RIGHT:
      // The mirror of VK_LEFT. In an empty text both conditions hold, so either arrow goes to the
      // grid.
      if (FSelStart + FSelLength >= length && (FSelLength == 0 || FSelLength == length) && !shift) {
        SendToGrid(Key, Shift);
        Key = 0;
        return;
      }
      moveCaret(FSelLength > 0 && !shift ? FSelStart + FSelLength : NextCharOffset(text, caret));
      Key = 0;
      return;
    case VK_HOME:
      if (ctrl) {
        SendToGrid(Key, Shift);
      } else {
        moveCaret(0);
      }
      Key = 0;
      return;
    case VK_END:
      if (ctrl) {
        SendToGrid(Key, Shift);
      } else {
        moveCaret(length);
      }
      Key = 0;
      return;
    case VK_DELETE:
      if (ctrl) {
        SendToGrid(Key, Shift);
        Key = 0;
        return;
      }
      // With nothing selected, the character after the caret becomes the selection, so
      // ReplaceSelection removes it whole, however many bytes it has.
      if (FSelLength == 0 && FSelStart < length) FSelLength = NextCharOffset(text, FSelStart) - FSelStart;
      if (FSelLength > 0) ReplaceSelection(String());
      Key = 0;
      return;
    default: break;
  }
}

void TInplaceEdit::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  // Unsigned, so that bytes from 128 up, as in UTF-8 text, are not taken for control characters by
  // the test against 32.
  unsigned char ch = static_cast<unsigned char>(Key);
  switch (ch) {
    case '\r': case 27: case '\t':
      if (FGrid) FGrid->KeyPress(Key);
      Key = 0;
      return;
    case 8:  // Backspace
      if (FSelLength == 0 && FSelStart > 0) {
        const Integer before = PrevCharOffset(Text(), FSelStart);
        FSelLength = FSelStart - before;
        FSelStart = before;
      }
      if (FSelLength > 0) ReplaceSelection(String());
      Key = 0;
      return;
    case 1:  // Ctrl+A
      SelectAll();
      Key = 0;
      return;
    case 3:  // Ctrl+C
      if (FSelLength > 0) os::SetClipboardText(Text().substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)));
      Key = 0;
      return;
    case 24:  // Ctrl+X
      if (FSelLength > 0) {
        os::SetClipboardText(Text().substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)));
        ReplaceSelection(String());
      }
      Key = 0;
      return;
    case 22: {  // Ctrl+V: the first line of the clipboard's text
      String text = os::GetClipboardText();
      // Without a line end, find_first_of returns npos and substr keeps the whole text.
      text = text.substr(0, text.find_first_of("\r\n"));
      ReplaceSelection(text);
      Key = 0;
      return;
    }
    default: break;
  }
  if (ch < 32) return;
  if (FGrid && !FGrid->CanEditAcceptKey(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  ReplaceSelection(String(1, Key));
  Key = 0;
}

void TInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Focused() && CanFocus()) SetFocus();
  if (Button == mbLeft) {
    // The caret goes to the character boundary nearest the click.
    const String& text = Text();
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    // Undoes Paint's offset: a click at X = 30 with a scroll of 12 is 30 - 2 + 12 = 40 pixels into
    // the text.
    Integer target = X - kTextMargin + FScrollX;
    Integer best = 0, bestDistance = std::abs(target);
    const auto length = static_cast<Integer>(text.size());
    for (Integer i = 0; i < length;) {
      i = NextCharOffset(text, i);
      // Measures the whole prefix, as Paint does to place the caret, so the two agree.
      Integer distance = std::abs(canvas->TextWidth(text.substr(0, static_cast<size_t>(i))) - target);
      // On a tie the earlier boundary wins: between boundaries at 0 and 8, a click at 4 gives 0.
      if (distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    if (Shift.Contains(ssDouble)) SelectAll();
    else SetSel(best, best);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Without these flags, dialog keyboard handling could take the arrows, Enter or Escape before
// KeyDown and KeyPress see them.
void TInplaceEdit::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
  if (FGrid && FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

// Paint shows the caret and the highlight colours only while focused, so gaining or losing focus
// needs a repaint.
void TInplaceEdit::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TInplaceEdit::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_SETSEL:
      // The cast through int32_t keeps -1 negative even if the sender filled only the low 32 bits;
      // SetSel gives negative values a meaning of their own.
      SetSel(static_cast<Integer>(static_cast<int32_t>(Message.WParam)),
             static_cast<Integer>(static_cast<int32_t>(Message.LParam)));
      Message.Result = 0;
      return;
    case EM_GETSEL:
      // The end goes in the high word and the start in the low word: start 2 with length 3 gives
      // 0x00050002.
      Message.Result = static_cast<LRESULT>((static_cast<uint32_t>(FSelStart + FSelLength) << 16) | static_cast<uint16_t>(FSelStart));
      return;
    case EM_SCROLLCARET:
      // A repaint is enough, since Paint itself scrolls the caret into view.
      Invalidate();
      Message.Result = 0;
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TInplaceEdit::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  const String& text = Text();
  Integer caretX = canvas->TextWidth(text.substr(0, static_cast<size_t>(CaretPos())));
  // Keep the caret in view.
  Integer room = std::max(1, client.right - 2 * kTextMargin);
  // In a client 100 wide the room is 96. A caret at 130 sets the scroll to 34 and is drawn at 2 -
  // 34 + 130 = 98, just inside the right margin.
  if (caretX - FScrollX > room) FScrollX = caretX - room;
  if (caretX < FScrollX) FScrollX = caretX;
  Integer x = kTextMargin - FScrollX;
  Integer y = std::max(0, (client.bottom - canvas->TextHeight("Wg")) / 2);
  SetTextAlign(canvas->Handle(), TA_LEFT);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(x, y, text);
  // The selected part is painted a second time, over the plain text, on a band of its own colour.
  if (FSelLength > 0) {
    Integer from = canvas->TextWidth(text.substr(0, static_cast<size_t>(FSelStart)));
    String selected = text.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
    TRect band{x + from, y, x + from + canvas->TextWidth(selected), y + canvas->TextHeight("Wg")};
    canvas->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
    canvas->FillRect(band);
    canvas->Font()->SetColor(Focused() ? clHighlightText : clWindowText);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(band.left, y, selected);
  }
  if (Focused()) {
    // The caret is a bar one pixel wide, painted last so that the selection band cannot cover it.
    canvas->Brush()->SetColor(Font()->Color());
    Integer cx = x + canvas->TextWidth(text.substr(0, static_cast<size_t>(CaretPos())));
    canvas->FillRect(TRect{cx, y, cx + 1, y + canvas->TextHeight("Wg")});
  }
}
