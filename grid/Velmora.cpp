// The grid's unit: its shared variables and helpers, construction, the property writers and the
// published properties. VelmoraPaint, VelmoraSizing, VelmoraKeys, VelmoraMouse and VelmoraMenu hold
// its painting, sizing, keys and memo editor, mouse and hints, and menu and export.
#include "grid/Velmora.h"

#include <cstdint>

#include "platform/controls/Menus.h"
#include "platform/core/ScopeGuard.h"
#include "platform/dbcontrols/DBCtrls.h"

// Sets up and tears down the grid, stores its options and registers the class so that forms can
// save and load it. The constructor gives the starting values; a form's saved values then arrive
// through the writers and fields bound in DeclareProperties. A writer stores its value before it
// calls whatever reads it, be that a repaint, the column-entry work, the title height or the
// locked columns. The variables here belong to the whole program: one background copy serves every
// grid, is rebuilt when a grid other than its source needs it, and is dropped when a grid is made
// or destroyed or its picture changes.
Integer CheckBoxWidth = 0;
Integer CheckBoxHeight = 0;
Word PendingClipboardKey = 0;
std::unique_ptr<TBackgroundBitmap> BackgroundBitmap;
TPreviewGridReport PreviewGridReportEntry = nullptr;
TPreviewDataSetReport PreviewDataSetReportEntry = nullptr;

Integer Max(Integer A, Integer B) { return A > B ? A : B; }

namespace {

// The two masks differ only in bit 0x0040, which SetRowSizingAllowed sets or clears; the bits they
// share are switched on in both cases.
constexpr uint64_t kRowSizingOn = 0x4BE0;
constexpr uint64_t kRowSizingOff = 0x4BA0;

}  // namespace

// Construction and destruction ------------------------------------------------------------------

// A failure part-way leaves the rest to the members' and the base's destructors: everything
// made so far is owned by a member or, as a component, by the grid.
TVelmora::TVelmora(TComponent* AOwner) : TDBGrid(AOwner) {
  // With default drawing off the base data grid does not draw the field text itself;
  // DrawColumnCell has to paint it.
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

  // From here to SetTitleCheck the writers run before FBackgroundPicture and FLockedFont exist, so
  // nothing they call may follow those pointers. The Boolean fields already start as false, so
  // these calls store nothing new, but SetMultiLineTitles still updates the title height.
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
  // The copy may hold another grid's picture; that grid makes it again in UpdateBackgroundBitmap.
  BackgroundBitmap.reset();

  FExportDelimiter = Pipe;
  FAllowAutoAppend = true;
  FDrawFocusRect = false;
  FHighlightColor = clNavy;
  FImageHighlightColor = clWindow;
  FHighlightFontColor = clWhite;
  FHotTrackColor = clNavy;
  // Set directly, not through SetLockedCols, whose ApplyLockedCols would run before the locked
  // font and colour are in place.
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
  // In the form designer the menu stays empty. Set-up needed there too must come before this
  // return.
  if (IsDesigning()) return;
  AddMenuEntries();
}

TVelmora::~TVelmora() {
  Destroying();
  if (FBuiltInMenu) {
    // The entries belong to the grid as components; they go with their menu.
    TMenuItem* items = FBuiltInMenu->Items();
    while (items->Count() > 0) delete items->Items(items->Count() - 1);
    // The loop above ends only because deleting an entry takes it out of the menu's list, so the
    // menu itself must be deleted after it.
    delete FBuiltInMenu;
    FBuiltInMenu = nullptr;
  }
  FLockedFont.reset();
  delete FMemoEditor;
  FMemoEditor = nullptr;
  // Dropped whichever grid it came from. If it outlived its source, a new grid allocated at the
  // same address would match Source() and show the old picture.
  BackgroundBitmap.reset();
  FBackgroundPicture.reset();
}

void TVelmora::MeasureCheckBoxSize() {
  TBitmap bitmap;
  // A null instance loads the system's own check box sheet, four boxes across and three down. A
  // sheet of 52 x 39 pixels gives a box of 13 x 13, kept in the variables all grids share.
  bitmap.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES)));
  CheckBoxWidth = bitmap.Width() / 4;
  CheckBoxHeight = bitmap.Height() / 3;
}

void TVelmora::Loaded() {
  // Read before the base class finishes loading, so the colour kept is the one the form gave the
  // font, whatever that call does later.
  FSavedFontColor = Font()->Color();
  TDBGrid::Loaded();
}

void TVelmora::Notification(TComponent* AComponent, TOperation Operation) {
  TDBGrid::Notification(AComponent, Operation);
}

void TVelmora::CreateWnd() { TDBGrid::CreateWnd(); }

TInplaceEdit* TVelmora::CreateEditor() {
  TInplaceEdit* editor = TDBGrid::CreateEditor();
  // The colour is taken when the editor is made; SetEditColor itself only stores the field.
  editor->SetColor(FEditColor);
  return editor;
}

void TVelmora::SetColumnAttributes() {
  TDBGrid::SetColumnAttributes();
  // Must follow the base call, which sets the columns' attributes afresh and could otherwise undo
  // the look of the locked columns.
  ApplyLockedCols();
  Invalidate();
}

bool TVelmora::AcquireFocus() {
  // A grid that cannot take the focus, or is being designed, also answers true. False means that
  // focusing was tried and neither the grid nor its in-place editor received it.
  bool result = true;
  if (CanFocus() && !IsDesigning()) {
    SetFocus();
    result = Focused() || (InplaceEditor() && InplaceEditor()->Focused());
  }
  return result;
}

// Rows taken by the titles above the data: with titles shown, grid row 3 is data row 2.
Integer TVelmora::TitleOffset() const { return Options().Contains(dgTitles) ? 1 : 0; }

// Writers -------------------------------------------------------------------------------------

// The writers compare first (StoreChanged): a value equal to the current one repaints nothing.
#define VELMORA_COMPARE_STORE_REPAINT(Writer, Field, Type) \
  void TVelmora::Writer(Type value) {                       \
    if (StoreChanged(Field, value)) Invalidate();           \
  }

// Only options that need no more than a repaint belong in this list. One that also affects another
// option, the layout or the current column has its own writer below.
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
  // Row colours and the background picture exclude each other: switching one on clears the other's
  // flag, but switching it off does not bring the other back.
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
  // Runs even when the value is unchanged, so writing the current value again still updates the
  // title height.
  UpdateTitleHeight();
}

void TVelmora::SetDisplayImages(bool value) {
  if (!StoreChanged(FDisplayImages, value)) return;
  // Called although the selection has not moved, so that the column-entry work runs again under
  // the new setting; the field must already be stored.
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
    // The full-size layout is undone while memos are hidden, but the flag is then put back to
    // true. Showing memos again therefore finds it set and takes the first branch, which restores
    // the layout.
    SetFullSizeMemo(false);
    FFullSizeMemo = true;
  }
  ColEnter();
  Invalidate();
}

void TVelmora::SetRowSizingAllowed(bool value) {
  if (!StoreChanged(FRowSizingAllowed, value)) return;
  // These are the base grid's options, a different set from the data grid's Options that
  // TitleOffset reads.
  uint64_t bits = TCustomGrid::Options().Bits();
  // The other bits are kept. Starting from 0x0001, switching on gives 0x4BE1; switching off from
  // there gives 0x4BA1.
  bits = value ? (bits | kRowSizingOn) : ((bits | kRowSizingOff) & ~uint64_t{0x0040});
  TCustomGrid::SetOptions(TGridOptions::FromBits(bits));
}

void TVelmora::SetBackgroundPicture(TBitmap* value) {
  // Assign fills the existing bitmap and does not replace the object, so the OnChange handler set
  // in the constructor stays connected and drops the outdated shared copy.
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
    // Two grids with pictures take turns: after grid A's copy is made, a call for grid B replaces
    // it, and the next call for A builds it once more.
    if (!BackgroundBitmap || BackgroundBitmap->Source() != this) {
      auto copy = std::make_unique<TBackgroundBitmap>(this);
      copy->Assign(FBackgroundPicture.get());
      // The old copy gives way only after Assign has succeeded; if that raises, the shared
      // variable is left as it was.
      BackgroundBitmap = std::move(copy);
    }
  } else {
    BackgroundBitmap.reset();
  }
}

void TVelmora::SetLockedCols(Integer value) {
  // Taken before StoreChanged overwrites the field, as the guard below needs the old count.
  const Integer previous = FLockedCols;
  if (!StoreChanged(FLockedCols, value)) return;
  // A count the base grid refuses is not kept: every later layout would raise it again.
  bool applied = false;
  TScopeExit keepPrevious([this, previous, &applied] {
    if (!applied) FLockedCols = previous;
  });
  // Reads the count from the field, which is why the new value is stored first. If going from 2 to
  // 50 raises here, applied is still false, the guard puts 2 back, and the exception goes on to
  // the caller.
  ApplyLockedCols();
  applied = true;
  Invalidate();
}

void TVelmora::SetLockedColor(TColor value) {
  if (!StoreChanged(FLockedColor, value)) return;
  // The locked columns carry the colour themselves, so it has to be applied to them again; a
  // repaint alone would show the old one.
  ApplyLockedCols();
  Invalidate();
}

void TVelmora::SetLockedFont(TFont* value) {
  // Only the grid's own font object is skipped. A different font with equal settings is still
  // assigned and applied.
  if (value == FLockedFont.get()) return;
  FLockedFont->Assign(value);
  ApplyLockedCols();
  Invalidate();
}

// Published properties --------------------------------------------------------------------------

void TVelmora::DeclareProperties(TPublished<TVelmora, TDBGrid>& P) {
  // Names go by position and must follow the order of the enum: Pipe, Comma, Quote.
  RegisterEnumNames<TExportDelimiter>({"Pipe", "Comma", "Quote"});
  RegisterEnumNames<TFlatCheckBoxType>({"Normal", "Bold"});
  RegisterEnumNames<TMemoViewType>({"WordWrapOn", "ScrollBarsOn"});

  // Again, in the data grid's positions.
  // Stored whenever it differs from what the constructor sets, so bsSingle survives a save.
  P.Property("BorderStyle", &TVelmora::BorderStyle, &TVelmora::SetBorderStyle).Default(bsNone);
  // A property equal to its Default is left out of the saved form, so the default must match what
  // a new grid starts with. If the constructor alone changed FFlatCheckBox to false, a saved true
  // would be omitted and load as false.
  P.Property("DefaultDrawing", &TVelmora::FDefaultDrawing).Default(false);
  P.Property("OnColEnter", &TVelmora::FOnColEnter);

  P.Property("ScrollBars", &TVelmora::GetScrollBars, &TVelmora::SetScrollBars).Default(ssBoth);
  // Colours have no Default here, so their values are not dropped for matching one.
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
  // Bound to the field without a writer: setting it repaints nothing.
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
// Initialising this constant is what runs the registration, before main starts.
const TClassInfo* const VelmoraClass = RegisterVelmora();

}  // namespace
