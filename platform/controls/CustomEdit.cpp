// TCustomEdit, TEdit, TCustomMemo and TMemo (declared in StdCtrls.h).

#include <algorithm>

#include "platform/controls/Clipbrd.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace {

// Implements the single-line edit and the memo by drawing and editing the text itself. FBuffer
// holds the text, caret and selection, FLayout splits the lines into rows, and Paint draws the
// visible ones. Keys, mouse, clipboard and window messages end in calls on the buffer, which
// reports back through callbacks set in the constructor to update the layout, FText and the
// screen. User edits run between StartEdit and EndEdit, which keep a single undo step, and
// RowsChanged brings the scroll position back into range. TMemoStrings shows the memo's buffer as
// a list of lines.
constexpr int kMarginLeft = 2;
constexpr int kMarginTop = 1;
constexpr int kMarginRight = 1;

// Bytes from 0x80 up count as word bytes, so a multi-byte character is not split by a double
// click. The cast comes first because std::isalnum is undefined for negative values.
bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}

using TEditCommand = void (TCustomEdit::*)();

// The command of a Ctrl+letter shortcut, or nullptr for a letter without one.
TEditCommand CtrlLetterCommand(Word key) {
  // Letter keys arrive as their capital ASCII codes whatever Shift or Caps Lock say, so capitals
  // are enough here.
  switch (key) {
    case 'A': return &TCustomEdit::SelectAll;
    case 'C': return &TCustomEdit::CopyToClipboard;
    case 'V': return &TCustomEdit::PasteFromClipboard;
    case 'X': return &TCustomEdit::CutToClipboard;
    case 'Z': return &TCustomEdit::Undo;
    default: return nullptr;
  }
}

}  // namespace

// The memo's lines as TStrings. Like the framework's memo, a final line break does not count
// as a line, and adding a line ends it with a line break.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
  String ClassName() const override { return "TMemoStrings"; }
  // Lines "a", "b" and an empty last one count as 2, and a buffer with a single empty line counts
  // as 0. Reading Line(n - 1) relies on the buffer holding at least one line.
  Integer Count() const override {
    const TTextBuffer& buffer = FMemo->Buffer();
    Integer n = buffer.LineCount();
    if (buffer.Line(n - 1).empty()) --n;
    return n;
  }
  void Insert(Integer Index, const String& S) override {
    const Integer count = Count();
    if (Index < 0 || Index > count) ErrorIndex(Index);
    TTextBuffer& buffer = Buffer();
    // Adding at the end has two forms. If the buffer ends in an empty line, that line takes the
    // text and a new empty one follows: "a", "" plus "b" gives "a", "b", "". If it does not, both
    // lines are appended: "a" plus "b" also gives "a", "b", "".
    if (Index < count) {
      buffer.InsertLine(Index, S);
    } else if (buffer.LineCount() > count) {
      buffer.SetLine(count, S);
      buffer.InsertLine(buffer.LineCount(), {});
    } else {
      buffer.InsertLine(buffer.LineCount(), S);
      buffer.InsertLine(buffer.LineCount(), {});
    }
  }
  void Delete(Integer Index) override {
    if (Index < 0 || Index >= Count()) ErrorIndex(Index);
    Buffer().DeleteLine(Index);
  }
  void Clear() override { FMemo->SetText({}); }
  void SetText(const String& value) override { FMemo->SetText(value); }

 protected:
  String Get(Integer Index) const override {
    if (Index < 0 || Index >= Count()) ErrorIndex(Index);
    return FMemo->Buffer().Line(Index);
  }
  void Put(Integer Index, const String& S) override {
    if (Index < 0 || Index >= Count()) ErrorIndex(Index);
    Buffer().SetLine(Index, S);
  }

 private:
  // The memo hands out its buffer as const, and this cast opens it for line edits. They go past
  // StartEdit and so record no undo step.
  TTextBuffer& Buffer() { return const_cast<TTextBuffer&>(FMemo->Buffer()); }
  TCustomMemo* FMemo;
};

// TCustomEdit -----------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FCursor = crIBeam;
  // The layout is told which lines changed instead of being rebuilt. RowsChanged follows because
  // the number of rows may have dropped below the scroll position.
  FBuffer.OnLinesChanged = [this](Integer first, Integer removed, Integer inserted) {
    FLayout.LinesChanged(FBuffer, first, removed, inserted);
    RowsChanged();
  };
  FBuffer.OnTextChanged = [this] {
    // FText mirrors the buffer and must be current before Change runs, since OnChange handlers may
    // read the text. SetText compares against it and WM_GETTEXT copies from it.
    FText = FBuffer.Text();
    Change();
  };
  FBuffer.OnSelectionChanged = [this] { Invalidate(); };
  // The layout needs its line height before anything else, as VisibleRows divides by it.
  UpdateMetrics();
  SetBounds(0, 0, 121, 21);
}

TCustomEdit::~TCustomEdit() {
  // The callbacks capture this, so they are cut off before the members they use go away.
  FBuffer.OnLinesChanged = nullptr;
  FBuffer.OnTextChanged = nullptr;
  FBuffer.OnSelectionChanged = nullptr;
}

// Setting the same text again keeps the scroll position and the undo step. Otherwise both are
// reset before the buffer changes, so its callbacks already work with the new scroll position.
void TCustomEdit::SetText(const String& value) {
  if (value == FText) return;
  FTopRow = 0;
  FScrollX = 0;
  FCanUndo = false;
  FLastEdit = TEditKind::Other;  // the user's next keystroke starts an undo step of its own
  FBuffer.SetText(value);
  Invalidate();
}

// PrepareEdit may refuse the change. Callers must then leave the buffer alone, and no undo step
// has been recorded.
bool TCustomEdit::StartEdit(TEditKind kind) {
  if (!PrepareEdit()) return false;
  BeginEdit(kind);
  return true;
}

// Takes a snapshot for Undo only where a new step starts. Typing "abc" takes one before "a"; for
// "b" and "c" the kind is unchanged and the caret is where EndEdit left it, so one Undo removes
// all three. A selection, a moved caret or a change from typing to deleting starts a new step.
void TCustomEdit::BeginEdit(TEditKind kind) {
  if (kind == TEditKind::Other || kind != FLastEdit || SelLength() > 0 || FBuffer.CaretOffset() != FCaretAfterEdit) {
    FUndoText = FBuffer.Text();
    FUndoAnchor = FBuffer.AnchorOffset();
    FUndoCaret = FBuffer.CaretOffset();
    FCanUndo = true;
  }
  FLastEdit = kind;
}

// Must come after the buffer change, because the caret stored here is what BeginEdit compares to
// see whether a run goes on.
void TCustomEdit::EndEdit() {
  FCaretAfterEdit = FBuffer.CaretOffset();
  FModified = true;
}

// Swaps the current text and selection with the stored ones, so a second Undo brings the undone
// edit back. The selection is restored after the text, since its offsets belong to that text.
void TCustomEdit::Undo() {
  if (!FCanUndo || FReadOnly || !PrepareEdit()) return;
  String redo = FBuffer.Text();
  const Integer anchor = FBuffer.AnchorOffset(), caret = FBuffer.CaretOffset();
  FBuffer.SetText(FUndoText);
  FBuffer.SetSelection(FUndoAnchor, FUndoCaret);
  FUndoText = std::move(redo);
  FUndoAnchor = anchor;
  FUndoCaret = caret;
  FLastEdit = TEditKind::Other;
  FModified = true;
  ScrollCaret();
}

void TCustomEdit::DeleteChar(bool forward) {
  if (FReadOnly) return;
  const Integer other = forward ? FBuffer.NextChar(FBuffer.CaretOffset()) : FBuffer.PrevChar(FBuffer.CaretOffset());
  // At either end of the text there may be nothing to delete. Leaving before StartEdit keeps that
  // key press from recording an undo step or setting FModified.
  if (SelLength() == 0 && other == FBuffer.CaretOffset()) return;
  if (!StartEdit(SelLength() > 0 ? TEditKind::Other : TEditKind::Deleting)) return;
  if (forward) FBuffer.DeleteForward();
  else FBuffer.DeleteBackward();
  EndEdit();
}

void TCustomEdit::Change() {
  if (OnChange && !IsLoading()) OnChange(this);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border is a window style set in CreateParams, so an existing window has to be created anew
  // to show it.
  if (HandleAllocated()) RecreateWnd();
  RowsChanged();
}

void TCustomEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  Invalidate();
}

void TCustomEdit::SetHideSelection(bool value) {
  FHideSelection = value;
  Invalidate();
}

void TCustomEdit::SetSelStart(Integer value) { FBuffer.SetSelection(value, value); }
// Counts from the current start and puts the caret at the far end, so set SelStart first: start 2
// and length 3 select offsets 2 to 5. SetSelStart itself collapses the selection.
void TCustomEdit::SetSelLength(Integer value) { FBuffer.SetSelection(SelStart(), SelStart() + value); }
void TCustomEdit::SetSelText(const String& value) {
  FLastEdit = TEditKind::Other;  // a change from code ends the user's typing run
  FBuffer.ReplaceSelection(value);
  ScrollCaret();
}
void TCustomEdit::SelectAll() { FBuffer.SelectAll(); }

void TCustomEdit::ClearSelection() {
  if (FReadOnly || SelLength() == 0) return;
  if (!StartEdit(TEditKind::Other)) return;
  FBuffer.ReplaceSelection({});
  EndEdit();
  ScrollCaret();
}

void TCustomEdit::CopyToClipboard() {
  if (SelLength() > 0) Clipboard()->SetAsText(SelText());
}

// The copy comes first because ClearSelection removes the text it reads. A read-only edit leaves
// the clipboard untouched.
void TCustomEdit::CutToClipboard() {
  if (FReadOnly) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly || !Clipboard()->HasText()) return;
  InsertText(Clipboard()->AsText());
}

// The common way in for typed characters, line breaks, tabs and pasted text. It replaces the
// selection, if there is one, and records an undo step only once the length limit has let
// something through.
void TCustomEdit::InsertText(const String& text) {
  if (FReadOnly) {
    MessageBeep(0);
    return;
  }
  String piece = text;
  if (FMaxLength > 0) {
    // MaxLength counts characters, as the fields the edits stand for do; a cut falls between them.
    const Integer room = FMaxLength - (CharLength(FBuffer.Text()) - CharLength(SelText()));
    const TTypedCharLimit::TVerdict verdict = FCharLimit.Judge(piece, room);
    if (verdict == TTypedCharLimit::tvDrop) return;
    // Longer text is cut to what fits. A single byte is judged but not cut, as KeyPress delivers
    // input one byte at a time.
    if (piece.size() > 1) piece = TTypedCharLimit::LimitedPiece(piece, room);
    // Beeps when the input is refused or nothing of it fits. A paste that fits in part goes in
    // without a sound.
    if (verdict == TTypedCharLimit::tvRefuse || (piece.empty() && !text.empty())) {
      MessageBeep(0);
      return;
    }
  }
  // One byte other than a line feed continues a typing run. Pasted blocks and the two-byte line
  // break from Enter get undo steps of their own.
  if (!StartEdit(piece.size() == 1 && piece[0] != '\n' ? TEditKind::Typing : TEditKind::Other)) return;
  FBuffer.ReplaceSelection(piece);
  EndEdit();
  ScrollCaret();
}

TRect TCustomEdit::TextRect() const {
  TRect r = ClientRect();
  r.left += kMarginLeft;
  r.top += kMarginTop;
  // In a control narrower than its margins this gives a width of zero instead of a negative one.
  r.right = std::max(r.left, r.right - kMarginRight);
  return r;
}

// Counts whole rows and gives at least 1, so paging still moves in a very low control. A height of
// 50 with 13-pixel lines gives 3.
Integer TCustomEdit::VisibleRows() const {
  return std::max(1, TextRect().Height() / FLayout.LineHeight());
}

// The order matters: the font gives the line height and text widths, these and the wrap width
// decide the rows, and only then can the scroll position be checked. A wrap width of 0 stands for
// no wrapping. The pixel taken off the width leaves room for the one-pixel caret at a row's end.
void TCustomEdit::UpdateMetrics() {
  FMeasure.SelectFont(Font());
  FLayout.SetMetrics([this](std::string_view text) { return FMeasure.TextWidth(text); }, FMeasure.LineHeight());
  FWrapWidthApplied = WordWrapping() ? std::max(1, TextRect().Width() - 1) : 0;
  FLayout.SetWrapWidth(FWrapWidthApplied);
  FLayout.Rebuild(FBuffer);
  RowsChanged();
}

// Callers may move FTopRow past either end and rely on the clamp here. With 10 rows and 4 visible
// the last top row is 6; when all rows fit it is 0.
void TCustomEdit::RowsChanged() {
  const Integer maxTop = std::max(0, FLayout.RowCount() - VisibleRows());
  FTopRow = std::clamp(FTopRow, 0, maxTop);
  UpdateScrollBars();
  Invalidate();
}

void TCustomEdit::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  const auto style = static_cast<DWORD>(GetWindowLongA(FHandle, GWL_STYLE));
  if (style & WS_VSCROLL) {
    SCROLLINFO si;
    // SIF_DISABLENOSCROLL greys out a bar that is not needed instead of hiding it, so the text
    // area keeps its width as lines come and go.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The range includes its last value, and the bar stops at nMax - nPage + 1. For 10 rows and 4
    // visible that is 9 - 4 + 1 = 6, the same limit RowsChanged uses.
    si.nMax = std::max(0, FLayout.RowCount() - 1);
    si.nPage = static_cast<UINT>(VisibleRows());
    si.nPos = FTopRow;
    SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = WordWrapping() ? 0 : FLayout.ContentWidth() + kMarginLeft + kMarginRight;
    si.nPage = static_cast<UINT>(std::max(1, TextRect().Width()));
    si.nPos = FScrollX;
    SetScrollInfo(FHandle, SB_HORZ, &si, TRUE);
  }
}

void TCustomEdit::ScrollCaret() {
  const Integer row = FLayout.RowOfOffset(FBuffer, FBuffer.CaretOffset());
  const Integer visible = VisibleRows();
  if (row < FTopRow) FTopRow = row;
  else if (row >= FTopRow + visible) FTopRow = row - visible + 1;
  const int width = std::max(1, TextRect().Width());
  if (WordWrapping()) {
    FScrollX = 0;
  } else {
    const int x = FLayout.CaretPoint(FBuffer, FBuffer.CaretOffset()).x;
    // Jump by a quarter of the width, so typing at an edge does not scroll on every key.
    if (x < FScrollX) FScrollX = std::max(0, x - width / 4);
    else if (x >= FScrollX + width - 1) FScrollX = x - width + width / 4;
    // As far as the scroll bar can go, which still shows the caret at the text's end.
    FScrollX = std::clamp(FScrollX, 0, std::max(0, FLayout.ContentWidth() + kMarginLeft + kMarginRight + 1 - width));
  }
  RowsChanged();
}

// Turns the caret's place in the whole text into client coordinates by adding the margins and
// taking off the scroll position. OffsetAtClient does the reverse, so a change to one needs the
// same in the other.
TRect TCustomEdit::CaretRect() const {
  const TRect text = TextRect();
  const TPoint p = FLayout.CaretPoint(FBuffer, FBuffer.CaretOffset());
  const int x = text.left + p.x - FScrollX;
  const int y = text.top + p.y - FTopRow * FLayout.LineHeight();
  return TRect{x, y, x + 1, y + FLayout.LineHeight()};
}

Integer TCustomEdit::OffsetAtClient(int x, int y) const {
  const TRect text = TextRect();
  return FLayout.OffsetAtPoint(FBuffer, x - text.left + FScrollX, y - text.top + FTopRow * FLayout.LineHeight());
}

void TCustomEdit::MoveVertical(Integer rows, bool extend) {
  const Integer caret = FBuffer.CaretOffset();
  const TPoint p = FLayout.CaretPoint(FBuffer, caret);
  // Keeps the x position the vertical movement began at, so passing through a short row does not
  // pull the caret left for good. A negative value means none is kept; horizontal moves, typing
  // and clicks set it to -1.
  if (FDesiredX < 0) FDesiredX = p.x;
  // The clamp turns a step past either end into a move to the first or last row: from row 2, a
  // page of -5 ends in row 0.
  const Integer row = std::clamp(p.y / FLayout.LineHeight() + rows, 0, FLayout.RowCount() - 1);
  const Integer target = FLayout.OffsetAtPoint(FBuffer, FDesiredX, row * FLayout.LineHeight());
  FBuffer.MoveCaret(target, extend);
}

// Draws each visible row as runs of glyphs that share the same selection state, then the caret on
// top. Clipping to the text area keeps scrolled text off the margins, and SaveDC with RestoreDC
// ends that clipping before the device context is used again.
void TCustomEdit::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  canvas->FillRect(client);
  canvas->SetFont(Font());
  const TColor textColor = Enabled() ? Font()->Color() : clGrayText;
  const TRect text = TextRect();
  HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);

  const bool showSelection = SelLength() > 0 && (Focused() || !FHideSelection);
  const Integer selStart = SelStart(), selEnd = SelStart() + SelLength();
  const int lineHeight = FLayout.LineHeight();
  // The extra row covers one that is only partly visible at the bottom, which VisibleRows leaves
  // out.
  const Integer lastRow = std::min(FLayout.RowCount(), FTopRow + VisibleRows() + 1);
  // FIXME: a row is placed in logical order; each run of it is shaped and ordered on its own, so
  // a caret or selection inside right-to-left text stands where its logical offset measures.
  for (Integer rowIndex = FTopRow; rowIndex < lastRow; ++rowIndex) {
    const TTextLayout::TRow row = FLayout.Row(rowIndex);
    const Integer lineStart = FBuffer.LineStart(row.Line);
    const int y = text.top + (rowIndex - FTopRow) * lineHeight;
    const int originX = text.left - FScrollX;
    String run;
    int runX = 0, runEnd = 0;
    bool runSelected = false;
    // Draws the run from runX to runEnd in its selection colours and starts the next one where it
    // ended. The highlight goes down before the text, which is drawn with a clear brush so as not
    // to cover it.
    auto flush = [&] {
      if (runEnd <= runX) return;
      if (runSelected) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->FillRect(TRect{originX + runX, y, originX + runEnd, y + lineHeight});
        canvas->Font()->SetColor(clHighlightText);
      } else {
        canvas->Font()->SetColor(textColor);
      }
      canvas->Brush()->SetStyle(bsClear);
      if (!run.empty()) canvas->TextOut(originX + runX, y, run);
      run.clear();
      runX = runEnd;
    };
    bool pastRight = false;
    FLayout.ForEachGlyph(FBuffer, row, [&](const TGlyphRun& glyph, int x, int width) {
      if (pastRight) return;
      if (originX + x > text.right) {
        // The walk over the glyphs has no early exit here, so this flag makes the remaining calls
        // return at once.
        pastRight = true;
        return;
      }
      if (originX + x + width < text.left) {
        // Glyphs left of the text area only push the start of the run along, so drawing begins at
        // the first visible one.
        runX = runEnd = x + width;
        return;
      }
      const Integer offset = lineStart + glyph.Start;
      const bool selected = showSelection && offset >= selStart && offset < selEnd;
      // The finished run must be drawn before the state switches, or it would take the new
      // colours. In "abcd" with "bc" selected, "a" is drawn on reaching "b", "bc" on reaching "d",
      // and "d" by the flush after the walk.
      if (selected != runSelected) {
        flush();
        runSelected = selected;
        runX = x;
      }
      if (glyph.Shown != "\t") run.append(glyph.Shown);
      runEnd = x + width;
    });
    flush();
    // A selected line break shows as a space-wide block after the line.
    const bool lastRowOfLine = row.End >= static_cast<Integer>(FBuffer.Line(row.Line).size());
    // A line starting at offset 10 with 5 bytes has its break at 15, so a selection of 12 to 16
    // includes the break and one of 12 to 15 does not. The last line has no break, hence the test
    // against LineCount.
    const Integer breakOffset = lineStart + static_cast<Integer>(FBuffer.Line(row.Line).size());
    if (showSelection && lastRowOfLine && row.Line + 1 < FBuffer.LineCount() && breakOffset >= selStart &&
        breakOffset < selEnd) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->FillRect(TRect{originX + runEnd, y, originX + runEnd + FMeasure.TextWidth(" "), y + lineHeight});
    }
  }
  if (Focused()) {
    const TRect caret = CaretRect();
    canvas->Brush()->SetColor(clWindowText);
    canvas->FillRect(caret);
  }
  RestoreDC(dc, saved);
  // The runs leave the brush clear, and this keeps that from carrying over into later drawing on
  // the canvas.
  canvas->Brush()->SetStyle(bsSolid);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  // The client size depends on the window's border and scroll bars, so wrapping is worked out
  // again once the window exists.
  UpdateMetrics();
}

void TCustomEdit::Resize() {
  TCustomControl::Resize();
  const int wrap = WordWrapping() ? std::max(1, TextRect().Width() - 1) : 0;
  // A full rebuild is needed only when the wrap width changes. A new height, or any size without
  // wrapping, just affects the scroll range.
  if (wrap != FWrapWidthApplied) {
    FWrapWidthApplied = wrap;
    FLayout.SetWrapWidth(wrap);
    FLayout.Rebuild(FBuffer);
  }
  RowsChanged();
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  UpdateMetrics();
}

void TCustomEdit::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Event handlers may free this control. The token outlives it and is tested before members are
  // used again, here after the inherited call and below after the command has run.
  auto alive = AliveToken();
  TCustomControl::KeyDown(Key, Shift);
  // A handler sets Key to 0 to keep the key from the edit.
  if (!*alive || Key == 0) return;
  const bool extend = Shift.Contains(ssShift);
  const bool ctrl = Shift.Contains(ssCtrl);
  const Integer caret = FBuffer.CaretOffset();
  bool vertical = false;
  bool handled = true;
  switch (Key) {
    case VK_LEFT:
      // With a selection, a plain arrow key drops it and goes to its near edge instead of moving
      // by one character.
      if (SelLength() > 0 && !extend && !ctrl) FBuffer.MoveCaret(SelStart(), false);
      else FBuffer.MoveCaret(ctrl ? FBuffer.PrevWord(caret) : FBuffer.PrevChar(caret), extend);
      break;
    case VK_RIGHT:
      if (SelLength() > 0 && !extend && !ctrl) FBuffer.MoveCaret(SelStart() + SelLength(), false);
      else FBuffer.MoveCaret(ctrl ? FBuffer.NextWord(caret) : FBuffer.NextChar(caret), extend);
      break;
    case VK_UP:
    case VK_DOWN:
      if (MultiLine()) {
        MoveVertical(Key == VK_UP ? -1 : 1, extend);
        vertical = true;
      } else {
        FBuffer.MoveCaret(Key == VK_UP ? FBuffer.PrevChar(caret) : FBuffer.NextChar(caret), extend);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (MultiLine()) {
        const Integer page = VisibleRows();
        // The view moves together with the caret, which so keeps its height on screen. FTopRow may
        // be out of range until ScrollCaret at the end puts it right.
        FTopRow += Key == VK_PRIOR ? -page : page;
        MoveVertical(Key == VK_PRIOR ? -page : page, extend);
        vertical = true;
      } else {
        handled = false;
      }
      break;
    case VK_HOME:
    case VK_END: {
      if (ctrl) {
        FBuffer.MoveCaret(Key == VK_HOME ? 0 : FBuffer.Length(), extend);
        break;
      }
      // Home and End work on the visible row, so in a wrapped line they stop at the row's edges
      // and not the line's.
      const TTextLayout::TRow row = FLayout.Row(FLayout.RowOfOffset(FBuffer, caret));
      const Integer lineStart = FBuffer.LineStart(row.Line);
      Integer target = lineStart + (Key == VK_HOME ? row.Start : row.End);
      // The end of a wrapped row is before the space it broke after.
      if (Key == VK_END && row.End < static_cast<Integer>(FBuffer.Line(row.Line).size()) && row.End > row.Start)
        target = FBuffer.PrevChar(target);
      FBuffer.MoveCaret(target, extend);
      break;
    }
    case VK_DELETE:
      if (extend) CutToClipboard();
      else DeleteChar(true);
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      else if (extend) PasteFromClipboard();
      else handled = false;
      break;
    case VK_TAB:
      handled = false;
      // A memo that takes Enter asks for all keys in WMGetDlgCode, so the dialog does not see Tab
      // and the memo has to move the focus itself. Shift+Tab goes backwards.
      if (MultiLine() && !WantTabs()) {
        Key = 0;
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, !extend, true);
        return;
      }
      break;
    case VK_ESCAPE:
      handled = false;
      // The memo keeps Enter; Esc still belongs to the dialog (its Cancel button).
      if (MultiLine() && WantReturns())
        if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
      return;
    default:
      if (const TEditCommand command = ctrl ? CtrlLetterCommand(Key) : nullptr) (this->*command)();
      else handled = false;
      break;
  }
  if (!*alive || !handled) return;
  // Only vertical moves keep the remembered x position.
  if (!vertical) FDesiredX = -1;
  ScrollCaret();
}

void TCustomEdit::KeyPress(char& Key) {
  auto alive = AliveToken();
  TCustomControl::KeyPress(Key);
  if (!*alive || Key == 0) return;
  // As an unsigned value, a byte from 0x80 up passes the test for printable characters below.
  // Control codes such as the one from Ctrl+C fall through, since KeyDown has already run their
  // commands.
  const auto c = static_cast<unsigned char>(Key);
  if (c == VK_BACK) {
    DeleteChar(false);
    FDesiredX = -1;
    ScrollCaret();
  } else if (c == '\r') {
    if (MultiLine() && WantReturns()) InsertText("\r\n");
  } else if (c == '\t') {
    if (MultiLine() && WantTabs()) InsertText("\t");
  } else if (c >= 0x20 && c != 0x7F) {
    FDesiredX = -1;
    InsertText(String(1, Key));
  }
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) {
      FSelecting = true;  // so that focusing by the mouse does not select everything
      SetFocus();
      // Moving the focus runs the handlers of other controls as well as this one's, and any of
      // them may free this control.
      if (!*alive) return;
    }
    if (Shift.Contains(ssDouble)) {
      // DblClick selects a word, and leaving the drag on would let the next small mouse move
      // change that selection.
      FSelecting = false;
    } else {
      FBuffer.MoveCaret(OffsetAtClient(X, Y), Shift.Contains(ssShift));
      FSelecting = true;
      FDesiredX = -1;
      ScrollCaret();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSelecting && Shift.Contains(ssLeft)) {
    // The anchor stays where the button went down, so dragging past it in the other direction
    // turns the selection round.
    FBuffer.MoveCaret(OffsetAtClient(X, Y), true);
    ScrollCaret();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FSelecting = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Widens from the caret, which the first click has placed, to word bytes on both sides. In "foo
// bar_1" with the caret at 5 the start goes back to 4 and the end on to 9, selecting "bar_1". With
// no word byte on either side the selection is empty.
void TCustomEdit::DblClick() {
  const TTextBuffer::TTextPos pos = FBuffer.PosOf(FBuffer.CaretOffset());
  const String& line = FBuffer.Line(pos.Line);
  Integer start = pos.Column, end = pos.Column;
  while (start > 0 && IsWordByte(line[static_cast<size_t>(start - 1)])) --start;
  while (end < static_cast<Integer>(line.size()) && IsWordByte(line[static_cast<size_t>(end)])) ++end;
  const Integer lineStart = FBuffer.LineStart(pos.Line);
  FBuffer.SetSelection(lineStart + start, lineStart + end);
  TCustomControl::DblClick();
}

bool TCustomEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!MultiLine()) return false;
  // One wheel notch is WHEEL_DELTA and scrolls three rows; the caret stays put and may leave the
  // view. RowsChanged stops the scroll at both ends.
  FTopRow -= WheelDelta / WHEEL_DELTA * 3;
  RowsChanged();
  return true;
}

void TCustomEdit::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  // Tabbing into a single-line edit selects its text, so typing replaces it. Focus by mouse is
  // left out because MouseDown sets FSelecting first and then places the caret.
  if (FAutoSelect && !MultiLine() && !FSelecting) SelectAll();
  Invalidate();
}

void TCustomEdit::WMKillFocus(TMessage& Message) {
  FSelecting = false;
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TCustomEdit::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Asking for all keys is what brings Enter to the memo instead of to the dialog's default
  // button. KeyDown has to pass Tab and Esc on because of it.
  if (MultiLine() && WantReturns()) Message.Result |= DLGC_WANTALLKEYS;
  if (MultiLine() && WantTabs()) Message.Result |= DLGC_WANTTAB;
}

void TCustomEdit::WMVScroll(TMessage& Message) {
  // An empty result means there is nothing to scroll to, and the view is left as it is.
  if (const auto row = ScrollRequest(Message, SB_VERT, FTopRow, 1, VisibleRows(), FLayout.RowCount())) {
    FTopRow = *row;
    RowsChanged();
  }
}

void TCustomEdit::WMHScroll(TMessage& Message) {
  const int page = std::max(1, TextRect().Width());
  if (const auto x = ScrollRequest(Message, SB_HORZ, FScrollX, 8, page, FLayout.ContentWidth())) {
    FScrollX = std::clamp(*x, 0, std::max(0, FLayout.ContentWidth() + kMarginLeft + kMarginRight - page));
    RowsChanged();
  }
}

// Answers the messages of a standard edit control from the buffer, so code that drives the edit by
// messages gets the same text and selection as code calling its methods. The rest goes to the base
// class.
void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(SelStart());
      const auto end = static_cast<DWORD>(SelStart() + SelLength());
      if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = start;
      if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = end;
      // The result has 16 bits for each offset, so larger ones are capped: 70000 comes back as
      // 65535. The pointers, where given, receive the full values.
      Message.Result = static_cast<LRESULT>((std::min<DWORD>(end, 0xFFFF) << 16) | std::min<DWORD>(start, 0xFFFF));
      return;
    }
    case EM_SETSEL: {
      const auto start = static_cast<int32_t>(Message.WParam);
      const auto end = static_cast<int32_t>(Message.LParam);
      // A negative start drops the selection at the caret, and a negative end stands for the end
      // of the text, so 0 and -1 select everything.
      if (start < 0) FBuffer.SetSelection(FBuffer.CaretOffset(), FBuffer.CaretOffset());
      else FBuffer.SetSelection(start, end < 0 ? FBuffer.Length() : end);
      FDesiredX = -1;
      Invalidate();
      Message.Result = 0;
      return;
    }
    case EM_SCROLLCARET:
      ScrollCaret();
      Message.Result = 1;
      return;
    case EM_REPLACESEL:
      Message.Result = 0;
      if (!StartEdit(TEditKind::Other)) return;
      if (Message.LParam) FBuffer.ReplaceSelection(reinterpret_cast<const char*>(Message.LParam));
      EndEdit();
      ScrollCaret();
      return;
    case EM_SETREADONLY:
      SetReadOnly(Message.WParam != 0);
      Message.Result = 1;
      return;
    case WM_CUT: CutToClipboard(); Message.Result = 0; return;
    case WM_COPY: CopyToClipboard(); Message.Result = 0; return;
    case WM_PASTE: PasteFromClipboard(); Message.Result = 0; return;
    case WM_CLEAR: ClearSelection(); Message.Result = 0; return;
    // The result is read before Undo runs, and Undo may still leave the text alone in a read-only
    // edit.
    case WM_UNDO: Message.Result = FCanUndo ? 1 : 0; Undo(); return;
    case WM_GETTEXTLENGTH: Message.Result = FBuffer.Length(); return;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(Message.LParam);
      const auto room = static_cast<size_t>(Message.WParam);
      if (!out || room == 0) {
        Message.Result = 0;
        return;
      }
      // The room includes the closing zero: with room for 5, "abcdef" is cut to "abcd" and the
      // result is 4.
      const size_t n = std::min(room - 1, FText.size());
      std::copy_n(FText.data(), n, out);
      out[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_SETTEXT:
      SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// TEdit -------------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) { FBuffer.SetSingleLine(true); }

// The defaults for Color, ParentColor and TabStop repeat what the TCustomEdit constructor sets.
// Change them together, or the published default will no longer describe a new control.
void TEdit::DeclareProperties(TPublished<TEdit, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TEdit> Std(P);
  Std.Align();
  P.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  P.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  Std.Color(clWindow).Enabled().Font();
  P.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  P.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  Std.ParentColor(false).ParentFont().ParentShowHint().PopupMenu();
  P.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  Std.ShowHint().TabOrder().TabStop(true);
  P.Property("Text", &TControl::Text, &TControl::SetText);
  Std.Visible();
  P.Property("OnChange", &TCustomEdit::OnChange);
  Std.OnClick().OnDblClick().OnEnter().OnExit().KeyEvents();
}
VELMORA_REGISTER_CLASS(TEdit)

// TCustomMemo -------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FAutoSelect = false;
  SetBounds(0, 0, 185, 89);
  // While the base constructor ran, the memo's own WordWrapping could not be reached yet, so the
  // layout is set up again with the memo's wrapping.
  UpdateMetrics();
}

TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const { return FLines.get(); }

// Takes over the text only; the list stays the caller's, and null changes nothing.
void TCustomMemo::SetLines(TStrings* value) {
  if (value) SetText(value->Text());
}

void TCustomMemo::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  // Wrapped text does not scroll sideways, so an old offset would hide the start of each row. The
  // window is created anew because CreateParams decides on the horizontal bar by FWordWrap.
  FScrollX = 0;
  if (HandleAllocated()) RecreateWnd();
  UpdateMetrics();
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  if (HandleAllocated()) RecreateWnd();
  UpdateMetrics();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  // A wrapping memo has nothing to scroll sideways.
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap) Params.Style |= WS_HSCROLL;
}

// X is the byte position in the line and Y the line, both from 0. Y counts lines of text, not
// wrapped rows, so it can differ from the row seen on screen.
TPoint TCustomMemo::CaretPos() const {
  const TTextBuffer::TTextPos pos = FBuffer.PosOf(FBuffer.CaretOffset());
  return TPoint{pos.Column, pos.Line};
}

// Mostly the same set as TEdit, with the same tie between defaults and constructor. AutoSelect is
// left out, as the memo's constructor turns it off, and the text is published as Lines instead of
// Text.
void TMemo::DeclareProperties(TPublished<TMemo, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TMemo> Std(P);
  Std.Align();
  P.Property("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment).Default(taLeftJustify);
  P.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  Std.Color(clWindow).Enabled().Font();
  P.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  P.Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  P.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  Std.ParentColor(false).ParentFont().ParentShowHint().PopupMenu();
  P.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  P.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  Std.ShowHint().TabOrder().TabStop(true).Visible();
  P.Property("WantReturns", &TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns).Default(true);
  P.Property("WantTabs", &TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs).Default(false);
  P.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  P.Property("OnChange", &TCustomEdit::OnChange);
  Std.OnClick().OnDblClick().OnEnter().OnExit().KeyEvents();
}
VELMORA_REGISTER_CLASS(TMemo)
