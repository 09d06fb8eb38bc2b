// A TDBMemo edited at its end with real keys, posted, and read back from the SQLite file with
// the sqlite3 shell; text copied from it and pasted into it through the X clipboard (xclip).

#include <cstdio>
#include <memory>
#include <string>

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/TempFolder.h"

using namespace rw;
using namespace rwapp;

namespace {

// What the sqlite3 shell prints for a query on the file.
std::string Sqlite3(const std::string& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

}  // namespace

class DBMemoTest : public RealWindowTest {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped()) return;
    FProgram = std::make_unique<Program>("DBMemo", std::vector<std::string>{FFile});
    ASSERT_TRUE(FProgram->WaitForLine("ready")) << FProgram->Log();
    FForm = WaitForForm("rw db memo", kYellow, 300, 250);
    ASSERT_TRUE(FForm) << FProgram->Log();
    // A click in the memo's text, below its last line, gives it the focus.
    Xdo(MoveTo(*FForm, kEditLeft + 150, kEditTop + 80) + " click 1");
    ASSERT_TRUE(WaitForFocus(FForm->id));
  }
  vtest::TempFolder FFolder{"velmora-rw-memo"};
  std::string FFile = FFolder.File("notes.sqlite");
  std::unique_ptr<Program> FProgram;
  std::optional<WindowGeometry> FForm;
};

TEST_F(DBMemoTest, TypedAtTheEndItReachesTheFile) {
  Xdo("key ctrl+End type B");
  Xdo("key F2");
  ASSERT_TRUE(FProgram->WaitForLine("posted")) << FProgram->Log();
  EXPECT_EQ(Sqlite3(FFile, "SELECT hex(Body) FROM Notes"), "61620D0A636442\n") << "ab CR LF cdB";
  Screenshot::Take().Save("db_memo_typed");
}

TEST_F(DBMemoTest, CopyAndPasteGoThroughTheXClipboard) {
  ASSERT_TRUE(SetClipboardText("P"));
  Xdo("key ctrl+End key ctrl+v");
  Xdo("key F2");
  ASSERT_TRUE(FProgram->WaitForLine("posted")) << FProgram->Log();
  EXPECT_EQ(Sqlite3(FFile, "SELECT hex(Body) FROM Notes"), "61620D0A636450\n") << "ab CR LF cdP";
  // Copied from the memo, another program reads it from the X clipboard.
  Xdo("key ctrl+a key ctrl+c");
  std::string copied;
  for (int i = 0; i < 100 && copied.empty(); ++i) {
    copied = ClipboardText();
    if (copied == "P") copied.clear();
  }
  EXPECT_EQ(copied, "ab\ncdP") << "the memo's lines with LF line ends, as the X clipboard holds them";
}

TEST_F(DBMemoTest, LinesPastedFromAnotherProgramKeepTheirBreaks) {
  ASSERT_TRUE(SetClipboardText("P\nQ"));
  Xdo("key F3");
  EXPECT_TRUE(FProgram->WaitForLine("clipboard=500D0A51")) << "the program reads CR LF line ends\n" << FProgram->Log();
  Xdo("key ctrl+End key ctrl+v");
  Xdo("key F2");
  ASSERT_TRUE(FProgram->WaitForLine("posted")) << FProgram->Log();
  EXPECT_EQ(Sqlite3(FFile, "SELECT hex(Body) FROM Notes"), "61620D0A6364500D0A51\n") << "ab CR LF cdP CR LF Q";
}
