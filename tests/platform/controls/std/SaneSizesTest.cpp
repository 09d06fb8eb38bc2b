// Sizes, places and font heights far outside what a screen can show, from form descriptions
// and from code: a read error naming the line, or a value cut to what the window system keeps,
// and never an overflow or a huge allocation.

#include <climits>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/core/FormReader.h"
#include "platform/os/Surface.h"
#include "StdTestSupport.h"

using namespace stdtest;

// Form descriptions whose numbers lie outside their property's range.
class DescribedSizes : public StdControlsTest {};

TEST_F(DescribedSizes, ValuesOutsideTheirRangeAreReadErrorsNamingTheLine) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"Font.Height = -2147483648",
       "Line 3: Error reading Form1.Font.Height: Value -2147483648 is out of range for Height (-2000 to 2000)"},
      {"Font.Size = 2147483647",
       "Line 3: Error reading Form1.Font.Size: Value 2147483647 is out of range for Size (-1500 to 1500)"},
      {"Width = 100000", "Line 3: Error reading Form1.Width: Value 100000 is out of range for Width (0 to 32767)"},
      {"Height = 2147483647",
       "Line 3: Error reading Form1.Height: Value 2147483647 is out of range for Height (0 to 32767)"},
      {"Left = -$8000000000000000",
       "Line 3: Error reading Form1.Left: Value -9223372036854775808 is out of range for Left (-16777216 to 16777216)"},
      {"Top = $FFFFFFFFFFFFFFFF", "Line 3: Number $FFFFFFFFFFFFFFFF is out of range"},
      {"ClientHeight = 40000",
       "Line 3: Error reading Form1.ClientHeight: Value 40000 is out of range for ClientHeight (0 to 32767)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto* form = new TForm(Application);
    const String text = String("object Form1: TForm\n  Caption = 'Sizes'\n  ") + c.line + "\nend\n";
    try {
      ReadComponentFromText(text, form);
      ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The test made the form, not the reader, so it frees it after the failed read and each case
    // starts with a new one.
    delete form;
  }
}

// The ranges include their ends: $1000000 is 16777216, the largest Top, and -16777216 the smallest
// Left. The panel takes both ends of the size range, 32767 wide and 0 high.
TEST_F(DescribedSizes, ValuesAtTheEdgesOfTheirRangesRead) {
  auto* form = new TForm(Application);
  ReadComponentFromText(
      "object Form1: TForm\n  Left = -16777216\n  Top = $1000000\n  Width = 320\n  Height = 200\n"
      "  Font.Height = -2000\n  object Panel1: TPanel\n    Width = 32767\n    Height = 0\n  end\nend\n",
      form);
  EXPECT_EQ(form->Left(), -16777216);
  EXPECT_EQ(form->Top(), 16777216);
  EXPECT_EQ(form->Font()->Height(), -2000);
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Panel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Width(), 32767);
  delete form;
}

// Sizes and font heights given by code: cut, shown and painted.
class HugeSizes : public StdControlsTest {};

// Code that sets bounds gets no error, unlike a description: each value is cut on its own to the
// nearest end of the same ranges. A width of 100000 becomes 32767 while the 5, 6 and 40 beside it
// stay, and a negative size becomes 0.
TEST_F(HugeSizes, BoundsAreCutToWhatTheWindowSystemKeeps) {
  struct Case {
    const char* what;
    int left, top, width, height;
    int wantLeft, wantTop, wantWidth, wantHeight;
  } cases[] = {
      {"all at the largest integer", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1 << 24, 1 << 24, 32767, 32767},
      {"all at the smallest integer", INT_MIN, INT_MIN, INT_MIN, INT_MIN, -(1 << 24), -(1 << 24), 0, 0},
      {"a width past the largest side", 5, 6, 100000, 40, 5, 6, 32767, 40},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* panel = Make<TPanel>(0, 0, 10, 10);
    panel->SetBounds(c.left, c.top, c.width, c.height);
    Pump();
    EXPECT_EQ(panel->Left(), c.wantLeft);
    EXPECT_EQ(panel->Top(), c.wantTop);
    EXPECT_EQ(panel->Width(), c.wantWidth);
    EXPECT_EQ(panel->Height(), c.wantHeight);
    const TPoint origin = panel->ClientToScreen(TPoint{0, 0});
    // The origin adds the form's place on the screen to the panel's left. With the left cut to
    // 16777216 the sum stays far below INT_MAX; with an uncut INT_MAX it would overflow and could
    // come out negative.
    EXPECT_GE(origin.x, c.wantLeft);
    // Repainting makes the paint code work with the cut bounds too, not just the setters.
    panel->Invalidate();
    Pump();
    delete panel;
  }
  // A client width is given without the form's frame, so anything added for the frame must not
  // overflow at INT_MAX; the outer width still ends at 32767.
  FForm->SetClientWidth(INT_MAX);
  EXPECT_EQ(FForm->Width(), 32767);
}

TEST_F(HugeSizes, AFormTooLargeForASurfaceIsCutToTheCap) {
  struct Case {
    int width, height;
  } cases[] = {{30000, 8900}, {100000, 100000}};
  // Turns off the picture that TearDown would save of FForm; the forms under test here are
  // separate ones, freed inside the loop.
  FKeepPicture = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TForm* form = NewForm(0, 0, c.width, c.height);
    form->Show();
    Pump();
    os::Surface* image = os::WindowSurface(form->Handle());
    ASSERT_NE(image, nullptr);
    // The first factor is widened to 64 bits so that the product cannot overflow an int, however
    // large the sides turn out to be.
    EXPECT_LE(int64_t{os::SurfaceWidth(image)} * os::SurfaceHeight(image), os::kMaxSurfacePixels);
    // The image covers what can be seen: the form, but no more than the screen.
    EXPECT_EQ(os::SurfaceWidth(image), std::min(form->Width(), GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(os::SurfaceHeight(image), std::min(form->Height(), GetSystemMetrics(SM_CYSCREEN)));
    // Only the image is limited to the screen. The form keeps its own size: 30000 stays 30000, and
    // 100000 is cut to 32767.
    EXPECT_EQ(form->Width(), std::min(c.width, 32767));
    delete form;
  }
}

// A size and a height have opposite signs, so the largest size ends at height -2000 and the
// smallest at 2000. The limits agree with each other: at 96 dots per inch a size of 1500 points is
// 1500 * 96 / 72 = 2000 pixels.
TEST_F(HugeSizes, FontHeightsBeyondTheLimitPaintAtTheLimit) {
  struct Case {
    const char* what;
    int height, size;  // size 0: set the height
    int want;
  } cases[] = {
      {"the smallest height", INT_MIN, 0, -2000},
      {"the largest height", INT_MAX, 0, 2000},
      {"the largest size", 0, INT_MAX, -2000},
      {"the smallest size", 0, INT_MIN, 2000},
  };
  auto* label = Make<TLabel>(4, 4, 300, 200);
  label->SetCaption("Wg");
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.size) label->Font()->SetSize(c.size);
    else label->Font()->SetHeight(c.height);
    EXPECT_EQ(label->Font()->Height(), c.want);
    label->Invalidate();
    Pump();
    // Back to an ordinary height, so that a setter which did nothing in the next case would leave
    // -11 and fail.
    label->Font()->SetHeight(-11);
  }
}
