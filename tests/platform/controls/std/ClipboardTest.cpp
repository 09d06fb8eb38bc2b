/*
 * Checks that text set through the Clipboard object reaches the window system's clipboard
 * unchanged, tab and CR LF included, and that text put there by other means is seen through the
 * object too.
 */
#include "platform/controls/Clipbrd.h"
#include "StdTestSupport.h"

using namespace stdtest;

class ClipboardTest : public StdControlsTest {};

TEST_F(ClipboardTest, TextRoundTripsThroughTheWindowSystemsClipboard) {
  TClipboard* first = Clipboard();
  Clipboard()->SetAsText("Species No\tCategory\r\n90020");
  EXPECT_TRUE(Clipboard()->HasText());
  EXPECT_EQ(Clipboard()->AsText(), "Species No\tCategory\r\n90020");
  EXPECT_EQ(os::GetClipboardText(), "Species No\tCategory\r\n90020") << "the same clipboard the backend has";
  os::SetClipboardText("from elsewhere");
  EXPECT_EQ(Clipboard()->AsText(), "from elsewhere");
  EXPECT_EQ(Clipboard(), first) << "one clipboard object for the program, through every change";
}
