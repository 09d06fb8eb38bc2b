/*
 * Builds a report over a table of fish records, for tests that preview, print or export it. A test
 * first opens a table with OpenFish and passes it to BuildReport, which creates the bands, fits
 * one column per field into them and returns pointers to the parts. Tables and reports belong to
 * two separate owner components, which TearDown frees in a fixed order.
 */
#pragma once
// A report over the sample "Fish" table built the way the run-time report builder builds one:
// page header with the title, column header, one detail line per record, page footer with the
// page number.

#include <memory>

#include "platform/reporting/QRPreview.h"
#include "platform/reporting/QuickRpt.h"
#include "report/UnitReport.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/ReportBands.h"
#include "tests/support/TestDatabase.h"

namespace vtest {

class ReportTest : public HeadlessFormTest, protected TestDatabase {
 protected:
  ReportTest() : TestDatabase("REPORT_", "fish.sqlite") {}
  void TearDown() override {
    // Reports go before the tables, because their texts hold pointers to the data sets.
    FReports.reset();
    HeadlessFormTest::TearDown();
    FTables.reset();
  }

  TTable* OpenFish(Integer records) {
    TTable* table = MakeFishTable(FTables.get(), records, {});
    table->SetName("Fish");
    table->Open();
    return table;
  }

  // Plain pointers that own nothing; they hold until TearDown frees the reports.
  struct TBuilt {
    TQuickRep* Report;
    TQRBand *Detail, *ColumnHeader, *PageHeader, *PageFooter;
  };

  // One column per field, DisplayWidth report units wide, 3 apart, from 1.
  TBuilt BuildReport(TDataSet* dataSet, const String& caption, TPrinterOrientation orientation = poPortrait) {
    auto* host = new TForm(Application);
    auto* report = new TQuickRep(FReports.get());
    report->SetParent(host);
    report->Font()->SetName("Tahoma");
    report->Font()->SetCharset(0);
    report->SetReportTitle(caption);
    report->Font()->SetSize(8);
    report->SetDataSet(dataSet);
    report->Page()->SetOrientation(orientation);
    TBuilt b{report, nullptr, nullptr, nullptr, nullptr};
    b.Detail = NewBand(report, rbDetail, 4);
    b.ColumnHeader = NewBand(report, rbColumnHeader, 0);
    b.ColumnHeader->Frame()->DrawBottom = true;
    b.ColumnHeader->Size()->SetHeight(5);
    b.ColumnHeader->Font()->SetStyle(TFontStyles{fsBold});
    b.ColumnHeader->Font()->SetColor(clMaroon);
    b.PageHeader = NewBand(report, rbPageHeader, 0);
    b.PageHeader->Frame()->DrawBottom = true;
    b.PageHeader->Frame()->DrawTop = true;
    b.PageHeader->Size()->SetHeight(8);
    b.PageFooter = NewBand(report, rbPageFooter, 0);
    // Without a data set the report has no columns, just the title and the page number.
    if (dataSet) {
      // With display widths of 10 and 20 the columns start at 1 and 14, and the next would start
      // at 37.
      double left = 1;
      for (Integer i = 0; i < dataSet->FieldCount(); ++i) {
        TField* field = dataSet->Fields()[i];
        // The first column that does not fit turns a portrait page to landscape. The width is then
        // read again, and if the column still does not fit, it and all fields after it are left
        // out.
        if (left + field->DisplayWidth() > b.PageHeader->Size()->Width() && report->Page()->Orientation() == poPortrait)
          report->Page()->SetOrientation(poLandscape);
        if (left + field->DisplayWidth() > b.PageHeader->Size()->Width()) break;
        auto* data = b.Detail->CreatePrintable<TQRDBText>();
        data->SetDataSet(dataSet);
        data->SetAutoSize(false);
        data->SetAutoStretch(true);
        data->Size()->SetLeft(left);
        data->Size()->SetTop(0);
        data->SetDataField(field->FieldName());
        data->Size()->SetWidth(field->DisplayWidth());
        // The heading takes the same left edge and width as the data below it, which keeps the two
        // bands aligned.
        auto* title = b.ColumnHeader->CreatePrintable<TQRLabel>();
        title->Size()->SetLeft(left);
        title->Size()->SetTop(0);
        title->SetAutoSize(false);
        title->Size()->SetWidth(field->DisplayWidth());
        title->SetAutoStretch(true);
        title->SetCaption(field->DisplayLabel());
        left += field->DisplayWidth() + 3;
      }
    }
    // The report builder's own title and page number.
    AddTitle(b.PageHeader, caption);
    AddPageNumber(b.PageFooter);
    return b;
  }

  // The texts of a page that start with `prefix`.
  static std::vector<String> TextsStarting(const TQRPreparedPage& page, const String& prefix) {
    std::vector<String> found;
    for (const String& t : page.Texts())
      if (t.rfind(prefix, 0) == 0) found.push_back(t);
    return found;
  }

  // Neither owner has an owner itself, so resetting the pointer is what frees the components it
  // holds.
  std::unique_ptr<TComponent> FTables = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TComponent> FReports = std::make_unique<TComponent>(nullptr);
};

}  // namespace vtest
