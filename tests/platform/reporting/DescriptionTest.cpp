// A report read from a form description, prepared, and written back; and the growth of a band
// whose text needs more lines than it has room for.

#include <gtest/gtest.h>

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "tests/platform/reporting/ReportFixture.h"

namespace {

using vtest::ReportTest;

// A form whose pointers are filled in by name while a description is read. TitleBand and Footer
// have no entry here, so the form keeps no pointer to them.
class TReportForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return "TReportForm"; }
  // The names must match the object names in the description text, since they tie an object that
  // was read to its pointer.
  static void DeclareProperties(TPublished<TReportForm, TForm>& P) {
    P.Field("Table1", &TReportForm::Table1);
    P.Field("QuickRep1", &TReportForm::QuickRep1);
    P.Field("Detail", &TReportForm::Detail);
    P.Field("NameText", &TReportForm::NameText);
    P.Field("TitleLabel", &TReportForm::TitleLabel);
    P.Field("PageNumber", &TReportForm::PageNumber);
  }
  TTable* Table1 = nullptr;
  TQuickRep* QuickRep1 = nullptr;
  TQRBand* Detail = nullptr;
  TQRDBText* NameText = nullptr;
  TQRLabel* TitleLabel = nullptr;
  TQRSysData* PageNumber = nullptr;
};

class ReportDescriptionTest : public ReportTest {};

TEST_F(ReportDescriptionTest, AReportReadFromItsDescriptionPrints) {
  RegisterClass<TReportForm>();
  // Made before the text is read, because Active = True in the description is what opens the
  // table; nothing later in the test does.
  MakeFishTable(FTables.get(), 5, {});
  const String text =
      "object ReportForm: TReportForm\n"
      "  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
      "  object Table1: TTable\n"
      "    DatabaseName = '" + FAlias + "'\n"
      "    TableName = 'Fish'\n"
      "    Active = True\n"
      "  end\n"
      "  object QuickRep1: TQuickRep\n"
      "    DataSet = Table1\n"
      "    Page.Orientation = poLandscape\n"
      "    ReportTitle = 'Described'\n"
      "    object TitleBand: TQRBand\n"
      "      BandType = rbPageHeader\n"
      "      Frame.DrawBottom = True\n"
      "      Size.Height = 10\n"
      "      object TitleLabel: TQRLabel\n"
      "        Alignment = taCenter\n"
      "        AutoSize = False\n"
      "        Caption = 'Described Fish'\n"
      "        Size.Left = 0\n"
      "        Size.Width = 277\n"
      "      end\n"
      "    end\n"
      "    object Detail: TQRBand\n"
      "      BandType = rbDetail\n"
      "      Size.Height = 5\n"
      "      object NameText: TQRDBText\n"
      "        AutoSize = False\n"
      "        DataSet = Table1\n"
      "        DataField = 'Name'\n"
      "        Size.Left = 10\n"
      "        Size.Width = 40\n"
      "      end\n"
      "    end\n"
      "    object Footer: TQRBand\n"
      "      BandType = rbPageFooter\n"
      "      object PageNumber: TQRSysData\n"
      "        Data = qrsPageNumber\n"
      "        Text = 'Sheet '\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  auto* form = new TReportForm(Application);
  // Reads into the form that already exists, so the checks below can go through its own pointers.
  ReadComponentFromText(text, form);
  ASSERT_NE(form->QuickRep1, nullptr);
  TQuickRep* report = form->QuickRep1;
  // The text says DataSet = Table1; the name must have been resolved to the very table object read
  // with the form.
  EXPECT_EQ(report->DataSet(), form->Table1);
  EXPECT_EQ(report->Page()->Orientation(), poLandscape);
  EXPECT_EQ(form->Detail->Parent(), report);
  EXPECT_DOUBLE_EQ(form->NameText->Size()->Left(), 10.0);
  // The description gives the band no width. It follows from the landscape page: 297 mm less two
  // margins of 10 mm.
  EXPECT_DOUBLE_EQ(form->Detail->Size()->Width(), 277.0);
  EXPECT_EQ(form->NameText->DataSet(), form->Table1);

  report->Prepare();
  ASSERT_EQ(report->PageCount(), 1);
  // The order is header, details, footer. The footer's Text comes before the page number, which
  // gives "Sheet 1".
  EXPECT_EQ(report->PreparedPage(0).Texts(),
            (std::vector<String>{"Described Fish", "Fish 1", "Fish 2", "Fish 3", "Fish 4", "Fish 5", "Sheet 1"}));
  EXPECT_GT(report->PreparedPage(0).Width, report->PreparedPage(0).Height);

  const String written = WriteComponentToText(form);
  // Looks for single lines instead of comparing the whole text, so indentation, order and further
  // properties are left open.
  for (const char* line : {"Page.Orientation = poLandscape", "BandType = rbDetail", "DataField = 'Name'",
                           "Data = qrsPageNumber", "ReportTitle = 'Described'", "Frame.DrawBottom = True"})
    EXPECT_NE(written.find(line), String::npos) << line << " in\n" << written;
}

class ReportStretchTest : public ReportTest {};

TEST_F(ReportStretchTest, ALongTextGrowsItsLineAndTheLinesBelowMoveDown) {
  TTable* fish = OpenFish(3);
  Exec("UPDATE Fish SET Name = 'A very long fish name indeed' WHERE ID = 2");
  // The name was changed by SQL, past the open table, so the table has to read its records again
  // before the report walks them.
  fish->Refresh();
  TBuilt b = BuildReport(fish, "Stretch");
  auto* name = static_cast<TQRDBText*>(b.Detail->Printables(1));
  // At 96 pixels per inch 12 mm is about 45 pixels, far too narrow for the long name.
  name->Size()->SetWidth(12);  // a few characters a line
  b.Report->Prepare();
  const TQRPreparedPage& page = b.Report->PreparedPage(0);
  // The second record no longer starts with "Fish ", so this collects the lines above and below
  // it, records 1 and 3.
  std::vector<TRect> rects;
  for (const TQRPageItem& item : page.Items)
    if (item.Kind == TQRPageItem::ikText && item.Text.rfind("Fish ", 0) == 0) rects.push_back(item.Rect);
  TRect longRect{};
  for (const TQRPageItem& item : page.Items)
    if (item.Text == "A very long fish name indeed") longRect = item.Rect;
  ASSERT_EQ(rects.size(), 2u);
  const Integer line = b.Detail->Height();
  EXPECT_GT(longRect.Height(), 2 * name->Height());
  // The long line starts one ordinary band height below the first. Its own start is not moved by
  // growing; only what follows shifts, down to the bottom of the grown text.
  EXPECT_EQ(longRect.top, rects[0].top + line);
  EXPECT_EQ(rects[1].top, longRect.top + longRect.Height());
}

}  // namespace
