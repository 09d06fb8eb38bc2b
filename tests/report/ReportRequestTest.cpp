// Print requests: each builds a new hidden form and report that stay alive, owned by the
// application; a request made while a preview is open builds its own; errors raised while the
// report is built or its pages are prepared show no preview and reach the application's error
// message; and a picture of the first page of each mode for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/controls/Dialogs.h"
#include "platform/controls/StdCtrls.h"
#include "tests/report/ReportBuilderFixture.h"
#include "tests/support/PdfText.h"

namespace {

using reporttest::ReportBuilderTest;

class ReportRequestTest : public ReportBuilderTest {
 protected:
  static TForm* HostFormOf(TQuickRep* report) { return dynamic_cast<TForm*>(report->Parent()); }
  static bool AnyPreviewOpen() {
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (dynamic_cast<TQRPreviewForm*>(Screen->Forms(i)) && Screen->Forms(i)->Visible()) return true;
    return false;
  }
};

TEST_F(ReportRequestTest, EveryRequestBuildsANewHiddenFormAndReportThatStayAlive) {
  TTable* fish = CreateCatch(3);
  TVelmora* grid = NewGrid(ShownForm());
  String previewCaption;
  TQuickRep* first = PreviewDataSet(fish, "First", [&](TQRPreviewForm* preview) {
    previewCaption = preview->Caption();
    EXPECT_TRUE(preview->Visible());
  });
  TQuickRep* second = PreviewGrid(grid, "Second");
  TQuickRep* third = PreviewDataSet(fish, "First");

  EXPECT_EQ(previewCaption, "First");
  ASSERT_EQ(Reports(), (std::vector<TQuickRep*>{first, second, third}));
  std::vector<TForm*> hosts;
  for (TQuickRep* report : Reports()) {
    EXPECT_EQ(report->Owner(), Application);
    TForm* host = HostFormOf(report);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Owner(), Application);
    EXPECT_FALSE(host->Visible());
    EXPECT_EQ(report->PreviewForm(), nullptr);
    hosts.push_back(host);
  }
  EXPECT_NE(hosts[0], hosts[1]);
  EXPECT_NE(hosts[1], hosts[2]);
  // The earlier reports are whole: bands, printables and prepared pages.
  EXPECT_EQ(first->ReportTitle(), "First");
  EXPECT_EQ(Band(first, rbDetail)->PrintableCount(), 5);
  EXPECT_TRUE(OnPage(first->PreparedPage(0), "Trout 3"));
  EXPECT_EQ(second->ReportTitle(), "Second");
  EXPECT_TRUE(OnPage(second->PreparedPage(0), "Second"));
  EXPECT_FALSE(AnyPreviewOpen());
}

TEST_F(ReportRequestTest, ARequestWhileAPreviewIsOpenBuildsAnIndependentReport) {
  TTable* fish = CreateCatch(4);
  TVelmora* grid = NewGrid(ShownForm());
  TQuickRep* inner = nullptr;
  bool outerOpenDuringInner = false;
  PreviewDataSet(fish, "Outer", [&](TQRPreviewForm* outerPreview) {
    TQuickRep* outerReport = NewestReport();
    inner = PreviewGrid(grid, "Inner", [&](TQRPreviewForm* innerPreview) {
      outerOpenDuringInner = outerPreview->Visible();
      EXPECT_NE(innerPreview, outerPreview);
      EXPECT_EQ(innerPreview->Caption(), "Inner");
    });
    EXPECT_NE(inner, outerReport);
    EXPECT_EQ(inner->PreviewForm(), nullptr);
    EXPECT_NE(outerReport->PreviewForm(), nullptr);
  });
  EXPECT_TRUE(outerOpenDuringInner);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0]->ReportTitle(), "Outer");
  EXPECT_EQ(inner->ReportTitle(), "Inner");
  EXPECT_FALSE(AnyPreviewOpen());
}

TEST_F(ReportRequestTest, TheGridFollowsTheWalkAndKeepsWorkingWhileThePreviewIsOpen) {
  TTable* fish = CreateCatch(4);
  TVelmora* grid = NewGrid(ShownForm());
  Integer afterWalk = 0, afterClick = 0;
  PreviewGrid(grid, "Modeless", [&](TQRPreviewForm*) {
    afterWalk = fish->RecNo();
    const TRect firstRow = grid->CellRect(1, 1);
    ClickAt(grid, firstRow.left + 5, firstRow.top + 5);
    afterClick = fish->RecNo();
  });
  EXPECT_EQ(afterWalk, 4);
  EXPECT_EQ(afterClick, 1);
}

// Errors: what raises, and where the message ends up.
class ReportErrorTest : public ReportRequestTest {
 protected:
  // Runs the request from a button's click, as the grid's menu entry would: an escaped error
  // shows in the application's error message box, whose text is returned.
  String ErrorMessageOf(const std::function<void()>& request) {
    TForm* form = ShowForm(0, 0, 200, 80);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 100, 25);
    button->OnClick = [request](TObject*) { request(); };
    Pump();
    String shown;
    Application->QueueTestStep([&] {
      auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
      ASSERT_NE(box, nullptr) << "no error message";
      shown = box->Message();
      EXPECT_FALSE(AnyPreviewOpen());
      os::headless::KeyStroke(VK_RETURN);
    });
    ClickAt(button, 5, 5);
    EXPECT_EQ(Application->PendingTestSteps(), 0u);
    return shown;
  }
};

TEST_F(ReportErrorTest, ADataSetRaisingDuringTheWalkShowsNoPreviewAndLeavesThePartReport) {
  TTable* fish = CreateCatch(5);
  Integer scrolls = 0;
  fish->AfterScroll = [&](TDataSet*) {
    if (++scrolls == 3) throw EDatabaseError("Catch: record 3 cannot be read");
  };
  const String shown = ErrorMessageOf([&] { PreviewDataSetReport(fish, "Broken Walk"); });
  EXPECT_EQ(shown, "Catch: record 3 cannot be read.");
  ASSERT_EQ(Reports().size(), 1u);
  TQuickRep* report = Reports()[0];
  EXPECT_EQ(report->PageCount(), 0);
  EXPECT_EQ(report->PreviewForm(), nullptr);
  // Built through its last step: bands, columns, title and page number are all there.
  EXPECT_EQ(Band(report, rbDetail)->PrintableCount(), 5);
  EXPECT_EQ(Band(report, rbPageHeader)->PrintableCount(), 1);
  EXPECT_EQ(Band(report, rbPageFooter)->PrintableCount(), 1);
  ASSERT_NE(HostFormOf(report), nullptr);
  EXPECT_EQ(HostFormOf(report)->Owner(), Application);
}

TEST_F(ReportErrorTest, AFieldRaisingWhileItsTextIsReadShowsNoPreview) {
  TTable* fish = CreateCatch(3);
  fish->FieldByName("Weight")->OnGetText = [](TField* field, String&, bool) {
    throw EConvertError("Weight of " + field->DataSet()->FieldByName("Species")->AsString() + " is out of range");
  };
  const String shown = ErrorMessageOf([&] { PreviewDataSetReport(fish, "Broken Text"); });
  EXPECT_EQ(shown, "Weight of Trout 1 is out of range.");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0]->PageCount(), 0);
}

TEST_F(ReportErrorTest, AClosedDataSetIsNamedAndLeavesThePartReport) {
  TTable* fish = CreateCatch(3);
  fish->Close();
  const String shown = ErrorMessageOf([&] { PreviewDataSetReport(fish, "Closed"); });
  EXPECT_NE(shown.find("Catch is not open"), String::npos) << shown;
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ReportErrorTest, AGridWithoutADataSourceIsNamedBeforeAnythingIsBuilt) {
  TVelmora* grid = NewGrid(ShownForm());
  grid->SetName("CatchGrid");
  const String shown = ErrorMessageOf([&] { PreviewGridReport(grid, "No Source"); });
  EXPECT_EQ(shown, "Cannot print the grid CatchGrid: it shows no dataset; give it a DataSource.");
  EXPECT_TRUE(Reports().empty());
}

// The first page of each mode, as the preview shows it and as the PDF prints it.
class ReportPictureTest : public ReportBuilderTest {
 protected:
  static void LookAt(TQuickRep* report, const String& stem) {
    WriteFirstPagePng(report, stem);
    EXPECT_GT(std::filesystem::file_size(OutputPath(stem + ".png")), 2000u);
  }
  // What pdfinfo says of the PDF the picture was made from.
  static String PdfInfo(const String& stem) {
    const String info = OutputPath(stem + ".txt");
    const String command = "pdfinfo '" + OutputPath(stem + ".pdf") + "' > '" + info + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream text(info);
    return String((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  }
};

TEST_F(ReportPictureTest, DataSetModeFirstPage) {
  TTable* fish = CreateCatch(60);
  TQuickRep* report = PreviewDataSet(fish, "Catch Report", [](TQRPreviewForm* preview) {
    SavePng(static_cast<TForm*>(preview), "unitreport_dataset_preview.png");
  });
  LookAt(report, "unitreport_dataset_page1");
  // The printed page holds the report's text, each column where the layout put it.
  const String pdf = OutputPath("unitreport_dataset_page1.pdf");
  const std::string text = vtest::PdfText(pdf);
  for (const char* expected : {"Catch Report", "Species", "Weight", "Length", "Released", "Caught", "Page: 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing in:\n" << text.substr(0, 1500);
  EXPECT_EQ(text.find("Notes"), std::string::npos) << "a memo field was printed";
  const auto words = vtest::PdfWords(pdf);
  const auto species = vtest::WordsReading(words, "Species");
  ASSERT_EQ(species.size(), 1u);
  // Left margin 10 mm, the first column at 1 mm; the column header under the 8 mm page header.
  EXPECT_NEAR(species[0].Left, 11.0, 0.5);
  EXPECT_GT(species[0].Top, 18.0 - 0.3);
  EXPECT_LT(species[0].Bottom, 23.0 + 0.3);
}

TEST_F(ReportPictureTest, GridModeFirstPage) {
  CreateCatch(60);
  TVelmora* grid = NewGrid(ShownForm());
  grid->Columns()->Items(0)->SetWidth(140);
  TQuickRep* report = PreviewGrid(grid, "Grid Report", [](TQRPreviewForm* preview) {
    SavePng(static_cast<TForm*>(preview), "unitreport_grid_preview.png");
  });
  LookAt(report, "unitreport_grid_page1");
}

TEST_F(ReportPictureTest, LandscapeFirstPage) {
  TTable* fish = CreateCatch(30);
  fish->FieldByName("Species")->SetDisplayWidth(120);
  fish->FieldByName("Weight")->SetDisplayWidth(90);
  TQuickRep* report = PreviewDataSet(fish, "Landscape Report");
  ASSERT_EQ(report->Page()->Orientation(), poLandscape);
  LookAt(report, "unitreport_landscape_page1");
  // The printed pages are A4 turned, 297 x 210 mm.
  const String info = PdfInfo("unitreport_landscape_page1");
  EXPECT_NE(info.find("Title:           Landscape Report"), String::npos) << info;
  EXPECT_NE(info.find("Pages:           " + IntToStr(report->PageCount()) + "\n"), String::npos) << info;
  EXPECT_NE(info.find("Page size:       841.89 x 595.276 pts"), String::npos) << info;
  const std::string text = vtest::PdfText(OutputPath("unitreport_landscape_page1.pdf"));
  EXPECT_NE(text.find("Landscape Report"), std::string::npos) << text.substr(0, 1500);
  EXPECT_NE(text.find("Species"), std::string::npos);
}

}  // namespace
