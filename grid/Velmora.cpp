#include "grid/Velmora.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "grid/VelColSelect.h"
#include "grid/VelmoraCtls.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/SysUtils.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "platform/graphics/Jpeg.h"

Integer CheckBoxWidth = 0;
Integer CheckBoxHeight = 0;
Word PendingClipboardKey = 0;
std::unique_ptr<TBackgroundBitmap> BackgroundBitmap;
TPreviewGridReport PreviewGridReportEntry = nullptr;
TPreviewDataSetReport PreviewDataSetReportEntry = nullptr;

Integer Max(Integer A, Integer B) { return A > B ? A : B; }

// The default floating-point rounding mode rounds halves to the even neighbour.
Integer RoundHalfToEven(double value) { return static_cast<Integer>(std::nearbyint(value)); }

TRect PictureFitRect(const TRect& Cell, Integer PictureWidth, Integer PictureHeight) {
  const Integer w = Cell.right - Cell.left;
  const Integer h = Cell.bottom - Cell.top;
  const double xr = PictureWidth != 0 ? static_cast<double>(w) / PictureWidth : 0.0;
  const double yr = PictureHeight != 0 ? static_cast<double>(h) / PictureHeight : 0.0;
  Integer nw, nh;
  if (yr < xr) {
    nw = RoundHalfToEven(PictureWidth * yr);
    nh = h;
  } else {
    nw = w;
    nh = RoundHalfToEven(PictureHeight * xr);
  }
  TRect target = Rect(0, 0, nw, nh);
  OffsetRect(&target, Cell.left + (w - nw) / 2, Cell.top + (h - nh) / 2);
  return target;
}

TFocusMark FocusMarkFor(bool AlwaysShowSelection, TGridDrawState State) {
  const bool selected = State.Contains(gdSelected);
  if (AlwaysShowSelection) return selected ? TFocusMark::FocusRect : TFocusMark::None;
  if (State.Contains(gdFocused)) return TFocusMark::FocusRect;
  return selected ? TFocusMark::YellowFrame : TFocusMark::None;
}

namespace {

// The captions of the built-in menu, in their fixed positions; "-" is a separator.
struct TMenuEntryDef {
  const char* Caption;
  void (TVelmora::*Click)(TObject*);
};
const TMenuEntryDef kMenuEntries[24] = {
    {"Auto Size", &TVelmora::AutoSizeClick},
    {"Auto Width", &TVelmora::AutoWidthClick},
    {"-", nullptr},
    {"Display Boolean", &TVelmora::DisplayBooleanClick},
    {"Display Images", &TVelmora::DisplayImagesClick},
    {"Display Memo", &TVelmora::DisplayMemoClick},
    {"-", nullptr},
    {"Show Memo Ellipsis", &TVelmora::ShowMemoEllipsisClick},
    {"Full Size Memo", &TVelmora::FullSizeMemoClick},
    {"-", nullptr},
    {"Allow Row Sizing", &TVelmora::AllowRowSizingClick},
    {"Cell Hints", &TVelmora::CellHintsClick},
    {"Multi Line Titles", &TVelmora::MultiLineTitlesClick},
    {"Use Row Colors", &TVelmora::UseRowColorsClick},
    {"-", nullptr},
    {"Print Grid", &TVelmora::PrintGridClick},
    {"Print DataSet", &TVelmora::PrintDataSetClick},
    {"-", nullptr},
    {"Export Grid", &TVelmora::ExportGridClick},
    {"-", nullptr},
    {"Select All", &TVelmora::SelectAllClick},
    {"UnSelect All", &TVelmora::UnSelectAllClick},
    {"-", nullptr},
    {"Customize", &TVelmora::CustomizeClick},
};

// The kind of picture a BLOB field holds, told by its first bytes: a bitmap file starts "BM",
// a JPEG file with its start-of-image marker.
enum class TPictureKind { None, Bitmap, Jpeg };

TPictureKind PictureKindOf(const std::vector<uint8_t>& data) {
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return TPictureKind::Bitmap;
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return TPictureKind::Jpeg;
  return TPictureKind::None;
}

constexpr uint64_t kRowSizingOn = 0x4BE0;
constexpr uint64_t kRowSizingOff = 0x4BA0;

}  // namespace

// Construction and destruction ------------------------------------------------------------------

// A failure part-way leaves the rest to the members' and the base's destructors: everything
// made so far is owned by a member or, as a component, by the grid.
TVelmora::TVelmora(TComponent* AOwner) : TDBGrid(AOwner) {
  FDefaultDrawing = false;
  FControlStyle += TControlStyle{csAcceptsControls, csFramed, csOpaque, csDisplayDragImage};
  TCustomGrid::SetBorderStyle(bsNone);
  MeasureCheckBoxSize();

  FEditColor = clWindow;
  FMinRowHeight = 17;
  FRowSizingAllowed = false;
  FDisplayImages = true;
  FDisplayMemo = true;
  FDisplayBoolean = true;

  SetGridAutoSize(false);
  SetGridAutoWidth(false);
  SetFullSizeMemo(false);
  SetCells3D(false);
  SetCellHints(false);
  SetRowColor1(cl3DLight);
  SetRowColor2(clTeal);
  SetUseRowColors(false);
  SetMultiLineTitles(false);
  SetTitleCheck(false);

  FBackgroundPicture = std::make_unique<TBitmap>();
  FBackgroundPicture->OnChange = TNotifyEvent(this, &TVelmora::BackgroundPictureChanged);
  SetUseBackgroundPicture(false);
  BackgroundBitmap.reset();

  FExportDelimiter = Pipe;
  FAllowAutoAppend = true;
  FDrawFocusRect = false;
  FHighlightColor = clNavy;
  FImageHighlightColor = clWindow;
  FHighlightFontColor = clWhite;
  FHotTrackColor = clNavy;
  FLockedCols = 0;
  FLockedFont = std::make_unique<TFont>();
  FLockedColor = clGray;
  FEnterAsTab = false;
  FFlatCheckBox = true;
  FFlatCheckBoxType = Normal;
  FMemoViewType = WordWrapOn;
  FShowMemoEllipsis = false;

  FBuiltInMenu = new TPopupMenu(this);
  FBuiltInMenu->OnPopup = TNotifyEvent(this, &TVelmora::PopupMenuPopup);
  if (IsDesigning()) return;
  AddMenuEntries();
}

void TVelmora::AddMenuEntries() {
  for (const TMenuEntryDef& entry : kMenuEntries) {
    auto* item = new TMenuItem(this);
    item->SetCaption(entry.Caption);
    item->SetChecked(false);
    if (entry.Click) item->OnClick = TNotifyEvent(this, entry.Click);
    FBuiltInMenu->Items()->Add(item);
  }
}

TVelmora::~TVelmora() {
  Destroying();
  if (FBuiltInMenu) {
    // The entries belong to the grid as components; they go with their menu.
    TMenuItem* items = FBuiltInMenu->Items();
    while (items->Count() > 0) delete items->Items(items->Count() - 1);
    delete FBuiltInMenu;
    FBuiltInMenu = nullptr;
  }
  FLockedFont.reset();
  delete FMemoEditor;
  FMemoEditor = nullptr;
  BackgroundBitmap.reset();
  FBackgroundPicture.reset();
}

void TVelmora::MeasureCheckBoxSize() {
  TBitmap bitmap;
  bitmap.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES)));
  CheckBoxWidth = bitmap.Width() / 4;
  CheckBoxHeight = bitmap.Height() / 3;
}

void TVelmora::Loaded() {
  FSavedFontColor = Font()->Color();
  TDBGrid::Loaded();
}

void TVelmora::Notification(TComponent* AComponent, TOperation Operation) {
  TDBGrid::Notification(AComponent, Operation);
}

void TVelmora::CreateWnd() { TDBGrid::CreateWnd(); }

TInplaceEdit* TVelmora::CreateEditor() {
  TInplaceEdit* editor = TDBGrid::CreateEditor();
  editor->SetColor(FEditColor);
  return editor;
}

void TVelmora::SetColumnAttributes() {
  TDBGrid::SetColumnAttributes();
  ApplyLockedCols();
  Invalidate();
}

bool TVelmora::AcquireFocus() {
  bool result = true;
  if (CanFocus() && !IsDesigning()) {
    SetFocus();
    result = Focused() || (InplaceEditor() && InplaceEditor()->Focused());
  }
  return result;
}

Integer TVelmora::TitleOffset() const { return Options().Contains(dgTitles) ? 1 : 0; }

// Writers -------------------------------------------------------------------------------------

// The writers compare first (StoreChanged): a value equal to the current one repaints nothing.
#define VELMORA_COMPARE_STORE_REPAINT(Writer, Field, Type) \
  void TVelmora::Writer(Type value) {                       \
    if (StoreChanged(Field, value)) Invalidate();           \
  }

VELMORA_COMPARE_STORE_REPAINT(SetCells3D, FCells3D, bool)
VELMORA_COMPARE_STORE_REPAINT(SetCellHints, FCellHints, bool)
VELMORA_COMPARE_STORE_REPAINT(SetRowColor1, FRowColor1, TColor)
VELMORA_COMPARE_STORE_REPAINT(SetRowColor2, FRowColor2, TColor)
VELMORA_COMPARE_STORE_REPAINT(SetTitleCheck, FTitleCheck, bool)
VELMORA_COMPARE_STORE_REPAINT(SetAllowAutoAppend, FAllowAutoAppend, bool)
VELMORA_COMPARE_STORE_REPAINT(SetDrawFocusRect, FDrawFocusRect, bool)
VELMORA_COMPARE_STORE_REPAINT(SetHighlightColor, FHighlightColor, TColor)
VELMORA_COMPARE_STORE_REPAINT(SetImageHighlightColor, FImageHighlightColor, TColor)
VELMORA_COMPARE_STORE_REPAINT(SetHighlightFontColor, FHighlightFontColor, TColor)
VELMORA_COMPARE_STORE_REPAINT(SetHotTrackColor, FHotTrackColor, TColor)
VELMORA_COMPARE_STORE_REPAINT(SetFlatCheckBox, FFlatCheckBox, bool)
VELMORA_COMPARE_STORE_REPAINT(SetFlatCheckBoxType, FFlatCheckBoxType, TFlatCheckBoxType)
VELMORA_COMPARE_STORE_REPAINT(SetMemoViewType, FMemoViewType, TMemoViewType)
VELMORA_COMPARE_STORE_REPAINT(SetShowMemoEllipsis, FShowMemoEllipsis, bool)

#undef VELMORA_COMPARE_STORE_REPAINT

void TVelmora::SetUseRowColors(bool value) {
  if (!StoreChanged(FUseRowColors, value)) return;
  // The field only: the shared background copy goes at the next paint.
  if (value) FUseBackgroundPicture = false;
  Invalidate();
}

void TVelmora::SetMultiLineTitles(bool value) {
  if (FMultiLineTitles != value) {
    FMultiLineTitles = value;
    Invalidate();
  }
  UpdateTitleHeight();
}

void TVelmora::SetDisplayImages(bool value) {
  if (!StoreChanged(FDisplayImages, value)) return;
  ColEnter();
  Invalidate();
}

void TVelmora::SetDisplayBoolean(bool value) {
  if (!StoreChanged(FDisplayBoolean, value)) return;
  ColEnter();
  Invalidate();
}

void TVelmora::SetDisplayMemo(bool value) {
  if (!StoreChanged(FDisplayMemo, value)) return;
  if (value && FFullSizeMemo) {
    SetFullSizeMemo(true);
  } else if (!value && FFullSizeMemo) {
    SetFullSizeMemo(false);
    FFullSizeMemo = true;
  }
  ColEnter();
  Invalidate();
}

void TVelmora::SetRowSizingAllowed(bool value) {
  if (!StoreChanged(FRowSizingAllowed, value)) return;
  uint64_t bits = TCustomGrid::Options().Bits();
  bits = value ? (bits | kRowSizingOn) : ((bits | kRowSizingOff) & ~uint64_t{0x0040});
  TCustomGrid::SetOptions(TGridOptions::FromBits(bits));
}

void TVelmora::SetBackgroundPicture(TBitmap* value) {
  FBackgroundPicture->Assign(value);
  if (IsDesigning()) Repaint();
}

void TVelmora::SetUseBackgroundPicture(bool value) {
  if (FUseBackgroundPicture != value) {
    FUseBackgroundPicture = value;
    if (value) FUseRowColors = false;
    Invalidate();
  }
  if (IsDesigning()) Repaint();
}

void TVelmora::BackgroundPictureChanged(TObject*) { BackgroundBitmap.reset(); }

void TVelmora::UpdateBackgroundBitmap() {
  if (FUseBackgroundPicture) {
    if (!BackgroundBitmap || BackgroundBitmap->Source() != this) {
      auto copy = std::make_unique<TBackgroundBitmap>(this);
      copy->Assign(FBackgroundPicture.get());
      BackgroundBitmap = std::move(copy);
    }
  } else {
    BackgroundBitmap.reset();
  }
}

void TVelmora::SetLockedCols(Integer value) {
  const Integer previous = FLockedCols;
  if (!StoreChanged(FLockedCols, value)) return;
  // A count the base grid refuses is not kept: every later layout would raise it again.
  bool applied = false;
  TScopeExit keepPrevious([this, previous, &applied] {
    if (!applied) FLockedCols = previous;
  });
  ApplyLockedCols();
  applied = true;
  Invalidate();
}

void TVelmora::SetLockedColor(TColor value) {
  if (!StoreChanged(FLockedColor, value)) return;
  ApplyLockedCols();
  Invalidate();
}

void TVelmora::SetLockedFont(TFont* value) {
  if (value == FLockedFont.get()) return;
  FLockedFont->Assign(value);
  ApplyLockedCols();
  Invalidate();
}

// Sizing ----------------------------------------------------------------------------------------

void TVelmora::SetGridAutoSize(bool value) {
  FGridAutoSize = value;
  if (value) FGridAutoWidth = false;
  if (IsDesigning() || Columns()->State() == csCustomized) return;
  TDataSet* dataSet = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (value) {
    if (dataSet) {
      TControlsDisabled suspended(dataSet);
      Columns()->RestoreDefaults();
      for (Integer i = 0; i < Columns()->Count(); ++i) {
        TColumn* column = Columns()->Items(i);
        Integer widest = 0;
        dataSet->First();
        for (Integer row = 0; row < RowCount(); ++row) {
          if (TField* field = column->Field(); field && !field->IsNull()) {
            String text = FFullSizeMemo && dynamic_cast<TMemoField*>(field) ? field->AsString() : field->DisplayText();
            widest = Max(widest, Canvas()->TextWidth(text));
          }
          dataSet->Next();
        }
        try {
          column->SetWidth(widest + GridLineWidth() + 5);
        } catch (...) {
          // A width the column refuses leaves it as it was; the others are still fitted.
        }
      }
      dataSet->First();
    }
    Invalidate();
  } else if (dataSet) {
    TControlsDisabled suspended(dataSet);
    TDataSource* source = DataSource();
    SetDataSource(nullptr);
    SetDataSource(source);
    Columns()->RestoreDefaults();
  }
}

void TVelmora::SetGridAutoWidth(bool value) {
  FGridAutoWidth = value;
  if (value) FGridAutoSize = false;
  if (IsDesigning() || Columns()->State() == csCustomized) return;
  TDataSet* dataSet = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (value) {
    if (dataSet) {
      TControlsDisabled suspended(dataSet);
      Columns()->RestoreDefaults();
      const Integer scrollable = ColCount() - FixedCols();
      if (scrollable > 0) {
        const Integer share = ClientWidth() / scrollable;
        Integer rest = ClientWidth();
        for (Integer c = 0; c < FixedCols(); ++c) rest -= ColWidths(c) + GridLineWidth();
        for (Integer c = FixedCols(); c <= ColCount() - 2; ++c) {
          SetColWidths(c, share - GridLineWidth());
          rest -= share;
        }
        // Wide fixed columns can leave the last one nothing; it stays wide enough to see and drag.
        SetColWidths(ColCount() - 1, rest > 0 ? rest : GridLineWidth() + 5);
      }
      Invalidate();
    }
    Invalidate();
  } else if (dataSet) {
    TControlsDisabled suspended(dataSet);
    if (!FGridAutoSize) {
      SetGridAutoSize(true);
      SetGridAutoSize(false);
    } else {
      SetGridAutoSize(true);
    }
  }
}

void TVelmora::SetFullSizeMemo(bool value) {
  FFullSizeMemo = value;
  if (IsDesigning() || Columns()->State() == csCustomized) return;
  if (!FDataLink->Active() || !FDataLink->DataSet()) return;
  TDataSet* dataSet = FDataLink->DataSet();
  TControlsDisabled suspended(dataSet);
  if (value) FDisplayMemo = true;
  if (!FGridAutoSize) {
    SetGridAutoSize(true);
    SetGridAutoSize(false);
  } else {
    SetGridAutoSize(true);
  }
}

void TVelmora::UpdateTitleHeight() {
  if (FMultiLineTitles) {
    if (!Options().Contains(dgTitles)) return;
    Integer tallest = 0;
    const TRect cell = CellRect(0, 0);
    for (Integer i = 0; i < Columns()->Count(); ++i) {
      TColumn* column = Columns()->Items(i);
      TRect r = Rect(0, cell.top, column->Width() - 1, cell.bottom);
      Canvas()->SetFont(column->Title()->Font());
      const String caption = column->Title()->Caption();
      Integer h = DrawTextA(Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
                            DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
      tallest = Max(tallest, h);
    }
    if (tallest != 0) {
      SetRowHeights(0, Options().Contains(dgRowLines) ? tallest + 3 : tallest + 2);
      if (RowHeights(0) < 17) SetRowHeights(0, 17);
    }
  } else if (RowHeights(0) != 17) {
    SetRowHeights(0, 17);
  }
}

void TVelmora::SetDefaultRowHeight(Integer value) {
  Integer h = value == 0 ? TCustomGrid::DefaultRowHeight() : value;
  TCustomGrid::SetDefaultRowHeight(h);
  FDefaultRowHeight = h;
  if (Options().Contains(dgTitles)) {
    Canvas()->SetFont(TitleFont());
    SetRowHeights(0, Canvas()->TextHeight("Wg") + 4);
  }
}

void TVelmora::LayoutChanged() {
  TDBGrid::LayoutChanged();
  SetDefaultRowHeight(FDefaultRowHeight);
  if (FMultiLineTitles) UpdateTitleHeight();
}

void TVelmora::RowHeightsChanged() {
  const Integer d = TCustomGrid::DefaultRowHeight();
  for (Integer row = TitleOffset(); row < RowCount(); ++row) {
    if (RowHeights(row) != d) {
      SetDefaultRowHeight(RowHeights(row));
      if (HandleAllocated()) RecreateWnd();
      break;
    }
  }
  if (!Options().Contains(dgAlwaysShowEditor)) TDBGrid::RowHeightsChanged();
}

void TVelmora::CMFontChanged(TMessage& Message) {
  TDBGrid::CMFontChanged(Message);
  Canvas()->SetFont(Font());
  const Integer h = Canvas()->TextHeight("Wg");
  if (h > FMinRowHeight) SetDefaultRowHeight(h);
  if (IsDesigning()) Invalidate();
}

void TVelmora::ApplyLockedCols() {
  if (!FDataLink->Active()) return;
  Integer locked = 0;
  if (FLockedCols == 0) {
    SetFixedCols(IndicatorOffset());
  } else if (FLockedCols < ColCount() - 1 - IndicatorOffset()) {
    SetFixedCols(FLockedCols + IndicatorOffset());
    locked = std::max(FLockedCols, 0);
    for (Integer i = 0; i < locked && i < Columns()->Count(); ++i) {
      Columns()->Items(i)->SetFont(FLockedFont.get());
      Columns()->Items(i)->SetColor(FLockedColor);
    }
  } else {
    return;
  }
  // Columns no longer locked follow the grid's own font and colour again.
  for (Integer i = locked; i < FLockedLook && i < Columns()->Count(); ++i)
    Columns()->Items(i)->RestoreDefaultFontAndColor();
  FLockedLook = locked;
}

Integer TVelmora::GetOptimalWidth() {
  Integer w = GetSystemMetrics(SM_CXVSCROLL);
  if (BorderStyle() == bsSingle) w += 2 * GetSystemMetrics(SM_CXBORDER);
  for (Integer c = 0; c < ColCount(); ++c) w += ColWidths(c) + 1;
  if (!Parent()) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  if (dynamic_cast<TForm*>(Parent())) return std::min(w, Parent()->ClientWidth());
  return std::min(w, Parent()->Width());
}

// Column entry ----------------------------------------------------------------------------------

bool TVelmora::IsEditable() const {
  return !IsDesigning() && !ReadOnly() && FDataLink->Active() && !FDataLink->ReadOnly();
}

void TVelmora::SetInplaceEditing(bool on) {
  if (TCustomGrid::Options().Contains(goEditing) == on) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TGridOptions options = TCustomGrid::Options();
  if (on) options += goEditing;
  else options -= goEditing;
  TCustomGrid::SetOptions(options);
}

void TVelmora::ColEnter() {
  if (FixedCols() >= Col()) {
    SetLeftCol(FixedCols());
    SetCol(FixedCols());
  }
  if (IsDesigning()) return;
  if (IsEditable()) {
    TField* field = SelectedField();
    const bool noTextEditing = dynamic_cast<TBooleanField*>(field) || dynamic_cast<TBlobField*>(field);
    SetInplaceEditing(!noTextEditing);
    if (field && field->FieldKind() == fkLookup) {
      SetEditorMode(true);
      keybd_event(VK_MENU, static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0)), 0, 0);
      keybd_event(VK_DOWN, static_cast<BYTE>(MapVirtualKeyA(VK_DOWN, 0)), 0, 0);
      keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    }
    if (FOnColEnter) FOnColEnter(this);
  } else if (ReadOnly() || FDataLink->ReadOnly()) {
    SetInplaceEditing(false);
    if (FOnColEnter) FOnColEnter(this);
  }
}

// Keyboard and cell clicks ----------------------------------------------------------------------

namespace {

bool IsPictureField(TField* field) {
  return dynamic_cast<TBlobField*>(field) && !dynamic_cast<TMemoField*>(field);
}

// Ctrl+C and Ctrl+V count only with no Shift or Alt beside Ctrl. Alt is asked of the keyboard:
// the key data carry it only for system keys, not for Ctrl+Alt combinations.
bool IsClipboardKey(Word key, TShiftState shift) {
  if (key != 0x43 && key != 0x56) return false;
  if (GetKeyState(VK_MENU) < 0) return false;
  return shift * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssCtrl};
}

}  // namespace

void TVelmora::KeyDown(Word& Key, TShiftState Shift) {
  if (FEnterAsTab && Key == VK_RETURN) Key = VK_TAB;
  TDBGrid::KeyDown(Key, Shift);
  if (!IsEditable()) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });

  if (IsClipboardKey(Key, Shift)) {
    PendingClipboardKey = Key;
    Key = 0;
  }
  if (Key == VK_SPACE || Key == VK_RETURN) CellKey(false);
  if (Key == VK_F2) CellKey(true);
  if (Key == VK_DOWN && !FAllowAutoAppend) {
    // After the base grid's own move or append: moving on from an appended record that nobody
    // changed drops it, so at the end this leaves the cursor on the last record.
    TDataSet* dataSet = FDataLink->DataSet();
    dataSet->Next();
    if (dataSet->Eof()) Key = 0;
    else dataSet->Prior();
  }
  if (FUseRowColors) {
    // The screen rows swap colours when the grid scrolls by a row: repaint all of it then.
    Integer edgeRow = 0;
    if (Key == VK_DOWN || Key == VK_NEXT) edgeRow = FAllowAutoAppend ? VisibleRowCount() : VisibleRowCount() - 1;
    else if (Key == VK_UP || Key == VK_PRIOR) edgeRow = 1;
    if (Row() == edgeRow) Invalidate();
  }
}

void TVelmora::CellKey(bool CaretAtEnd) {
  TField* field = SelectedField();
  if (!field) return;
  const bool boolean = dynamic_cast<TBooleanField*>(field) != nullptr;
  const bool memo = dynamic_cast<TMemoField*>(field) != nullptr;
  if (boolean && FDisplayBoolean && !field->ReadOnly()) CellClick(Columns()->Items(SelectedIndex()));
  if (boolean && !FDisplayBoolean) SetInplaceEditing(true);
  if (IsPictureField(field)) DblClick();
  if (FDisplayMemo && !FFullSizeMemo && memo) ShowMemoEditor(CaretAtEnd);
  if (!FDisplayMemo && memo) DblClick();
}

void TVelmora::KeyUp(Word& Key, TShiftState Shift) {
  if (FEnterAsTab && Key == VK_RETURN) Key = VK_TAB;
  TDBGrid::KeyUp(Key, Shift);
}

void TVelmora::KeyPress(char& Key) {
  if (!EditorMode() && FEnterAsTab && Key == '\r') Key = '\t';
  TDBGrid::KeyPress(Key);
  if (!IsEditable() || PendingClipboardKey == 0) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TScopeExit clearPending([] { PendingClipboardKey = 0; });
  // The base grid has seen the control character already; nobody else should.
  Key = 0;
  if (PendingClipboardKey == 0x43) CopyCurrentField();
  else if (PendingClipboardKey == 0x56) PasteIntoCurrentField();
}

void TVelmora::CopyCurrentField() {
  if (TField* field = SelectedField()) Clipboard()->SetAsText(field->AsString());
}

void TVelmora::PasteIntoCurrentField() {
  TField* field = SelectedField();
  if (!field) return;
  TDataSet* dataSet = FDataLink->DataSet();
  if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) {
    MessageBeep(0);
    return;
  }
  if (!Clipboard()->HasText())
    throw EInvalidOperation("The clipboard holds no text to paste into field '" + field->DisplayName() + "'");
  const String text = Clipboard()->AsText();
  // A string field would cut the text silently; a paste that does not fit is refused instead.
  if (dynamic_cast<TStringField*>(field) && field->Size() > 0 && static_cast<Integer>(text.size()) > field->Size())
    throw EDatabaseError("The clipboard's text is " + IntToStr(static_cast<Int64>(text.size())) +
                         " characters long; field '" + field->DisplayName() + "' holds at most " +
                         IntToStr(field->Size()));
  field->SetAsString(text);
}

void TVelmora::CellClick(TColumn* Column) {
  if (!IsEditable()) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TField* field = Column ? Column->Field() : nullptr;
  if (FDisplayBoolean && FDataLink->Active() && field && field->DataType() == ftBoolean && CanEditModify()) {
    try {
      field->SetAsBoolean(!field->AsBoolean());
    } catch (const std::exception&) {
      // A value that cannot be read or written becomes no value at all.
      field->Clear();
    }
  }
  TDBGrid::CellClick(Column);
}

void TVelmora::DblClick() {
  if (IsDesigning()) return;
  if (IsEditable()) {
    BeginUpdate();
    TScopeExit release([this] { EndUpdate(); });
    TField* field = SelectedField();
    if (FDataLink->Active() && IsPictureField(field)) OpenFieldDialog();
    if (FDataLink->Active() && dynamic_cast<TMemoField*>(SelectedField())) OpenFieldDialog();
  }
  TDBGrid::DblClick();
}

// The dialog is made for this one showing and released after it; its result is not looked at.
void TVelmora::OpenFieldDialog() { ShowVelmoraCtlsForm(SelectedField(), DataSource()); }

void TVelmora::ShowMemoEditor(bool CaretAtEnd) {
  // Keys can reach a memo cell before its first paint as the focused cell made the editor.
  if (!FMemoEditor) PrepareMemoEditor(CellRect(Col(), Row()));
  Application->ProcessMessages();
  FMemoEditor->SetDataSource(DataSource());
  FMemoEditor->SetDataField(Columns()->Items(SelectedIndex())->FieldName());
  FMemoEditor->SetVisible(true);
  FMemoEditor->SetFocus();
  Application->ProcessMessages();
  HWND focus = GetFocus();
  if (CaretAtEnd) {
    TField* field = SelectedField();
    const auto length = static_cast<WPARAM>(field ? field->AsString().size() : 0);
    SendMessageA(focus, EM_SETSEL, length, static_cast<LPARAM>(length));
  } else {
    SendMessageA(focus, EM_SETSEL, 0, -1);
  }
  SendMessageA(focus, EM_SCROLLCARET, 0, 0);
}

// Mouse, scrolling, size and hover --------------------------------------------------------------

void TVelmora::WMLButtonDown(TMessage& Message) {
  try {
    SetFocus();
  } catch (const std::exception&) {
    // A grid that cannot take the focus drops the press.
    return;
  }
  try {
    TDBGrid::WMLButtonDown(Message);
  } catch (const EDatabaseError&) {
    // A record that cannot be saved as the click moves the cursor must not fail unseen: it
    // stays in its edit state and the application shows why.
    throw;
  } catch (const std::exception&) {
  }
}

void TVelmora::WMRButtonDown(TMessage& Message) {
  try {
    SetFocus();
    TDBGrid::WMRButtonDown(Message);
    if (FOnRightClick) FOnRightClick(this);
  } catch (const EDatabaseError&) {
    // As for the left button: the press may move the cursor off a record that cannot be saved.
    throw;
  } catch (const std::exception&) {
  }
}

void TVelmora::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbRight && PopupMenu() && !FOnRightClick) {
    POINT p;
    GetCursorPos(&p);
    PopupMenu()->SetPopupComponent(this);
    PopupMenu()->Popup(p.x, p.y);
    return;
  }
  if (!AcquireFocus()) return;
  auto alive = AliveToken();
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
  if (!*alive) return;
  TDBGrid::MouseDown(Button, Shift, X, Y);
}

void TVelmora::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
  if (!*alive) return;
  TDBGrid::MouseUp(Button, Shift, X, Y);
  if (!*alive || IsDesigning()) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (FTitleCheck && Options().Contains(dgTitles) && Options().Contains(dgIndicator) && FDataLink->Active() &&
      cell.X == 0 && cell.Y == 0) {
    const TPoint at = ClientToScreen(Point(X, Y));
    FBuiltInMenu->Popup(at.x, at.y);
    if (!*alive) return;
  }
  if (cell.Y < TitleOffset()) ApplyLockedCols();
}

void TVelmora::MouseMove(TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
  if (!*alive) return;
  TDBGrid::MouseMove(Shift, X, Y);
}

void TVelmora::TitleClick(TColumn* Column) { TDBGrid::TitleClick(Column); }

void TVelmora::ColWidthsChanged() {
  TDBGrid::ColWidthsChanged();
  if (!FOnColWidthsChanged) return;
  try {
    FOnColWidthsChanged(this);
  } catch (const std::exception&) {
    // The notice is informative; a failing handler changes nothing of the widths.
  }
}

void TVelmora::FollowThumb(const TMessage& Message) {
  if (Message.ScrollCode() != SB_THUMBTRACK) return;
  SendMessageA(Handle(), Message.Msg, MAKEWPARAM(SB_THUMBPOSITION, HIWORD(Message.WParam)), Message.LParam);
}

void TVelmora::WMHScroll(TMessage& Message) {
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TDBGrid::WMHScroll(Message);
  FollowThumb(Message);
}

void TVelmora::WMVScroll(TMessage& Message) {
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TDBGrid::WMVScroll(Message);
  FollowThumb(Message);
}

// Re-ranging its scroll bars may hide and show one again, and each time the window system sends
// the grid a size notice. Those notices come from the grid itself, not from its parent.
void TVelmora::UpdateScrollRange() {
  ++FScrollBarUpdates;
  TScopeExit done([this] { --FScrollBarUpdates; });
  TDBGrid::UpdateScrollRange();
}

void TVelmora::UpdateScrollBar() {
  ++FScrollBarUpdates;
  TScopeExit done([this] { --FScrollBarUpdates; });
  TDBGrid::UpdateScrollBar();
}

void TVelmora::WMSize(TMessage& Message) {
  try {
    TDBGrid::WMSize(Message);
    // Re-fitting and entering the column again here would undo a horizontal scroll at once.
    if (FScrollBarUpdates > 0) return;
    if (FDataLink && FDataLink->Active()) {
      const bool defaultColumns = Columns()->State() == csDefault;
      if (FGridAutoSize && defaultColumns) SetGridAutoSize(true);
      if (FGridAutoWidth && defaultColumns) SetGridAutoWidth(true);
      ColEnter();
    }
    Invalidate();
  } catch (const std::exception&) {
    // A size change never fails for the user; the columns keep their last fit.
  }
}

void TVelmora::CMMouseEnter(TMessage&) {
  // Not passed on: the parent is not told that the mouse entered the grid.
  if (FCellHints) {
    POINT p;
    GetCursorPos(&p);
    const TPoint at = ScreenToClient(TPoint{p.x, p.y});
    ShowCellHint(at.x, at.y);
  }
  if (FHotTrack) Font()->SetColor(FHotTrackColor);
}

void TVelmora::CMMouseLeave(TMessage& Message) {
  auto alive = AliveToken();
  TDBGrid::CMMouseLeave(Message);
  if (!*alive) return;
  if (FCellHints && FHintWindow) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (FHotTrack) Font()->SetColor(FSavedFontColor);
}

void TVelmora::WMMouseMove(TMessage& Message) {
  auto alive = AliveToken();
  TDBGrid::WMMouseMove(Message);
  if (!*alive) return;
  if (FCellHints) ShowCellHint(Message.XPos(), Message.YPos());
}

String TVelmora::CellHintText(Integer DataCol, Integer DataRow) {
  if (!FDataLink->Active() || DataCol < 0 || DataRow < 0) return String();
  // Rows below the last record and columns past the list have no text to show.
  if (DataCol >= Columns()->Count() || DataRow >= FDataLink->RecordCount()) return String();
  TField* field = Columns()->Items(DataCol)->Field();
  if (!field) return String();
  const Integer savedRecord = FDataLink->ActiveRecord();
  FDataLink->SetActiveRecord(DataRow);
  TScopeExit restore([this, savedRecord] { FDataLink->SetActiveRecord(savedRecord); });
  return dynamic_cast<TMemoField*>(field) ? field->AsString() : field->DisplayText();
}

void TVelmora::ShowCellHint(int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  const Integer dataCol = Options().Contains(dgIndicator) ? cell.X - 1 : cell.X;
  const Integer dataRow = Options().Contains(dgTitles) ? cell.Y - 1 : cell.Y;
  const String text = CellHintText(dataCol, dataRow);
  Canvas()->SetFont(Font());
  const bool truncated = !text.empty() && Canvas()->TextWidth(text) + 2 > ColWidths(cell.X);
  if (!truncated || EditorMode() || IsDesigning()) {
    HideCellHint();
    return;
  }
  if (!FHintWindow) {
    FHintWindow = Application->CreateHintWindow(this);
    FHintWindow->SetColor(Application->HintColor());
  }
  SetHint(text);
  TRect r = CalcCellHintRect(Hint(), FHintWindow);
  const TRect cellRect = CellRect(cell.X, cell.Y);
  const TPoint corner = ClientToScreen(Point(cellRect.left, cellRect.top));
  OffsetRect(&r, corner.x - 1, corner.y - 1);
  if (r.right > Screen->Width()) OffsetRect(&r, Screen->Width() - r.right, 0);
  if (r.bottom > Screen->Height()) OffsetRect(&r, 0, Screen->Height() - r.bottom);
  RECT shown{};
  const bool visible = FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle());
  if (visible) GetWindowRect(FHintWindow->Handle(), &shown);
  // Moving within one cell leaves a shown hint alone, so it does not flicker.
  if (!visible || shown.left != r.left || shown.top != r.top) FHintWindow->ActivateHint(r, Hint());
}

void TVelmora::HideCellHint() {
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

TRect TVelmora::CalcCellHintRect(const String& Text, THintWindow* HintWindow) {
  TRect r = HintWindow->CalcHintRect(Screen->Width(), Text, nullptr);
  r.right = std::min<Integer>(r.right, Screen->Width());
  return r;
}

// Painting --------------------------------------------------------------------------------------

void TVelmora::Paint() {
  UpdateBackgroundBitmap();
  TDBGrid::Paint();
}

void TVelmora::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  // Data cells of locked columns come as fixed cells; they paint as data cells.
  if (AState.Contains(gdFixed) && Ctl3D() && ARow >= TitleOffset() && ACol >= IndicatorOffset()) {
    TDBGrid::DrawCell(ACol, ARow, ARect, AState - gdFixed);
  } else {
    TDBGrid::DrawCell(ACol, ARow, ARect, AState);
  }

  TCanvas* canvas = Canvas();
  const Integer l = ARect.left, t = ARect.top, r = ARect.right, b = ARect.bottom;
  const bool titles = Options().Contains(dgTitles);
  const bool indicator = Options().Contains(dgIndicator);
  auto fixedCellEdge = [&] {
    canvas->Pen()->SetColor(FixedColor());
    canvas->Polyline({Point(l + 1, b - 1), Point(r - 1, b - 1), Point(r - 1, t)});
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Polyline({Point(l - 1, b), Point(r, b), Point(r, t - 1)});
  };
  auto gridLineOverpaint = [&] {
    canvas->Pen()->SetColor(FixedColor());
    canvas->Polyline({Point(l, b), Point(r, b), Point(r, t - 1)});
  };

  if (FCells3D && Options().Contains(dgColLines) && Options().Contains(dgRowLines)) {
    if (Color() == clWhite || Color() == clWindow) SetColor(FixedColor());
    DrawCornerTriangle(ACol, ARow, ARect);
    DrawMultiLineTitle(ACol, ARow, ARect);
    canvas->Pen()->SetColor(clHighlightText);
    canvas->Polyline({Point(l, b - 1), Point(l, t), Point(r, t)});
    return;
  }
  if (Color() == clBtnFace || Color() == clSilver) SetColor(clWindow);
  DrawCornerTriangle(ACol, ARow, ARect);
  if (ARow == 0) {
    if (titles) {
      DrawMultiLineTitle(ACol, ARow, ARect);
      fixedCellEdge();
    } else {
      gridLineOverpaint();
    }
    if (indicator && ACol == 0) fixedCellEdge();
  } else if (ACol == 0 && indicator) {
    fixedCellEdge();
  } else {
    gridLineOverpaint();
  }
}

void TVelmora::DrawCornerTriangle(Integer ACol, Integer ARow, const TRect& ARect) {
  if (!FTitleCheck || ACol != 0 || ARow != 0 || !Options().Contains(dgIndicator) || !Options().Contains(dgTitles))
    return;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBlack);
  const Integer dx = (ARect.right - ARect.left - 7) / 2;
  const Integer dy = (ARect.bottom - ARect.top - 7) / 2;
  canvas->Polygon({Point(ARect.left + dx, ARect.top + dy), Point(ARect.left + dx + 7, ARect.top + dy),
                   Point(ARect.left + dx + 3, ARect.bottom - dy)});
}

void TVelmora::DrawMultiLineTitle(Integer ACol, Integer ARow, const TRect& ARect) {
  const Integer index = ACol - IndicatorOffset();
  if (ARow != 0 || !Options().Contains(dgTitles) || !FMultiLineTitles || index < 0 || index >= Columns()->Count())
    return;
  TColumnTitle* title = Columns()->Items(index)->Title();
  const String caption = title->Caption();
  if (caption.empty()) return;
  TCanvas* canvas = Canvas();
  canvas->SetFont(title->Font());
  canvas->Brush()->SetColor(title->Color());
  TRect textRect = Rect(ARect.left + 2, ARect.top + 2, ARect.right, ARect.bottom);
  canvas->FillRect(textRect);
  UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK;
  if (title->Alignment() == taRightJustify) flags |= DT_RIGHT;
  else if (title->Alignment() == taCenter) flags |= DT_CENTER;
  DrawTextA(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &textRect, flags);
}

void TVelmora::DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) {
  BeginUpdate();
  TScopeExit updateLock([this] { EndUpdate(); });
  TCanvas* canvas = Canvas();
  canvas->Lock();
  TScopeExit canvasLock([canvas] { canvas->Unlock(); });

  const bool selected = State.Contains(gdSelected);
  const bool focused = State.Contains(gdFocused);
  const bool fixed = State.Contains(gdFixed);
  canvas->FillRect(Rect);

  if (!selected && !fixed) {
    if (FUseRowColors) {
      canvas->Brush()->SetStyle(bsSolid);
      const Integer n = Rect.top / (Rect.bottom - Rect.top + 1);
      canvas->Brush()->SetColor(n % 2 == 0 ? FRowColor1 : FRowColor2);
      canvas->FillRect(Rect);
    } else if (FUseBackgroundPicture && BackgroundBitmap) {
      BitBlt(canvas->Handle(), Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top,
             BackgroundBitmap->Canvas()->Handle(), Rect.left, Rect.top, SRCCOPY);
      canvas->Brush()->SetStyle(bsClear);
    }
  }

  if ((focused || selected) && !fixed) {
    canvas->Brush()->SetColor(FHighlightColor);
    canvas->Font()->SetColor(FHighlightFontColor);
    canvas->FillRect(Rect);
  }

  TField* field = Column ? Column->Field() : nullptr;
  if (!selected && !fixed && field) DoApplyCellAttribute(field, canvas, State);

  if (auto* memo = dynamic_cast<TMemoField*>(field)) {
    DrawMemoCell(Rect, memo, State);
  } else if (auto* blob = dynamic_cast<TBlobField*>(field)) {
    DrawPictureCell(Rect, blob, State);
  } else if (auto* boolean = dynamic_cast<TBooleanField*>(field)) {
    DrawBooleanCell(Rect, boolean);
  } else {
    DrawTextCell(Rect, field);
  }

  DrawFocusMark(Rect, State);

  canvasLock.Release();
  TDBGrid::DrawColumnCell(Rect, DataCol, Column, State);
}

void TVelmora::DoApplyCellAttribute(TField* Field, TCanvas* Canvas, TGridDrawState State) {
  if (FOnApplyCellAttribute) FOnApplyCellAttribute(this, Field, Canvas, State);
}

void TVelmora::ApplyCellAttribute(TField* Field, TCanvas* Canvas, TGridDrawState State) {
  DoApplyCellAttribute(Field, Canvas, State);
}

void TVelmora::AlignedTextOut(const TRect& Rect, const String& Text, TAlignment Alignment) {
  WriteText(Canvas(), Rect, Text, Alignment);
}

void TVelmora::CenteredTextOut(const TRect& Rect, const String& Text) {
  AlignedTextOut(Rect, Text, taCenter);
}

void TVelmora::DrawTextCell(const TRect& Rect, TField* Field) {
  // A column whose field is missing shows nothing over its background.
  if (!Field) return;
  AlignedTextOut(Rect, Field->DisplayText(), Field->Alignment());
}

void TVelmora::DrawPictureCell(const TRect& Rect, TBlobField* Field, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  if (!FDisplayImages) {
    CenteredTextOut(Rect, Field->DisplayText());
    return;
  }
  const bool selected = State.Contains(gdSelected);
  if (State.Contains(gdFocused) || selected) {
    canvas->Brush()->SetColor(FImageHighlightColor);
    canvas->Font()->SetColor(Font()->Color());
    canvas->FillRect(Rect);
  }
  try {
    // Every paint reads the field again: the picture may have changed since the last one.
    std::vector<uint8_t> data;
    if (!Field->IsNull() && Field->BlobSize() != 0) {
      TBlobStream stream(Field, bmRead);
      data = stream.ReadAll();
    }
    if (data.empty()) return;  // an empty picture draws nothing
    switch (PictureKindOf(data)) {
      case TPictureKind::Bitmap: {
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
        stream.SetPosition(0);
        TBitmap bitmap;
        bitmap.LoadFromStream(&stream);
        canvas->StretchDraw(PictureFitRect(Rect, bitmap.Width(), bitmap.Height()), &bitmap);
        break;
      }
      case TPictureKind::Jpeg: {
        // A picture much larger than its place in the cell is decoded at a reduced scale.
        Integer width = 0, height = 0;
        if (!TJPEGImage::ReadSize(data.data(), data.size(), width, height))
          throw EInvalidGraphic("JPEG error: the header is not valid");
        const TRect target = PictureFitRect(Rect, width, height);
        TJPEGImage jpeg;
        jpeg.SetScale(TJPEGImage::ScaleFor(width, height, target.right - target.left, target.bottom - target.top));
        jpeg.LoadFromData(std::move(data));
        canvas->StretchDraw(target, &jpeg);
        break;
      }
      case TPictureKind::None:
        throw EInvalidGraphic("The field holds neither a bitmap nor a JPEG picture");
    }
  } catch (const std::exception&) {
    if (selected && !State.Contains(gdFixed)) {
      canvas->Brush()->SetColor(FHighlightColor);
      canvas->Font()->SetColor(FHighlightFontColor);
      canvas->FillRect(Rect);
    }
    CenteredTextOut(Rect, Field->DisplayText());
  }
}

void TVelmora::DrawMemoCell(const TRect& Rect, TMemoField* Field, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  if (!FDisplayMemo) {
    CenteredTextOut(Rect, Field->DisplayText());
    return;
  }
  canvas->FillRect(Rect);
  TRect textRect = Rect;
  textRect.left = Rect.left + 2;
  textRect.top = Rect.top + 2;
  const String text = Field->AsString();
  const UINT flags = FShowMemoEllipsis ? (DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS) : (DT_WORDBREAK | DT_NOPREFIX);
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, flags);
  if (State.Contains(gdFocused)) PrepareMemoEditor(Rect);
}

void TVelmora::PrepareMemoEditor(const TRect& Rect) {
  if (!FMemoEditor) FMemoEditor = new TDBMemo(this);
  TDBMemo* editor = FMemoEditor;
  editor->SetVisible(false);
  editor->SetBorderStyle(bsNone);
  editor->SetControlStyle(editor->ControlStyle() + csOpaque);
  editor->SetParent(this);
  editor->SetDataSource(nullptr);
  editor->SetDataField("");
  editor->OnKeyDown = TKeyEvent(this, &TVelmora::MemoEditorKeyDown);
  editor->OnExit = TNotifyEvent(this, &TVelmora::MemoEditorExit);
  editor->SetTop(Rect.top);
  editor->SetLeft(Rect.left);
  editor->SetHeight(Rect.bottom - Rect.top);
  editor->SetWidth(Rect.right - Rect.left);
  editor->SetParentFont(true);
  editor->SetParentColor(false);
  editor->SetColor(FEditColor);
  if (FMemoViewType == WordWrapOn) {
    editor->SetScrollBars(ssNone);
    editor->SetWordWrap(true);
  } else {
    editor->SetWordWrap(false);
    editor->SetScrollBars(ssBoth);
  }
  SetFocus();
}

void TVelmora::DrawBooleanCell(const TRect& Rect, TBooleanField* Field) {
  TCanvas* canvas = Canvas();
  if (!FDisplayBoolean) {
    AlignedTextOut(Rect, Field->DisplayText(), Field->Alignment());
    return;
  }
  canvas->FillRect(Rect);
  const bool normalLook = FFlatCheckBox && FFlatCheckBoxType == Normal;
  HRGN savedClip = nullptr;
  bool hadClip = false;
  if (normalLook) {
    savedClip = CreateRectRgn(0, 0, 0, 0);
    hadClip = GetClipRgn(canvas->Handle(), savedClip) == 1;
  }
  // The saved region goes on every path out, so a failing call leaks nothing.
  TScopeExit freeSaved([&savedClip] {
    if (savedClip) DeleteObject(savedClip);
  });
  TRect glyph;
  glyph.left = Rect.left + (Rect.right - Rect.left - CheckBoxWidth) / 2;
  glyph.right = glyph.left + CheckBoxWidth;
  glyph.top = Rect.top + (Rect.bottom - Rect.top - CheckBoxHeight) / 2;
  glyph.bottom = glyph.top + CheckBoxHeight;
  if (normalLook) {
    HRGN glyphRegion = CreateRectRgnIndirect(&glyph);
    ExtSelectClipRgn(canvas->Handle(), glyphRegion, RGN_AND);
    DeleteObject(glyphRegion);
    InflateRect(&glyph, 1, 1);
  }
  UINT state = DFCS_BUTTONCHECK;
  if (Field->AsBoolean()) state |= DFCS_CHECKED;
  if (FFlatCheckBox) state |= DFCS_FLAT;
  DrawFrameControl(canvas->Handle(), &glyph, DFC_BUTTON, state);
  if (normalLook) {
    SelectClipRgn(canvas->Handle(), hadClip ? savedClip : nullptr);
    DeleteObject(savedClip);
    savedClip = nullptr;
    InflateRect(&glyph, -1, -1);
    canvas->Brush()->SetColor(clGray);
    canvas->FrameRect(glyph);
  }
}

void TVelmora::DrawFocusMark(const TRect& Rect, TGridDrawState State) {
  if (FCells3D || !FDrawFocusRect || Options().Contains(dgRowSelect)) return;
  switch (FocusMarkFor(Options().Contains(dgAlwaysShowSelection), State)) {
    case TFocusMark::FocusRect:
      Canvas()->DrawFocusRect(Rect);
      break;
    case TFocusMark::YellowFrame:
      Canvas()->Brush()->SetColor(clYellow);
      Canvas()->FrameRect(Rect);
      break;
    case TFocusMark::None:
      break;
  }
}

void TVelmora::HideMemoEditor() {
  FMemoEditor->SetVisible(false);
  FMemoEditor->SetDataSource(nullptr);
  FMemoEditor->SetDataField("");
}

void TVelmora::MemoEditorKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_ESCAPE || !FMemoEditor) return;
  HideMemoEditor();
  SetFocus();
}

void TVelmora::MemoEditorExit(TObject*) {
  if (!FMemoEditor || !FMemoEditor->Visible()) return;
  HideMemoEditor();
  SetFocus();
}

// The built-in menu -----------------------------------------------------------------------------

TMenuItem* TVelmora::MenuEntry(Integer Position) const {
  TMenuItem* items = FBuiltInMenu->Items();
  return Position < items->Count() ? items->Items(Position) : nullptr;
}

void TVelmora::PopupMenuPopup(TObject*) {
  const std::pair<Integer, bool> marks[] = {
      {0, FGridAutoSize},      {1, FGridAutoWidth},    {3, FDisplayBoolean}, {4, FDisplayImages},
      {5, FDisplayMemo},       {7, FShowMemoEllipsis}, {8, FFullSizeMemo},   {10, FRowSizingAllowed},
      {11, FCellHints},        {12, FMultiLineTitles}, {13, FUseRowColors}};
  for (const auto& [position, checked] : marks) {
    if (TMenuItem* entry = MenuEntry(position)) entry->SetChecked(checked);
  }
}

void TVelmora::ToggleEntry(Integer Position, void (TVelmora::*Writer)(bool)) {
  TMenuItem* entry = MenuEntry(Position);
  if (!entry) return;
  const bool value = !entry->Checked();
  TDataSet* dataSet = FDataLink->DataSet();
  {
    TControlsDisabled suspended(dataSet);
    (this->*Writer)(value);
  }
  entry->SetChecked(value);
}

void TVelmora::AutoSizeClick(TObject*) { ToggleEntry(0, &TVelmora::SetGridAutoSize); }
void TVelmora::AutoWidthClick(TObject*) { ToggleEntry(1, &TVelmora::SetGridAutoWidth); }
void TVelmora::DisplayBooleanClick(TObject*) { ToggleEntry(3, &TVelmora::SetDisplayBoolean); }
void TVelmora::DisplayImagesClick(TObject*) { ToggleEntry(4, &TVelmora::SetDisplayImages); }
void TVelmora::DisplayMemoClick(TObject*) { ToggleEntry(5, &TVelmora::SetDisplayMemo); }
void TVelmora::ShowMemoEllipsisClick(TObject*) { ToggleEntry(7, &TVelmora::SetShowMemoEllipsis); }
void TVelmora::FullSizeMemoClick(TObject*) { ToggleEntry(8, &TVelmora::SetFullSizeMemo); }
void TVelmora::AllowRowSizingClick(TObject*) { ToggleEntry(10, &TVelmora::SetRowSizingAllowed); }
void TVelmora::CellHintsClick(TObject*) { ToggleEntry(11, &TVelmora::SetCellHints); }
void TVelmora::MultiLineTitlesClick(TObject*) { ToggleEntry(12, &TVelmora::SetMultiLineTitles); }
void TVelmora::UseRowColorsClick(TObject*) { ToggleEntry(13, &TVelmora::SetUseRowColors); }

String TVelmora::PrintCaption() const { return FReportCaption.empty() ? String("Data Printout") : FReportCaption; }

void TVelmora::PrintGrid() {
  if (PreviewGridReportEntry) PreviewGridReportEntry(this, PrintCaption());
}

void TVelmora::PrintDataSet() {
  TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
  if (PreviewDataSetReportEntry && dataSet) PreviewDataSetReportEntry(dataSet, PrintCaption());
}

void TVelmora::PrintGridClick(TObject*) {
  PrintGrid();
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::PrintDataSetClick(TObject*) {
  PrintDataSet();
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::ExportGridClick(TObject*) {
  ExportGrid("");
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::CustomizeClick(TObject*) {
  // Owned by the application like every form, but never taken for the program's main form.
  VelColSelectFrm = TCustomForm::Create<TVelColSelectFrm>(Application);
  // The chooser frees itself once the loop is back; the variable must not outlive it.
  TScopeExit release([] {
    VelColSelectFrm->Release();
    VelColSelectFrm = nullptr;
  });
  VelColSelectFrm->Grid = this;
  VelColSelectFrm->GridDataSource = DataSource();
  VelColSelectFrm->ShowModal();
}

void TVelmora::SelectAllClick(TObject*) {
  if (!Options().Contains(dgMultiSelect)) SetOptions(Options() + dgMultiSelect);
  if (TDataSet* dataSet = FDataLink->DataSet()) {
    TControlsDisabled suspended(dataSet);
    dataSet->First();
    while (!dataSet->Eof()) {
      SelectedRows()->SetCurrentRowSelected(true);
      dataSet->Next();
    }
  }
  if (FRowSizingAllowed) TCustomGrid::SetOptions(TCustomGrid::Options() + goRowSizing);
}

void TVelmora::UnSelectAllClick(TObject*) {
  if (Options().Contains(dgMultiSelect)) SetOptions(Options() - dgMultiSelect);
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
  if (FRowSizingAllowed) TCustomGrid::SetOptions(TCustomGrid::Options() + goRowSizing);
}

// Export ----------------------------------------------------------------------------------------

namespace {

// The file a link names, as writing through the link would reach it; FileName itself otherwise.
String FileBehind(const String& FileName) {
  std::error_code ignored;
  if (!std::filesystem::is_symlink(FileName, ignored)) return FileName;
  const std::filesystem::path resolved = std::filesystem::canonical(FileName, ignored);
  return resolved.empty() ? FileName : resolved.string();
}

// Opens a new file beside Target that no one else uses, into Name; -1 when none can be made.
int CreateFileBeside(const String& Target, String& Name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name = Target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// False, with errno set, when the disk takes less than all of Text.
bool WriteAll(int fd, const String& Text) {
  for (size_t done = 0; done < Text.size();) {
    const ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes Text the whole content of FileName. The bytes go to a new file beside it first, which
// takes the name only once all of them are written: a failure (a full disk, a folder of that
// name) leaves no partly written file behind, and a file already there keeps its old content.
void ReplaceFileContents(const String& FileName, const String& Text) {
  const String target = FileBehind(FileName);
  String temporary;
  int fd = CreateFileBeside(target, temporary);
  if (fd < 0) throw EFCreateError("Cannot create file " + FileName);
  bool placed = false;
  TScopeExit discard([&] {
    if (fd >= 0) ::close(fd);
    if (!placed) ::unlink(temporary.c_str());
  });
  struct stat existing{};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
  const bool written = WriteAll(fd, Text);
  const int closed = written ? ::close(fd) : 0;
  if (written) fd = -1;
  if (!written || closed != 0)
    throw EWriteError("Cannot write file " + FileName + ": " + std::strerror(errno));
  if (::rename(temporary.c_str(), target.c_str()) != 0) throw EFCreateError("Cannot create file " + FileName);
  placed = true;
}

}  // namespace

void TVelmora::ExportGrid(const String& FileName) {
  const String name = FileName.empty() ? ExtractFilePath(Application->ExeName()) + "DataExport.Dat" : FileName;
  const char delimiter = FExportDelimiter == Comma ? ',' : FExportDelimiter == Quote ? '"' : '|';
  WriteDelimitedFile(name, delimiter);
  Application->MessageBox("Exported To File: " + name, Application->Title(), MB_OK | MB_ICONINFORMATION);
}

void TVelmora::WriteDelimitedFile(const String& FileName, char Delimiter) {
  if (!FDataLink->Active()) throw EInvalidOperation("The grid has no open dataset to export");
  TDataSet* dataSet = FDataLink->DataSet();
  TControlsDisabled suspended(dataSet);
  dataSet->First();
  // Every grid column gives a value; one without a field (or past the column list) an empty one.
  const Integer columns = Options().Contains(dgIndicator) ? ColCount() - 1 : ColCount();
  std::vector<TField*> fields(static_cast<size_t>(std::max<Integer>(columns, 0)), nullptr);
  for (Integer i = 0; i < columns && i < Columns()->Count(); ++i) fields[i] = Columns()->Items(i)->Field();
  String text;
  while (!dataSet->Eof()) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += Delimiter;
      if (fields[i]) text += fields[i]->DisplayText();
    }
    text += "\r\n";
    dataSet->Next();
  }
  if (!FileName.empty()) ReplaceFileContents(FileName, text);
  dataSet->First();
}

// Published properties --------------------------------------------------------------------------

void TVelmora::DeclareProperties(TPublished<TVelmora, TDBGrid>& P) {
  RegisterEnumNames<TExportDelimiter>({"Pipe", "Comma", "Quote"});
  RegisterEnumNames<TFlatCheckBoxType>({"Normal", "Bold"});
  RegisterEnumNames<TMemoViewType>({"WordWrapOn", "ScrollBarsOn"});

  // Again, in the data grid's positions.
  // Stored whenever it differs from what the constructor sets, so bsSingle survives a save.
  P.Property("BorderStyle", &TVelmora::BorderStyle, &TVelmora::SetBorderStyle).Default(bsNone);
  P.Property("DefaultDrawing", &TVelmora::FDefaultDrawing).Default(false);
  P.Property("OnColEnter", &TVelmora::FOnColEnter);

  P.Property("ScrollBars", &TVelmora::GetScrollBars, &TVelmora::SetScrollBars).Default(ssBoth);
  P.Property("EditColor", &TVelmora::FEditColor).Ident("TColor");
  P.Property("DefaultRowHeight", &TVelmora::GetDefaultRowHeight, &TVelmora::SetDefaultRowHeight);
  P.Property("RowSizingAllowed", &TVelmora::FRowSizingAllowed, &TVelmora::SetRowSizingAllowed).Default(false);
  P.Property("OnApplyCellAttribute", &TVelmora::FOnApplyCellAttribute);
  P.Property("OnMouseDown", &TVelmora::FOnMouseDown);
  P.Property("OnMouseUp", &TVelmora::FOnMouseUp);
  P.Property("OnMouseMove", &TVelmora::FOnMouseMove);
  P.Property("DisplayImages", &TVelmora::FDisplayImages, &TVelmora::SetDisplayImages).Default(true);
  P.Property("DisplayMemo", &TVelmora::FDisplayMemo, &TVelmora::SetDisplayMemo).Default(true);
  P.Property("DisplayBoolean", &TVelmora::FDisplayBoolean, &TVelmora::SetDisplayBoolean).Default(true);
  P.Property("GridAutoSize", &TVelmora::FGridAutoSize, &TVelmora::SetGridAutoSize).Default(false);
  P.Property("GridAutoWidth", &TVelmora::FGridAutoWidth, &TVelmora::SetGridAutoWidth).Default(false);
  P.Property("FullSizeMemo", &TVelmora::FFullSizeMemo, &TVelmora::SetFullSizeMemo).Default(false);
  P.Property("OnRightClick", &TVelmora::FOnRightClick);
  P.Property("Cells3D", &TVelmora::FCells3D, &TVelmora::SetCells3D).Default(false);
  P.Property("CellHints", &TVelmora::FCellHints, &TVelmora::SetCellHints).Default(false);
  P.Property("RowColor1", &TVelmora::FRowColor1, &TVelmora::SetRowColor1).Ident("TColor");
  P.Property("RowColor2", &TVelmora::FRowColor2, &TVelmora::SetRowColor2).Ident("TColor");
  P.Property("UseRowColors", &TVelmora::FUseRowColors, &TVelmora::SetUseRowColors).Default(false);
  P.Property("MultiLineTitles", &TVelmora::FMultiLineTitles, &TVelmora::SetMultiLineTitles).Default(false);
  P.Property("TitleCheck", &TVelmora::FTitleCheck, &TVelmora::SetTitleCheck).Default(false);
  P.Property("BackgroundPicture", &TVelmora::FBackgroundPicture, &TVelmora::SetBackgroundPicture);
  P.Property("UseBackgroundPicture", &TVelmora::FUseBackgroundPicture, &TVelmora::SetUseBackgroundPicture)
      .Default(false);
  P.Property("ExportDelimiter", &TVelmora::FExportDelimiter).Default(Pipe);
  P.Property("AllowAutoAppend", &TVelmora::FAllowAutoAppend, &TVelmora::SetAllowAutoAppend).Default(true);
  P.Property("DrawFocusRect", &TVelmora::FDrawFocusRect, &TVelmora::SetDrawFocusRect).Default(false);
  P.Property("EnterAsTab", &TVelmora::FEnterAsTab).Default(false);
  P.Property("HighlightColor", &TVelmora::FHighlightColor, &TVelmora::SetHighlightColor).Ident("TColor");
  P.Property("ImageHighlightColor", &TVelmora::FImageHighlightColor, &TVelmora::SetImageHighlightColor)
      .Ident("TColor");
  P.Property("HighlightFontColor", &TVelmora::FHighlightFontColor, &TVelmora::SetHighlightFontColor)
      .Ident("TColor");
  P.Property("ReportCaption", &TVelmora::FReportCaption);
  P.Property("HotTrack", &TVelmora::FHotTrack).Default(false);
  P.Property("HotTrackColor", &TVelmora::FHotTrackColor, &TVelmora::SetHotTrackColor).Ident("TColor");
  P.Property("LockedCols", &TVelmora::FLockedCols, &TVelmora::SetLockedCols);
  P.Property("LockedFont", &TVelmora::FLockedFont, &TVelmora::SetLockedFont);
  P.Property("LockedColor", &TVelmora::FLockedColor, &TVelmora::SetLockedColor).Ident("TColor");
  P.Property("FlatCheckBox", &TVelmora::FFlatCheckBox, &TVelmora::SetFlatCheckBox).Default(true);
  P.Property("FlatCheckBoxType", &TVelmora::FFlatCheckBoxType, &TVelmora::SetFlatCheckBoxType).Default(Normal);
  P.Property("MemoViewType", &TVelmora::FMemoViewType, &TVelmora::SetMemoViewType).Default(WordWrapOn);
  P.Property("ShowMemoEllipsis", &TVelmora::FShowMemoEllipsis, &TVelmora::SetShowMemoEllipsis).Default(false);
}

namespace {

// The inherited sections name types whose value names live with the controls; they are made
// known first, so the class can be registered while the program starts.
const TClassInfo* RegisterVelmora() {
  RegisterControlTypes();
  RegisterEnumNames<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"});
  return RegisterClass<TVelmora>();
}
const TClassInfo* const VelmoraClass = RegisterVelmora();

}  // namespace
