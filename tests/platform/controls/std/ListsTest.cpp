/*
 * Drives list boxes, check list boxes and combo boxes with simulated mouse and keys, then reads
 * back selection, check marks, scroll position, event counts and pixels. Two fixtures prepare
 * filled controls and attach handlers that record what happens, so the tests can compare counts
 * and stored draws after an action. The colour combo test builds its own control. Keys go to the
 * focused control, so a test first clicks or calls SetFocus, unless its fixture already did.
 */
#include "platform/controls/CheckLst.h"
#include "platform/controls/ColorCombo.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A check list box drawn by its owner, as the column chooser draws it.
class CheckListBoxTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FList = Make<TCheckListBox>(10, 10, 200, 120);
    FList->SetColor(clBtnFace);
    FList->SetStyle(lbOwnerDrawFixed);
    FList->SetItemHeight(17);
    FList->Font()->SetColor(clGreen);
    for (const char* name : {"Species No", "Category", "Common_Name"}) FList->Items()->Add(name);
    FList->SetChecked(1, true);
    // Records the colours before painting anything, so a Draw holds what the list box itself put
    // on the canvas for the item.
    FList->OnDrawItem = [this](TWinControl*, Integer index, TRect rect, TOwnerDrawState state) {
      TCanvas* canvas = FList->Canvas();
      FDraws.push_back({index, rect, state, canvas->Brush()->Color(), canvas->Font()->Color()});
      canvas->FillRect(rect);
      canvas->TextOut(rect.left + 4, rect.top + 1, FList->Items()->Strings(index));
    };
    Show();
    FList->SetFocus();
    Pump();
  }
  struct Draw {
    Integer index;
    TRect rect;
    TOwnerDrawState state;
    TColor brush, font;
  };
  // Searches from the newest draw, since an item can be painted more than once. Returns null when
  // the item was not drawn. The pointer goes into FDraws, so it is valid only until another draw
  // is recorded or the vector is cleared.
  const Draw* LastDrawOf(Integer index) const {
    for (auto it = FDraws.rbegin(); it != FDraws.rend(); ++it)
      if (it->index == index) return &*it;
    return nullptr;
  }
  TCheckListBox* FList = nullptr;
  std::vector<Draw> FDraws;
};

TEST_F(CheckListBoxTest, StripIsTheSystemCheckBoxWidthPlusTwo) {
  HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
  BITMAP info;
  ASSERT_TRUE(GetObjectA(bitmap, sizeof(info), &info));
  DeleteObject(bitmap);
  // The system bitmap holds four boxes side by side, so a quarter of its width is one box: 52
  // pixels would give 13 + 2 = 15.
  EXPECT_EQ(TCheckListBox::CheckStripWidth(), info.bmWidth / 4 + 2);
}

TEST_F(CheckListBoxTest, OwnerDrawGetsTheRectRightOfTheStripAndPreparedColours) {
  FList->SetItemIndex(0);
  // Drops earlier draws so that the repaint below supplies the ones examined.
  FDraws.clear();
  FList->Invalidate();
  Pump();
  const Draw* selected = LastDrawOf(0);
  const Draw* plain = LastDrawOf(2);
  ASSERT_TRUE(selected && plain);
  // Items are 17 high, so item 2 runs from 2 * 17 = 34 to 51.
  EXPECT_EQ(plain->rect, (TRect{TCheckListBox::CheckStripWidth(), 34, FList->ClientWidth(), 51}));
  EXPECT_EQ(plain->brush, clBtnFace);
  EXPECT_EQ(plain->font, clGreen);
  EXPECT_FALSE(plain->state.Contains(odSelected));
  EXPECT_EQ(selected->brush, clHighlight);
  EXPECT_EQ(selected->font, clHighlightText);
  EXPECT_TRUE(selected->state.Contains(odSelected));
  EXPECT_TRUE(selected->state.Contains(odFocused));
  // The focus rectangle is drawn after the event: dotted, so along its top edge every other pixel
  // changed and the ones between kept the highlight.
  for (int x = selected->rect.left; x + 1 < selected->rect.right; ++x) {
    const bool changed = Pixel(FList, x, selected->rect.top) != Rgb(clHighlight);
    EXPECT_NE(Pixel(FList, x + 1, selected->rect.top) != Rgb(clHighlight), changed) << "top edge pixel " << x;
  }
  // It surrounds the rect the event got, so the strip keeps its colour.
  for (int x = 0; x < selected->rect.left; ++x)
    EXPECT_EQ(Pixel(FList, x, selected->rect.top), Rgb(clBtnFace)) << "strip pixel " << x;
  // The check box of item 1 shows its mark; the box sits in the strip.
  const int strip = TCheckListBox::CheckStripWidth();
  // Starts at white and keeps the smallest value over rows 17 to 33, which are item 1, so one
  // pixel of the mark is enough to find it.
  uint32_t darkest = 0xFFFFFF;
  for (int y = 17; y < 34; ++y)
    for (int x = 0; x < strip; ++x) darkest = std::min(darkest, Pixel(FList, x, y));
  EXPECT_EQ(darkest, Rgb(clWindowText));
}

TEST_F(CheckListBoxTest, StripClickTogglesAndTextClickOnlySelects) {
  // x 6 lies in the strip and y 42 in item 2, which spans 34 to 50. The next click, at x 100 and y
  // 8, hits the text of item 0.
  ClickAt(FList, 6, 17 * 2 + 8);
  EXPECT_TRUE(FList->Checked(2));
  EXPECT_EQ(FList->ItemIndex(), 2);
  ClickAt(FList, 100, 8);
  EXPECT_FALSE(FList->Checked(0));
  EXPECT_EQ(FList->ItemIndex(), 0);
  Key(VK_SPACE);
  EXPECT_TRUE(FList->Checked(0)) << "Space toggles the selected item";
  Key(VK_DOWN);
  Key(VK_SPACE);
  EXPECT_FALSE(FList->Checked(1));
}

TEST_F(CheckListBoxTest, EscapeReachesOnKeyPress) {
  char seen = 0;
  FList->OnKeyPress = [&](TObject*, char& key) { seen = key; };
  Key(VK_ESCAPE);
  EXPECT_EQ(seen, 27);
}

// A plain list box and a combo box.
class ListBoxTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FList = Make<TListBox>(10, 10, 150, 60);
    for (int i = 0; i < 20; ++i) FList->Items()->Add("Item " + std::to_string(i));
    FList->OnClick = [this](TObject*) { ++FClicks; };
    FCombo = Make<TComboBox>(200, 10, 150, 21);
    FCombo->SetStyle(csDropDownList);
    for (const char* s : {"Bitmap files (*.BMP)", "Jpeg files (*.JPG)", "All files (*.*)"}) FCombo->Items()->Add(s);
    // Selected before OnChange is attached, so FChanges counts only what a test does.
    FCombo->SetItemIndex(0);
    FCombo->OnChange = [this](TObject*) { ++FChanges; };
    Show();
  }
  TListBox* FList = nullptr;
  TComboBox* FCombo = nullptr;
  int FClicks = 0;
  int FChanges = 0;
};

TEST_F(ListBoxTest, KeysAndClicksSelectAndScroll) {
  ClickAt(FList, 20, 5);
  EXPECT_EQ(FList->ItemIndex(), 0);
  EXPECT_EQ(FClicks, 1);
  Key(VK_END);
  EXPECT_EQ(FList->ItemIndex(), 19);
  EXPECT_GT(FList->TopIndex(), 10);
  Key(VK_HOME);
  EXPECT_EQ(FList->TopIndex(), 0);
  // One click from the mouse, one from End and one from Home: moving the selection by key counts
  // as a click.
  EXPECT_EQ(FClicks, 3);
  Type("I");
  EXPECT_EQ(FList->ItemIndex(), 1) << "a letter goes to the next item that begins with it";
}

TEST_F(ListBoxTest, ScrolledDownThenEnlargedItShowsItsFirstItems) {
  FList->SetFocus();
  Pump();
  Key(VK_END);
  ASSERT_GT(FList->TopIndex(), 10);
  // Tall enough for the 20 items with 40 pixels to spare, so there is nothing left to scroll and
  // the top index must return to 0.
  FList->SetHeight(20 * FList->ItemHeight() + 40);
  Pump();
  EXPECT_EQ(FList->TopIndex(), 0);
  SCROLLINFO si{};
  si.fMask = SIF_ALL;
  GetScrollInfo(FList->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(FList->ItemAtPos(Point(5, 2), true), 0);
}

TEST_F(ListBoxTest, ComboOpensWithF4AndAltDownAndPicksWithTheMouse) {
  FCombo->SetFocus();
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(FCombo->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_FALSE(FCombo->DroppedDown());
  EXPECT_EQ(FChanges, 0);
  Key(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(FCombo->DroppedDown());
  TComboListWindow* list = FCombo->ListWindow();
  hl::SaveWindowPng(list->Handle(), OutputPath("std_combo_list.png"));
  const int itemHeight = FCombo->ItemHeight();
  // Middle of the third row: with a height of 16 that is 32 + 8 = 40. The list is a window of its
  // own, so the click goes by screen position.
  const TPoint p = list->ClientToScreen(Point(20, itemHeight * 2 + itemHeight / 2));
  ClickScreen(p);
  Pump();
  EXPECT_FALSE(FCombo->DroppedDown());
  EXPECT_EQ(FCombo->ItemIndex(), 2);
  EXPECT_EQ(FCombo->Text(), "All files (*.*)");
  EXPECT_EQ(FChanges, 1);
  EXPECT_TRUE(FCombo->Focused()) << "the focus stays with the box";
  Key(VK_UP);
  EXPECT_EQ(FCombo->ItemIndex(), 1) << "a closed box steps through its items";
  EXPECT_EQ(FChanges, 2);
}

TEST_F(ListBoxTest, ComboClickOpensAndEnterTakesTheHighlightedItem) {
  ClickAt(FCombo, 140, 10);
  ASSERT_TRUE(FCombo->DroppedDown());
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(FCombo->DroppedDown());
  EXPECT_EQ(FCombo->ItemIndex(), 1);
}

// The demo's colour pickers.
class ColorComboTest : public StdControlsTest {};

TEST_F(ColorComboTest, ChoosingAnotherColourFiresOnChange) {
  auto* picker = Make<TColorComboBox>(10, 10, 145, 20);
  int changes = 0;
  // Attached before the first SetColorValue, so the zero count really tests that a set by program
  // is silent.
  picker->OnChange = [&](TObject*) { ++changes; };
  picker->SetColorValue(clNavy);
  EXPECT_EQ(picker->ColorValue(), clNavy);
  EXPECT_EQ(picker->Text(), "Navy");
  EXPECT_EQ(changes, 0) << "setting by program fires nothing";
  Show();
  picker->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(picker, 10, picker->ClientHeight() / 2), Rgb(clNavy)) << "the swatch";
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(picker->ColorValue(), clPurple);
  EXPECT_EQ(changes, 1);
  Key(VK_F4);
  Key(VK_RETURN);
  EXPECT_EQ(changes, 1) << "the same colour again is no change";
  picker->SetColorValue(clWindow);
  EXPECT_EQ(picker->ColorValue(), clWindow);
  EXPECT_EQ(picker->Text(), "clWindow");
}
