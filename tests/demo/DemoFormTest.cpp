// The demo's main form, created from its description over the sample table on the headless
// window system, clicked as a user would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo/SampleData.h"
#include "demo/Unit1.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

namespace {

namespace hl = os::headless;

// Gives each test a fresh demo form over a newly made sample table in a temporary folder. The
// alias and the table must exist before the form is created, because the form opens its table
// while it loads; the DemoWithoutData tests show what happens otherwise.
class DemoForm : public vtest::HeadlessFormTest {
 protected:
  void SetUp() override {
    HeadlessFormTest::SetUp();
    // Nothing creates this file, so the alias the form needs has to come from the next line.
    Session().LoadConfigFile(FFolder.File("no-such-settings.ini"));
    Session().AddStandardAlias("DBDEMOS", FFolder.File("dbdemos.sqlite"));
    demo::CreateSampleTable("DBDEMOS");
    // CreateForm fills the global Form1, and FForm is only a second pointer to the same form.
    Application->CreateForm(Form1);
    FForm = Form1;
    // The window system's screen decides a maximised size; the tests want the design size.
    FForm->SetWindowState(wsNormal);
    FForm->Show();
    Pump();
  }
  void TearDown() override {
    // The application owns the form, so the global is cleared here and not deleted.
    Form1 = nullptr;
    HeadlessFormTest::TearDown();
  }

  // Clicks the middle of a panel control.
  void Click(TControl* control) {
    ClickAt(control, control->Width() / 2, control->Height() / 2);
  }

  // A member of the fixture, so it outlives TearDown and the database file is still there while
  // the form is being taken down.
  vtest::TempFolder FFolder{"velmora-demo"};
  TForm1* FForm = nullptr;
};

TEST_F(DemoForm, ReadsItsComponentsInDeclaredPlaces) {
  EXPECT_EQ(FForm->Caption(), "TVelmora V2.4 Demo");
  EXPECT_EQ(FForm->Font()->Name(), "Tahoma");
  // A negative height measures the characters without their leading: 8 points at 96 dots per inch
  // give 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(FForm->Font()->Height(), -11);
  EXPECT_EQ(FForm->Position(), poDefault);
  EXPECT_EQ(FForm->ActiveControl(), FForm->Velmora1);
  ASSERT_NE(FForm->Velmora1, nullptr);
  EXPECT_EQ(FForm->Velmora1->DataSource(), FForm->DataSource1);
  EXPECT_EQ(FForm->DBNavigator1->DataSource(), FForm->DataSource1);
  EXPECT_EQ(FForm->DataSource1->DataSet(), FForm->Table1);
  EXPECT_TRUE(FForm->Table1->Active());
  // Compared with the sample's own count, so adding a species does not break the test.
  EXPECT_EQ(FForm->Table1->RecordCount(), demo::SampleSpeciesCount());
}

// The outer size exceeds the client area by 8 pixels across and 27 down, the room for frame and
// caption. The tops follow from the band heights: 398 + 25 = 423, + 100 = 523, + 25 = 548, and the
// last 25 end at 573.
TEST_F(DemoForm, TheStoredSizeIsTheOuterSizeAroundTheDesignClientArea) {
  EXPECT_EQ(FForm->Width(), 800);
  EXPECT_EQ(FForm->Height(), 600);
  EXPECT_EQ(FForm->ClientWidth(), 792);
  EXPECT_EQ(FForm->ClientHeight(), 573);
  const std::pair<TControl*, int> tops[] = {{FForm->Velmora1, 0},   {FForm->DBNavigator1, 398}, {FForm->Panel1, 423},
                                            {FForm->Panel2, 523},   {FForm->Panel3, 548}};
  for (const auto& [control, top] : tops) EXPECT_EQ(control->Top(), top) << control->Name();
  EXPECT_EQ(FForm->Velmora1->Height(), 398);
}

// Sets the client size itself, so the result does not depend on the frame's thickness. The five
// heights add up to 573, which leaves neither a gap nor an overlap.
TEST_F(DemoForm, BandsStackUnderTheGridAtTheDesignSize) {
  FForm->SetClientWidth(792);
  FForm->SetClientHeight(573);
  Pump();
  struct Band {
    TControl* Control;
    int Top, Height, TabOrder;
  };
  const Band bands[] = {{FForm->Velmora1, 0, 398, 0},
                        {FForm->DBNavigator1, 398, 25, 1},
                        {FForm->Panel1, 423, 100, 2},
                        {FForm->Panel2, 523, 25, 3},
                        {FForm->Panel3, 548, 25, 4}};
  for (const Band& b : bands) {
    SCOPED_TRACE(b.Control->Name());
    EXPECT_EQ(b.Control->Top(), b.Top);
    EXPECT_EQ(b.Control->Height(), b.Height);
    EXPECT_EQ(b.Control->Width(), 792);
    // The cast holds because the grid, the navigator and the panels are all windowed controls; a
    // label added to the table above would break it.
    EXPECT_EQ(static_cast<TWinControl*>(b.Control)->TabOrder(), b.TabOrder);
  }
}

TEST_F(DemoForm, PanelControlsFollowTheirTabOrder) {
  // The position in this array is the expected tab order, 0 to 18. It does not follow the button
  // numbers: Button10 comes before Button8, and Button12 before Button11. Labels are absent
  // because they take no focus and have no tab order.
  const TWinControl* order[] = {FForm->CheckBox1, FForm->CheckBox2, FForm->CheckBox3, FForm->CheckBox4,
                                FForm->Button1,   FForm->Button2,   FForm->Button3,   FForm->Button4,
                                FForm->Button5,   FForm->Button6,   FForm->Button7,   FForm->Button9,
                                FForm->Button10,  FForm->Button8,   FForm->Button12,  FForm->Button11,
                                FForm->ColorComboBox1, FForm->ColorComboBox2, FForm->ColorComboBox3};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
    EXPECT_EQ(order[i]->TabOrder(), i) << order[i]->Name();
    EXPECT_EQ(order[i]->Parent(), FForm->Panel1) << order[i]->Name();
  }
  EXPECT_EQ(FForm->Button8->Left(), 463);
  EXPECT_EQ(FForm->Button8->Top(), 8);
  EXPECT_EQ(FForm->ColorComboBox3->Left(), 636);
  EXPECT_EQ(FForm->Label2->Caption(), "ImageHighlightColor:");
}

// Several later tests build on these values. The toggle captions start in step with them, and the
// colour picker test relies on the image highlight starting as clWindow.
TEST_F(DemoForm, TheGridStartsWithItsStoredOptions) {
  TVelmora* g = FForm->Velmora1;
  EXPECT_EQ(g->Align(), alClient);
  EXPECT_EQ(g->BorderStyle(), bsNone);
  EXPECT_EQ(g->ScrollBars(), ssHorizontal);
  EXPECT_EQ(g->DefaultRowHeight(), 17);
  EXPECT_TRUE(g->RowSizingAllowed());
  EXPECT_TRUE(g->GridAutoSize());
  EXPECT_FALSE(g->GridAutoWidth());
  EXPECT_TRUE(g->TitleCheck());
  EXPECT_FALSE(g->AllowAutoAppend());
  EXPECT_TRUE(g->DrawFocusRect());
  EXPECT_EQ(g->RowColor1(), cl3DLight);
  EXPECT_EQ(g->RowColor2(), clTeal);
  EXPECT_EQ(g->HighlightColor(), clNavy);
  EXPECT_EQ(g->ImageHighlightColor(), clWindow);
  EXPECT_EQ(g->ReportCaption(), "TVelmora v2.0 Demo");
  EXPECT_EQ(g->LockedColor(), clGray);
  EXPECT_FALSE(g->UseBackgroundPicture());
  // The picture is loaded although its use is switched off, so the button only has to flip the
  // option.
  EXPECT_EQ(g->BackgroundPicture()->Width(), 1024);
  EXPECT_EQ(g->BackgroundPicture()->Height(), 768);
  EXPECT_EQ(g->BackgroundPicture()->PixelFormat(), pf8bit);
  EXPECT_TRUE(g->OnApplyCellAttribute().Assigned());
  EXPECT_TRUE(g->Options().Contains(dgEditing));
  EXPECT_FALSE(g->Options().Contains(dgAlwaysShowEditor));
}

TEST_F(DemoForm, TheBackgroundPictureIsAnUncompressedBitmapOf256Colours) {
  const String data = demo::MakeBackgroundBitmap();
  // 14 bytes of file header, 40 of info header, 256 * 4 of palette and 1024 * 768 of pixels make
  // 787510. A row of 1024 bytes is already a multiple of 4 and needs no padding.
  ASSERT_EQ(data.size(), 787510u);
  EXPECT_EQ(data.substr(0, 2), "BM");
  // Reads two bytes with the low one first. The casts keep a byte of 0x80 or more from being
  // sign-extended into the result.
  auto u16 = [&](size_t at) { return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8; };
  EXPECT_EQ(u16(28), 8) << "bits per pixel";
  EXPECT_EQ(u16(30), 0) << "no compression";
}

// Each toggle: the caption it starts with, the caption after one click, and the option read back.
struct ToggleCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  // A pointer to member, since the cases are listed before any form exists; the test applies it to
  // its own form.
  TButton* TForm1::*Button;
  const char* Start;
  const char* After;
  // A plain function pointer, so the lambdas given for it must not capture anything.
  bool (*Option)(TVelmora*);
  bool OptionAfter;
};

class DemoToggle : public DemoForm, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(DemoToggle, OneClickSwitchesTwoClicksRestore) {
  const ToggleCase& c = GetParam();
  TButton* button = FForm->*c.Button;
  EXPECT_EQ(button->Caption(), c.Start);
  // The case lists only the value after a click, so the starting value is noted here for the
  // comparison after the second click.
  const bool before = c.Option(FForm->Velmora1);
  Click(button);
  EXPECT_EQ(button->Caption(), c.After);
  EXPECT_EQ(c.Option(FForm->Velmora1), c.OptionAfter);
  EXPECT_EQ(Screen->ActiveControl(), FForm->Velmora1) << "the grid gets the focus back";
  Click(button);
  EXPECT_EQ(button->Caption(), c.Start);
  EXPECT_EQ(c.Option(FForm->Velmora1), before);
}

// Not every click turns an option on: Autosize and DrawFocusRect start on and go off. Button3
// swaps two style names instead of On and Off. OptWidth is read through Align, so switching it on
// makes "fills the client area" false.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DemoToggle,
    ::testing::Values(
        ToggleCase{"Autosize", &TForm1::Button1, "Autosize On", "Autosize Off",
                   [](TVelmora* g) { return g->GridAutoSize(); }, false},
        ToggleCase{"FullSizeMemo", &TForm1::Button2, "FullSizeMemo Off", "FullSizeMemo On",
                   [](TVelmora* g) { return g->FullSizeMemo(); }, true},
        ToggleCase{"Cells3D", &TForm1::Button3, "FlatStyle On", "Cells3D On",
                   [](TVelmora* g) { return g->Cells3D(); }, true},
        ToggleCase{"OptWidth", &TForm1::Button4, "OptWidth Off", "OptWidth On",
                   [](TVelmora* g) { return g->Align() == alClient; }, false},
        ToggleCase{"CellHints", &TForm1::Button5, "CellHints Off", "CellHints On",
                   [](TVelmora* g) { return g->CellHints(); }, true},
        ToggleCase{"UseRowColors", &TForm1::Button6, "UseRowColors Off", "UseRowColors On",
                   [](TVelmora* g) { return g->UseRowColors(); }, true},
        ToggleCase{"MultiLineTitles", &TForm1::Button7, "MultiLineTitles Off", "MultiLineTitles On",
                   [](TVelmora* g) { return g->MultiLineTitles(); }, true},
        ToggleCase{"UseBackgroundPicture", &TForm1::Button8, "UseBackgroundPicture Off",
                   "UseBackgroundPicture On", [](TVelmora* g) { return g->UseBackgroundPicture(); }, true},
        ToggleCase{"AutoWidth", &TForm1::Button9, "AutoWidth Off", "AutoWidth On",
                   [](TVelmora* g) { return g->GridAutoWidth(); }, true},
        ToggleCase{"DrawFocusRect", &TForm1::Button11, "DrawFocusRect On", "DrawFocusRect Off",
                   [](TVelmora* g) { return g->DrawFocusRect(); }, false}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.Name); });

TEST_F(DemoForm, ACaptionInAnotherLetterCaseSwitchesOff) {
  FForm->Button6->SetCaption("useRowColors off");
  // Switched on first, because with the option already off the expectation below would hold
  // without the click doing anything. The exact caption "UseRowColors Off" would switch it on, as
  // the toggle case shows.
  FForm->Velmora1->SetUseRowColors(true);
  Click(FForm->Button6);
  EXPECT_FALSE(FForm->Velmora1->UseRowColors());
  EXPECT_EQ(FForm->Button6->Caption(), "UseRowColors Off");
}

TEST_F(DemoForm, RowColorsTurnTheBackgroundOffWithoutTouchingItsButton) {
  Click(FForm->Button8);
  ASSERT_TRUE(FForm->Velmora1->UseBackgroundPicture());
  Click(FForm->Button6);
  EXPECT_FALSE(FForm->Velmora1->UseBackgroundPicture());
  EXPECT_EQ(FForm->Button8->Caption(), "UseBackgroundPicture On");
  // The button goes by its caption, not by the grid. It still reads On, so this click switches off
  // an option that is already off and only brings the caption back in step.
  Click(FForm->Button8);
  EXPECT_FALSE(FForm->Velmora1->UseBackgroundPicture());
  EXPECT_EQ(FForm->Button8->Caption(), "UseBackgroundPicture Off");
}

TEST_F(DemoForm, OptimalWidthKeepsTheGridsCornerAndHeight) {
  TVelmora* g = FForm->Velmora1;
  // Noted before the click, because leaving alClient must change nothing but the width.
  const int left = g->Left(), top = g->Top(), height = g->Height();
  const int navigatorTop = FForm->DBNavigator1->Top();
  Click(FForm->Button4);
  EXPECT_EQ(g->Align(), alNone);
  EXPECT_EQ(g->Left(), left);
  EXPECT_EQ(g->Top(), top);
  EXPECT_EQ(g->Height(), height);
  EXPECT_EQ(g->Width(), g->GetOptimalWidth());
  // The bands below must not move up when the grid no longer fills the space above them.
  EXPECT_EQ(FForm->DBNavigator1->Top(), navigatorTop);
  Click(FForm->Button4);
  EXPECT_EQ(g->Width(), FForm->ClientWidth());
}

TEST_F(DemoForm, CheckBoxesInvertTheGridsValueNotTheirMark) {
  struct Box {
    TCheckBox* TForm1::*CheckBox;
    bool (*Option)(TVelmora*);
  };
  // Each box starts checked with its option on, so the first click has to give false and the
  // second true.
  const Box boxes[] = {{&TForm1::CheckBox1, [](TVelmora* g) { return g->DisplayBoolean(); }},
                       {&TForm1::CheckBox2, [](TVelmora* g) { return g->DisplayImages(); }},
                       {&TForm1::CheckBox3, [](TVelmora* g) { return g->DisplayMemo(); }},
                       {&TForm1::CheckBox4, [](TVelmora* g) { return g->RowSizingAllowed(); }}};
  for (const Box& b : boxes) {
    TCheckBox* box = FForm->*b.CheckBox;
    SCOPED_TRACE(box->Caption());
    EXPECT_TRUE(box->Checked());
    Click(box);
    EXPECT_FALSE(b.Option(FForm->Velmora1));
    Click(box);
    EXPECT_TRUE(b.Option(FForm->Velmora1));
  }
  // Switched behind the box's back, the next click still inverts the grid's own value.
  FForm->Velmora1->SetDisplayMemo(false);
  // The loop left the box checked and the option on. With the option now off, the click removes
  // the mark but turns the option on, so the two end up opposite.
  Click(FForm->CheckBox3);
  EXPECT_TRUE(FForm->Velmora1->DisplayMemo());
  EXPECT_FALSE(FForm->CheckBox3->Checked());
}

TEST_F(DemoForm, AnyColourPickerCopiesAllThree) {
  FForm->ColorComboBox3->SetColorValue(clYellow);
  // The handler is called directly, so the test does not depend on whether setting the value from
  // code raises the change event. Only the third picker was altered, yet all three colours must
  // arrive.
  FForm->ColorComboBox1Change(FForm->ColorComboBox3);
  EXPECT_EQ(FForm->Velmora1->HighlightColor(), clNavy);
  EXPECT_EQ(FForm->Velmora1->ImageHighlightColor(), clWhite) << "replaces the grid's starting clWindow";
  EXPECT_EQ(FForm->Velmora1->HighlightFontColor(), clYellow);
}

TEST_F(DemoForm, TheUsersChoiceInAPickerReachesTheGridWhichTakesTheFocus) {
  TColorComboBox* picker = FForm->ColorComboBox1;
  picker->SetFocus();
  Pump();
  Key(VK_DOWN);
  // Without this check a key press that did nothing would pass, as the grid's highlight colour
  // starts as clNavy too.
  EXPECT_NE(picker->ColorValue(), clNavy);
  EXPECT_EQ(FForm->Velmora1->HighlightColor(), picker->ColorValue());
  EXPECT_EQ(Screen->ActiveControl(), FForm->Velmora1);
}

TEST_F(DemoForm, CellFormattingIsClearedAndAssignedAgain) {
  Click(FForm->Button10);
  EXPECT_FALSE(FForm->Velmora1->OnApplyCellAttribute().Assigned());
  EXPECT_EQ(FForm->Button10->Caption(), "Cell Formating");
  Click(FForm->Button10);
  EXPECT_TRUE(FForm->Velmora1->OnApplyCellAttribute().Assigned());
  // Data is the object half of the event, so the handler must be bound to this form again and not
  // merely be set.
  EXPECT_EQ(FForm->Velmora1->OnApplyCellAttribute().Data(), FForm);
}

// The five rules, tried on a canvas of their own with a record of the sample table.
struct RuleCase {
  const char* Name;
  // Counted from 0, so the fifth field is 4.
  int Field;
  int Length;  // the fifth field's value for the record
  bool Selected;
  TColor Font;
  bool Bold;
  TColor Brush;
};

class DemoRules : public DemoForm, public ::testing::WithParamInterface<RuleCase> {};

// Calls the handler directly on a small bitmap's canvas, without painting the grid. The canvas
// starts with a black regular font and a white brush, so whatever differs afterwards was set by a
// rule.
TEST_P(DemoRules, ChangeOnlyTheirOwnFieldsCells) {
  const RuleCase& c = GetParam();
  TTable* table = FForm->Table1;
  // The handler has to see the new length in the record being edited; Cancel at the end discards
  // it, so the table keeps its data. The checks in between do not stop the test, so Cancel is
  // reached even when one fails.
  table->Edit();
  table->Fields()[4]->SetAsInteger(c.Length);
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetColor(clBlack);
  canvas->Font()->SetStyle({});
  canvas->Brush()->SetColor(clWhite);
  TGridDrawState state;
  if (c.Selected) state = state + gdSelected;
  FForm->Velmora1ApplyCellAttribute(nullptr, table->Fields()[c.Field], canvas, state);
  EXPECT_EQ(canvas->Font()->Color(), c.Font);
  EXPECT_EQ(canvas->Font()->Style().Contains(fsBold), c.Bold);
  EXPECT_EQ(canvas->Brush()->Color(), c.Brush);
  table->Cancel();
}

// The pair 30 and 31 fixes the limit: only a length above 30 turns yellow. Selection suppresses
// the colour rules but not the bold one. The sixth field is tried with 31 to show that the rule
// does not spill over to its neighbour.
INSTANTIATE_TEST_SUITE_P(
    Rules, DemoRules,
    ::testing::Values(RuleCase{"FirstFieldBlue", 0, 10, false, clBlue, false, clWhite},
                      RuleCase{"FirstFieldSelectedAlone", 0, 10, true, clBlack, false, clWhite},
                      RuleCase{"SecondFieldRed", 1, 10, false, clRed, false, clWhite},
                      RuleCase{"ThirdFieldBold", 2, 10, false, clBlack, true, clWhite},
                      RuleCase{"ThirdFieldBoldWhenSelected", 2, 10, true, clBlack, true, clWhite},
                      RuleCase{"FourthFieldGreen", 3, 10, false, clBlack, false, clGreen},
                      RuleCase{"FourthFieldSelectedAlone", 3, 10, true, clBlack, false, clWhite},
                      RuleCase{"FifthFieldAt30Alone", 4, 30, false, clBlack, false, clWhite},
                      RuleCase{"FifthFieldAt31Yellow", 4, 31, false, clYellow, false, clWhite},
                      RuleCase{"FifthFieldSelectedAlone", 4, 31, true, clBlack, false, clWhite},
                      RuleCase{"SixthFieldAlone", 5, 31, false, clBlack, false, clWhite}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.Name); });

TEST_F(DemoForm, StatusLinesDescribeTheFocusedCell) {
  TVelmora* g = FForm->Velmora1;
  // The grid needs the focus, since the status lines keep their old text while another control is
  // active. The repaint then brings them up to date.
  g->SetFocus();
  g->Invalidate();
  Pump();
  const String expected2 = "Cell [Col, Row] = " + IntToStr(g->Col()) + ", " + IntToStr(g->Row()) +
                           "  TopRow = " + IntToStr(g->TopRow()) + "  LeftCol = " + IntToStr(g->LeftCol()) +
                           "  FixedCols = 1  FixedRows = 1  ColCount = " + IntToStr(g->ColCount()) +
                           "  RowCount = " + IntToStr(g->RowCount());
  EXPECT_EQ(FForm->Panel2->Caption(), expected2);
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(FForm->Panel3->Caption().rfind("VisibleColCount = " + IntToStr(g->VisibleColCount()), 0), 0u)
      << FForm->Panel3->Caption();
  EXPECT_NE(FForm->Panel3->Caption().find("  Height = " + IntToStr(g->Height()) + "  Width = " +
                                          IntToStr(g->Width())),
            String::npos);
  SavePng(FForm, "demo_main_form.png");
}

TEST_F(DemoForm, StatusLinesKeepTheirTextWhileAnotherControlIsActive) {
  TVelmora* g = FForm->Velmora1;
  g->SetFocus();
  g->Invalidate();
  Pump();
  const String before = FForm->Panel2->Caption();
  FForm->ColorComboBox1->SetFocus();
  // Moves to another record, so the text would change on the repaint if the lines were still being
  // updated.
  FForm->Table1->Next();
  g->Invalidate();
  Pump();
  EXPECT_EQ(FForm->Panel2->Caption(), before);
}

TEST_F(DemoForm, ExportWritesTestDatBesideTheProgram) {
  const String path = ExtractFilePath(Application->ExeName()) + "Test.Dat";
  // A file left by an earlier run could otherwise pass for this run's export.
  std::filesystem::remove(path);
  const auto cwd = std::filesystem::current_path();
  // The current folder is made to differ from the program's, so a file written by a bare name
  // would land in the temporary folder and be caught below.
  std::filesystem::current_path(FFolder.Path());
  String notice;
  // Queued before the click, because the notice is modal and the click does not return until it is
  // closed. Whatever form is active gets closed; if it is not the message box, notice stays empty
  // and the comparison fails instead of the test hanging.
  Application->QueueTestStep([&] {
    if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm())) notice = box->Message();
    Screen->ActiveForm()->SetModalResult(mrOk);
  });
  Click(FForm->Button12);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(notice, "Exported To File: " + path);
  // Binary mode keeps the CR LF pairs that are counted below.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const String data = text.str();
  EXPECT_EQ(data.rfind("90000|Angelfish|Queen Angelfish|Holacanthus ciliaris|45|17.7|", 0), 0u) << data.substr(0, 120);
  size_t lines = 0;
  // Each search resumes 2 characters on, past the pair just found. The count equals the number of
  // records only if the last line is ended as well.
  for (size_t at = data.find("\r\n"); at != String::npos; at = data.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, static_cast<size_t>(demo::SampleSpeciesCount()));
  EXPECT_FALSE(std::filesystem::exists(FFolder.File("Test.Dat")));
  EXPECT_EQ(Screen->ActiveControl(), FForm->Velmora1);
  std::filesystem::remove(path);
}

TEST_F(DemoForm, BackgroundAndRowColoursPaintBehindTheData) {
  TVelmora* g = FForm->Velmora1;
  // The left edge of a right-aligned number cell shows what lies behind its text.
  auto behind = [&](Integer row) {
    const TRect r = g->CellRect(6, row);  // "Length (in)": no rule of the demo colours it
    return Pixel(g, r.left + 3, (r.top + r.bottom) / 2);
  };
  g->Invalidate();
  Pump();
  EXPECT_EQ(behind(2), Rgb(clWindow));
  Click(FForm->Button8);
  g->Invalidate();
  Pump();
  SavePng(FForm, "demo_background_picture.png");
  EXPECT_NE(behind(2), Rgb(clWindow)) << "the background picture shows behind the cell";
  // Turning row colours on also turns the background picture off, so the picture no longer covers
  // what is read next.
  Click(FForm->Button6);
  Click(FForm->Button3);
  g->Invalidate();
  Pump();
  SavePng(FForm, "demo_row_colours_3d.png");
  // The rows alternate between the two colours the description gives.
  EXPECT_EQ(behind(2), Rgb(cl3DLight));
  EXPECT_EQ(behind(3), Rgb(clTeal));
}

// Without its table the form cannot be made; the engine's message says which alias failed.
class DemoWithoutData : public vtest::HeadlessFormTest {
 protected:
  // Set up apart from DemoForm, whose SetUp would create the very alias and table that these tests
  // need to be absent.
  vtest::TempFolder FFolder{"velmora-demo"};
};

TEST_F(DemoWithoutData, AMissingTableReachesTheCallerWithTheEnginesMessage) {
  Session().LoadConfigFile(FFolder.File("no-such-settings.ini"));
  const String file = FFolder.File("other.sqlite");
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // A valid database with a different table, so the alias opens and only the lookup of the form's
  // table can fail.
  sqlite3_exec(db, "CREATE TABLE Other (x INT)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Session().AddStandardAlias("DBDEMOS", file);
  TForm1* form = nullptr;
  try {
    Application->CreateForm(form);
    // FAIL leaves the test at once, and it is not an Exception, so the handler below cannot
    // swallow it.
    FAIL() << "the form opened without its table";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("BioLife"), String::npos) << e.Message();
  }
  // A failed creation must not leave the caller's variable pointing at a half-built form.
  EXPECT_EQ(form, nullptr);
}

TEST_F(DemoWithoutData, AMissingAliasReachesTheCallerWithTheEnginesMessage) {
  // No alias is added after this, unlike in the test above, so the failure comes before any
  // database file is looked at.
  Session().LoadConfigFile(FFolder.File("no-such-settings.ini"));
  TForm1* form = nullptr;
  EXPECT_THROW(Application->CreateForm(form), Exception);
  EXPECT_EQ(form, nullptr);
}

}  // namespace
