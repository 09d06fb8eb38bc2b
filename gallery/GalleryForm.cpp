#include "gallery/GalleryForm.h"

#include <algorithm>

namespace {

constexpr int kRowHeight = 22;

struct NamedColor {
  const char* name;
  TColor color;
};

constexpr NamedColor kSystemColors[] = {
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText}, {"clBtnText", clBtnText}, {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk}, {"clNavy", clNavy}, {"clTeal", clTeal},
    {"clMaroon", clMaroon}, {"clOlive", clOlive}, {"clPurple", clPurple}, {"clLime", clLime},
    {"clAqua", clAqua}, {"clFuchsia", clFuchsia}, {"clYellow", clYellow},
};
constexpr int kColorCount = static_cast<int>(sizeof kSystemColors / sizeof kSystemColors[0]);

TGalleryForm* GalleryOf(TControl* c) { return dynamic_cast<TGalleryForm*>(GetParentForm(c)); }

}  // namespace

// TCaptionBand ------------------------------------------------------------------------------------

TCaptionBand::TCaptionBand(TComponent* AOwner) : TCustomControl(AOwner) {
  FParentColor = false;
  FControlStyle += csOpaque;
}

void TCaptionBand::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->SetFont(Font());
  if (Bold) c->Font()->SetStyle(TFontStyles{fsBold});
  c->Brush()->SetStyle(bsClear);
  RECT r = ClientRect();
  r.left += 10;
  DrawTextA(c->Handle(), Caption().c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// TSwatchList -------------------------------------------------------------------------------------

TSwatchList::TSwatchList(TComponent* AOwner) : TCustomControl(AOwner) {
  FParentColor = false;
  FColor = clWindow;
  FControlStyle += csOpaque;
}

void TSwatchList::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = kColorCount - 1;
  si.nPage = static_cast<UINT>(std::max(1, ClientHeight() / kRowHeight));
  si.nPos = FTopRow;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

int TSwatchList::MaxTopRow() const { return std::max(0, kColorCount - std::max(1, ClientHeight() / kRowHeight)); }

void TSwatchList::ScrollTo(int row) {
  row = std::clamp(row, 0, MaxTopRow());
  if (row == FTopRow) return;
  FTopRow = row;
  SetScrollPos(Handle(), SB_VERT, row, TRUE);
  Invalidate();
  if (TGalleryForm* form = GalleryOf(this)) form->ShowStatus("Colours scrolled to row " + IntToStr(row));
}

void TSwatchList::WMVScroll(TMessage& Message) {
  int page = std::max(1, ClientHeight() / kRowHeight);
  switch (Message.ScrollCode()) {
    case SB_LINEUP: ScrollTo(FTopRow - 1); break;
    case SB_LINEDOWN: ScrollTo(FTopRow + 1); break;
    case SB_PAGEUP: ScrollTo(FTopRow - page); break;
    case SB_PAGEDOWN: ScrollTo(FTopRow + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(Message.Pos()); break;
    default: break;
  }
}

void TSwatchList::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  // Grown, the list may scroll less far than it did: its first rows come back into reach.
  FTopRow = std::min(FTopRow, MaxTopRow());
  UpdateScrollBar();
  Invalidate();
}

bool TSwatchList::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  ScrollTo(FTopRow - WheelDelta / WHEEL_DELTA * 3);
  return true;
}

void TSwatchList::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clWindow);
  c->FillRect(ClientRect());
  c->SetFont(Font());
  for (int i = FTopRow; i < kColorCount; ++i) {
    int top = (i - FTopRow) * kRowHeight;
    if (top > ClientHeight()) break;
    TRect swatch{6, top + 3, 36, top + kRowHeight - 3};
    c->Brush()->SetColor(kSystemColors[i].color);
    c->FillRect(swatch);
    c->Brush()->SetColor(clBlack);
    c->FrameRect(swatch);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(44, top + 4, kSystemColors[i].name);
  }
}

// TDrawingSheet -----------------------------------------------------------------------------------

TDrawingSheet::TDrawingSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FParentColor = false;
  FColor = clBtnFace;
  FControlStyle += csOpaque;
}

TRect TDrawingSheet::CheckRect(int i) const { return TRect{20, 150 + i * 24, 33, 163 + i * 24}; }
TRect TDrawingSheet::ButtonRect(int i) const { return TRect{200 + i * 110, 150, 300 + i * 110, 176}; }

void TDrawingSheet::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  c->SetFont(Font());
  HDC dc = c->Handle();

  // Frames.
  const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};
  const char* edgeNames[] = {"raised", "sunken", "etched", "bump"};
  for (int i = 0; i < 4; ++i) {
    RECT r{20 + i * 110, 20, 110 + i * 110, 70};
    DrawEdge(dc, &r, edges[i], BF_RECT);
    c->Brush()->SetStyle(bsClear);
    RECT label{20 + i * 110, 74, 110 + i * 110, 92};
    DrawTextA(c->Handle(), edgeNames[i], -1, &label, DT_CENTER | DT_SINGLELINE);
  }

  // Check boxes and buttons.
  for (int i = 0; i < 3; ++i) {
    RECT box = CheckRect(i);
    DrawFrameControl(c->Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | (FChecked[i] ? DFCS_CHECKED : 0));
    c->Brush()->SetStyle(bsClear);
    c->TextOut(40, box.top - 1, String("Option ") + IntToStr(i + 1));
  }
  const char* buttons[] = {"Message box", "Error box"};
  for (int i = 0; i < 2; ++i) {
    RECT b = ButtonRect(i);
    DrawFrameControl(c->Handle(), &b, DFC_BUTTON, DFCS_BUTTONPUSH | (FPressed == i ? DFCS_PUSHED : 0));
    c->Brush()->SetStyle(bsClear);
    DrawTextA(c->Handle(), buttons[i], -1, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  // Text in several fonts.
  const char* faces[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
  int y = 240;
  for (int i = 0; i < 3; ++i) {
    c->Font()->SetName(faces[i]);
    c->Font()->SetHeight(-13 - 3 * i);
    c->Font()->SetStyle(i == 1 ? TFontStyles{fsItalic} : i == 2 ? TFontStyles{fsBold} : TFontStyles{});
    c->Font()->SetColor(i == 0 ? clWindowText : i == 1 ? clNavy : clMaroon);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(20, y, String(faces[i]) + ": The quick brown fox jumps over the lazy dog");
    y += 28;
  }
  c->SetFont(Font());

  // Shapes.
  c->Pen()->SetColor(clNavy);
  c->Pen()->SetWidth(2);
  c->Brush()->SetColor(clYellow);
  c->Ellipse(20, 340, 120, 410);
  c->Brush()->SetColor(clAqua);
  c->Rectangle(140, 340, 240, 410);
  c->Brush()->SetColor(clLime);
  c->Polygon({TPoint{260, 410}, TPoint{310, 340}, TPoint{360, 410}});
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clRed);
  for (int i = 0; i < 8; ++i) {
    c->MoveTo(380, 340 + i * 9);
    c->LineTo(480, 410 - i * 9);
  }
}

void TDrawingSheet::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  for (int i = 0; i < 2; ++i) {
    TRect b = ButtonRect(i);
    if (X >= b.left && X < b.right && Y >= b.top && Y < b.bottom) {
      FPressed = i;
      Invalidate();
    }
  }
}

void TDrawingSheet::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  for (int i = 0; i < 3; ++i) {
    TRect r = CheckRect(i);
    if (X >= r.left - 2 && X < r.right + 60 && Y >= r.top - 2 && Y < r.bottom + 2) {
      FChecked[static_cast<size_t>(i)] = !FChecked[static_cast<size_t>(i)];
      Invalidate();
      if (TGalleryForm* form = GalleryOf(this))
        form->ShowStatus("Option " + IntToStr(i + 1) + (FChecked[static_cast<size_t>(i)] ? " checked" : " cleared"));
    }
  }
  int pressed = FPressed;
  FPressed = -1;
  if (pressed < 0) return;
  Invalidate();
  TRect b = ButtonRect(pressed);
  if (X < b.left || X >= b.right || Y < b.top || Y >= b.bottom) return;
  if (pressed == 0) {
    int answer = Application->MessageBox("The message box is a modal form of the framework.\nContinue?",
                                         "Velmora gallery", MB_YESNO | MB_ICONQUESTION);
    if (TGalleryForm* form = GalleryOf(this)) form->ShowStatus(answer == IDYES ? "Answered Yes" : "Answered No");
  } else {
    throw EInvalidOperation("An error raised in a handler is shown here, and the program goes on");
  }
}

// TTypingTile -------------------------------------------------------------------------------------

TTypingTile::TTypingTile(TComponent* AOwner) : TCustomControl(AOwner) {
  FParentColor = false;
  FColor = clWindow;
  FTabStop = true;
}

void TTypingTile::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  RECT r = ClientRect();
  DrawEdge(c->Handle(), &r, EDGE_SUNKEN, BF_RECT);
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  String text = Text().empty() ? String("Click or Tab here, then type") : Text();
  c->Font()->SetColor(Text().empty() ? clGrayText : clWindowText);
  c->TextOut(8, 8, text);
  if (Focused()) {
    c->Brush()->SetStyle(bsSolid);
    TRect focus{4, 4, Width() - 4, Height() - 4};
    c->DrawFocusRect(focus);
  }
}

void TTypingTile::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 8) {
    String t = Text();
    if (!t.empty()) t.pop_back();
    SetText(t);
  } else if (static_cast<unsigned char>(Key) >= 32) {
    SetText(Text() + Key);
  }
  if (TGalleryForm* form = GalleryOf(this)) form->ShowStatus("Typed into " + Name() + ": " + Text());
}

void TTypingTile::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTypingTile::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TTypingTile::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

// TGalleryForm ------------------------------------------------------------------------------------

TGalleryForm::TGalleryForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Velmora gallery");
  SetBounds(0, 0, 940, 640);
  SetPosition(poScreenCenter);
  Font()->SetName("DejaVu Sans");
  Font()->SetHeight(-12);

  FHeader = new TCaptionBand(this);
  FHeader->SetParent(this);
  FHeader->SetHeight(40);
  FHeader->SetAlign(alTop);
  FHeader->SetColor(clNavy);
  FHeader->Font()->SetColor(clWhite);
  FHeader->Font()->SetHeight(-18);
  FHeader->Bold = true;
  FHeader->SetCaption("Velmora platform gallery: drawing services, windows and controls");

  FStatus = new TCaptionBand(this);
  FStatus->SetParent(this);
  FStatus->SetHeight(24);
  FStatus->SetAlign(alBottom);
  FStatus->SetColor(clBtnFace);
  FStatus->SetCaption("Move the mouse, click, scroll the colours, Tab between the tiles and type");

  auto* tiles = new TCaptionBand(this);
  tiles->SetParent(this);
  tiles->SetHeight(56);
  tiles->SetAlign(alBottom);
  tiles->SetColor(clBtnFace);
  for (int i = 0; i < 3; ++i) {
    auto* tile = new TTypingTile(this);
    tile->SetName("Tile" + IntToStr(i + 1));
    tile->SetText("");
    tile->SetParent(tiles);
    tile->SetBounds(10 + i * 300, 8, 290, 40);
  }

  FSwatches = new TSwatchList(this);
  FSwatches->SetName("Swatches");
  FSwatches->SetParent(this);
  FSwatches->SetWidth(220);
  FSwatches->SetAlign(alLeft);

  FSheet = new TDrawingSheet(this);
  FSheet->SetParent(this);
  FSheet->SetAlign(alClient);
  FSheet->OnMouseMove = TMouseMoveEvent(this, &TGalleryForm::TrackMouse);
}

void TGalleryForm::ShowStatus(const String& text) {
  FStatus->SetCaption(text);
  FStatus->Invalidate();
}

void TGalleryForm::TrackMouse(TObject*, TShiftState Shift, int X, int Y) {
  String mods;
  if (Shift.Contains(ssShift)) mods += " Shift";
  if (Shift.Contains(ssCtrl)) mods += " Ctrl";
  if (Shift.Contains(ssAlt)) mods += " Alt";
  if (Shift.Contains(ssLeft)) mods += " Left";
  ShowStatus("Mouse at " + IntToStr(X) + ", " + IntToStr(Y) + mods);
}
