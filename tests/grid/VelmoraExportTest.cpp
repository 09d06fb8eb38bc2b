// The export file: one line per record, the columns' display texts joined by the delimiter.

#include <fstream>
#include <sstream>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

class Export : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    form_ = ShownForm();
    table_ = CreateItems(form_, {{"", 1, 1.5, 1, "x", ""}, {"B|C", 2, 2.5, 0, "", ""}});
    grid_ = NewGrid(form_);
    path_ = folder_.Path() + "/export.txt";
  }
  // Exports, answering the notice; returns the notice's text and the file.
  String RunExport(const String& name, String& notice) {
    Application->QueueTestStep([&] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm())) notice = box->Message();
      Screen->ActiveForm()->SetModalResult(mrOk);
    });
    grid_->ExportGrid(name);
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
  String path_;
};

TEST_F(Export, WritesEveryColumnsDisplayTextWithOneDelimiterBetween) {
  table_->Last();
  String notice;
  const String text = RunExport(path_, notice);
  EXPECT_EQ(text, "|1|1.5|True|(Memo)|(Graphic)\r\nB|C|2|2.5|False|(Memo)|(Graphic)\r\n");
  EXPECT_EQ(notice, "Exported To File: " + path_);
  EXPECT_EQ(table_->RecNo(), 1);
}

TEST_F(Export, QuoteOnlyChoosesTheCharacter) {
  grid_->SetExportDelimiter(Quote);
  grid_->SetOptions(grid_->Options() - dgIndicator);
  String notice;
  const String text = RunExport(path_, notice);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"1\"1.5\"True\"(Memo)\"(Graphic)");
}

TEST_F(Export, AnEmptyDatasetGivesAnEmptyFile) {
  table_->First();
  while (!table_->IsEmpty()) table_->Delete();
  String notice;
  EXPECT_EQ(RunExport(path_, notice), "");
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_FALSE(notice.empty());
}

TEST_F(Export, AFileThatCannotBeCreatedRaisesWithoutANotice) {
  EXPECT_THROW(grid_->ExportGrid(folder_.Path() + "/no/such/folder/x.txt"), EFCreateError);
  EXPECT_EQ(Application->PendingTestSteps(), 0u);
  EXPECT_FALSE(table_->ControlsDisabled());
}

}  // namespace
}  // namespace veltest
