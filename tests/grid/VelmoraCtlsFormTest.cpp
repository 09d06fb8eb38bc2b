// The dialog as its form description makes it, and the status bar that holds its buttons.

#include "VelmoraCtlsTestSupport.h"

using namespace viewertest;

// Compares a newly made dialog with the values its form description should give, reading one
// property after another. The first test has the application create the dialog and then follows
// the global pointer to its controls, menu entries and file dialogs. The second builds the two
// status bar classes side by side on an ordinary form. No table is opened and no modal loop is
// run, so handlers are checked for being assigned, not for what they do.
class ViewerFormTest : public vtest::HeadlessFormTest {};

TEST_F(ViewerFormTest, TheDescriptionMakesTheDialogThroughTheApplication) {
  Application->CreateForm(VelmoraCtlsForm);
  TVelmoraCtlsForm* f = VelmoraCtlsForm;
  // CreateForm has to fill the global pointer before it is read. A null here ends the test before
  // the checks below dereference it.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Width(), 300);
  EXPECT_EQ(f->Height(), 300);
  EXPECT_EQ(f->BorderStyle(), bsSizeToolWin);
  EXPECT_TRUE(f->BorderIcons().Empty());
  EXPECT_EQ(f->Caption(), "VelmoraCtlsForm");
  EXPECT_EQ(f->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(f->Font()->Height(), -11);
  EXPECT_EQ(f->Font()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(f->Font()->Color(), clWindowText);
  EXPECT_EQ(f->Position(), poScreenCenter);
  EXPECT_FALSE(f->KeyPreview());
  EXPECT_TRUE(f->OnActivate);
  EXPECT_TRUE(f->OnKeyPress);

  // Memo1 and ScrollBox1 both start hidden. Activation decides which one to show from the kind of
  // field, and a field of neither kind leaves both hidden.
  EXPECT_FALSE(f->Memo1->Visible());
  EXPECT_EQ(f->Memo1->Align(), alClient);
  EXPECT_EQ(f->Memo1->Font()->Name(), "Tahoma");
  EXPECT_EQ(f->Memo1->Font()->Charset(), ANSI_CHARSET);
  EXPECT_TRUE(f->Memo1->WordWrap());
  EXPECT_EQ(f->Memo1->ScrollBars(), ssNone);
  EXPECT_EQ(f->Memo1->TabOrder(), 0);
  EXPECT_FALSE(f->ScrollBox1->Visible());
  EXPECT_EQ(f->ScrollBox1->Color(), clWindow);
  EXPECT_EQ(f->ScrollBox1->TabOrder(), 1);
  // The image sits inside the scroll box, so showing or hiding ScrollBox1 does the same to the
  // picture.
  EXPECT_EQ(f->DBImage->Parent(), f->ScrollBox1);
  EXPECT_TRUE(f->DBImage->AutoSize());
  EXPECT_TRUE(f->DBImage->Center());
  EXPECT_FALSE(f->DBImage->Stretch());
  EXPECT_EQ(f->DBImage->PopupMenu(), f->PopupMenu);

  EXPECT_EQ(f->AdvStatusBar1->Align(), alBottom);
  EXPECT_EQ(f->AdvStatusBar1->Height(), 29);
  EXPECT_EQ(f->AdvStatusBar1->Panels()->Count(), 0);
  EXPECT_FALSE(f->AdvStatusBar1->SimplePanel());
  struct ButtonCase {
    TPanel* panel;
    TSpeedButton* button;
    int left, tabOrder;
    const char* caption;
  };
  for (const ButtonCase& c : {ButtonCase{f->Panel1, f->Okbtn, 1, 0, "&Ok"}, ButtonCase{f->Panel2, f->Cancelbtn, 80, 1, "&Cancel"}}) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.panel->Parent(), f->AdvStatusBar1);
    // Each panel is 75 wide and 25 high: Panel1 spans 1 to 76 and Panel2 80 to 155. The button's
    // bounds are relative to its panel and fill it exactly.
    EXPECT_EQ(c.panel->BoundsRect(), Rect(c.left, 3, c.left + 75, 28));
    EXPECT_EQ(c.panel->TabOrder(), c.tabOrder);
    EXPECT_EQ(c.button->Parent(), c.panel);
    EXPECT_EQ(c.button->BoundsRect(), Rect(0, 0, 75, 25));
    EXPECT_EQ(c.button->Caption(), c.caption);
    EXPECT_TRUE(c.button->Flat());
    EXPECT_TRUE(c.button->OnClick);
  }

  struct EntryCase {
    TMenuItem* item;
    const char* caption;
    Integer tag;
    bool handled;
  };
  const std::vector<EntryCase> entries = {
      {f->Open1, "Open...", 0, true},  {f->Save1, "Save...", 0, true},   {f->N2, "-", 0, false},
      {f->Cut1, "Cut...", 1, true},    {f->Copy1, "Copy...", 2, true},   {f->Paste1, "Paste...", 3, true},
      {f->N1, "-", 0, false},          {f->Clear1, "Clear...", 4, true},
  };
  // The counts must match before the loop runs, because it uses the same index for the menu and
  // the table.
  ASSERT_EQ(f->PopupMenu->Items()->Count(), static_cast<Integer>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].caption);
    // Comparing item pointers by index fixes the order of the entries as well as their presence.
    EXPECT_EQ(f->PopupMenu->Items()->Items(static_cast<Integer>(i)), entries[i].item);
    EXPECT_EQ(entries[i].item->Caption(), entries[i].caption);
    EXPECT_EQ(entries[i].item->Tag(), entries[i].tag);
    // Only the two separators, captioned "-", have no click handler.
    EXPECT_EQ(static_cast<bool>(entries[i].item->OnClick), entries[i].handled);
  }

  EXPECT_EQ(f->OpenDialog->Title(), "Load Bitmap File");
  EXPECT_EQ(f->OpenDialog->DefaultExt(), "BMP");
  EXPECT_EQ(f->OpenDialog->FilterEntries().size(), 2u);
  EXPECT_EQ(f->OpenDialog->Filter(), "Bitmap files (*.BMP)|*.BMP|All files (*.*)|*.*");
  EXPECT_EQ(f->OpenDialog->Options(), (TOpenOptions{ofHideReadOnly, ofShowHelp, ofPathMustExist, ofFileMustExist}));
  EXPECT_EQ(f->SaveDialog->Title(), "Save Bitmap As");
  EXPECT_EQ(f->SaveDialog->DefaultExt(), "BMP");
  EXPECT_EQ(f->SaveDialog->Filter(), "Bitmap files (*.BMP)|*.BMP|Jpeg files (*.JPG)|*.JPG|All files (*.*)|*.*");
  EXPECT_EQ(f->SaveDialog->Options(), (TOpenOptions{ofOverwritePrompt, ofCreatePrompt}));
}

TEST_F(ViewerFormTest, TheStatusBarTakesControlsWhereTheBaseBarTakesNone) {
  TForm* form = ShowForm(0, 0, 300, 200);
  auto* plain = new TStatusBar(form);
  auto* bar = new TAdvStatusBar(form);
  EXPECT_FALSE(plain->ControlStyle().Contains(csAcceptsControls));
  EXPECT_TRUE(bar->ControlStyle().Contains(csAcceptsControls));
  // With the one added style taken out, the remaining set must equal the base bar's, so no other
  // style may differ.
  EXPECT_EQ(bar->ControlStyle() - TControlStyle{csAcceptsControls}, plain->ControlStyle());
  EXPECT_EQ(bar->Align(), alBottom);
}
