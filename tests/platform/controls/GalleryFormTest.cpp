// The gallery's main form, headless: its colour list and its tiles under real input.

#include <gtest/gtest.h>

#include "gallery/GalleryForm.h"
#include "tests/support/HeadlessForm.h"

namespace {

namespace hl = os::headless;

class GalleryFormTest : public vtest::HeadlessFormTest {
 protected:
  void SetUp() override {
    HeadlessFormTest::SetUp();
    hl::SetScreenSize(1280, 1024);
    Application->CreateForm(FForm);
    FForm->Show();
    Pump();
  }
  template <class T>
  T* Find(const String& name) const {
    return dynamic_cast<T*>(FForm->FindComponent(name));
  }
  TGalleryForm* FForm = nullptr;
};

TEST_F(GalleryFormTest, TheColourListScrolledDownThenEnlargedShowsItsFirstRow) {
  auto* swatches = Find<TCustomControl>("Swatches");
  ASSERT_NE(swatches, nullptr);
  SendMessageA(swatches->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageA(swatches->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  Pump();
  SCROLLINFO before{};
  before.fMask = SIF_ALL;
  GetScrollInfo(swatches->Handle(), SB_VERT, &before);
  ASSERT_GT(before.nPos, 0);
  // Taller than all its rows: nothing is left to scroll, so the first row shows at the top.
  FForm->SetHeight(1000);
  Pump();
  SCROLLINFO after{};
  after.fMask = SIF_ALL;
  GetScrollInfo(swatches->Handle(), SB_VERT, &after);
  EXPECT_EQ(after.nPos, 0);
  // From the first row down: the sixth swatch is clWindow, the ninth clWindowText.
  EXPECT_EQ(hl::ClientPixel(swatches->Handle(), 20, 5 * 22 + 10), Rgb(clWindow));
  EXPECT_EQ(hl::ClientPixel(swatches->Handle(), 20, 8 * 22 + 10), Rgb(clWindowText));
  SavePng(FForm, "gallery_enlarged.png");
}

TEST_F(GalleryFormTest, ArrowKeysMoveAmongTheTilesOnly) {
  auto* tile1 = Find<TWinControl>("Tile1");
  auto* tile2 = Find<TWinControl>("Tile2");
  auto* tile3 = Find<TWinControl>("Tile3");
  ASSERT_TRUE(tile1 && tile2 && tile3);
  tile1->SetFocus();
  Pump();
  struct Step {
    BYTE key;
    TWinControl* focused;
  };
  for (const Step& step : {Step{VK_LEFT, tile3}, Step{VK_LEFT, tile2}, Step{VK_RIGHT, tile3}, Step{VK_RIGHT, tile1},
                           Step{VK_UP, tile3}, Step{VK_DOWN, tile1}}) {
    Key(step.key);
    EXPECT_EQ(Screen->ActiveControl(), step.focused) << "key " << int(step.key) << " gave "
                                                      << (Screen->ActiveControl() ? Screen->ActiveControl()->Name() : "none");
  }
  // A hidden or disabled tile is passed over; with no other tile left the focus stays.
  tile3->SetVisible(false);
  Key(VK_LEFT);
  EXPECT_EQ(Screen->ActiveControl(), tile2);
  tile1->SetEnabled(false);
  Key(VK_RIGHT);
  EXPECT_EQ(Screen->ActiveControl(), tile2);
  EXPECT_TRUE(tile2->Focused());
}

}  // namespace
