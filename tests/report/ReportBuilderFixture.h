#pragma once
// Reports built by the run-time report builder over a real SQLite table, with the preview
// closed by queued steps and the report read back afterwards: the report and its hidden form
// stay alive, owned by the application, until the test's reset frees them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/reporting/QRPreview.h"
#include "report/UnitReport.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace reporttest {

class ReportBuilderTest : public veltest::VelmoraTest {
 protected:
  void TearDown() override {
    veltest::VelmoraTest::TearDown();  // frees the reports before their tables
    FTables.reset();
  }

  // "Catch": Species String(20), Weight Integer, Length Float, Released Boolean, Caught Date,
  // Notes Memo, Photo Graphic (real JPEG and bitmap data), opened on its first record, with its
  // data source in FSource.
  TTable* CreateCatch(Integer records) {
    TTable* table = NewTable(FTables.get(), "Catch");
    table->SetName("Catch");
    table->FieldDefs().Add("Species", ftString, 20);
    table->FieldDefs().Add("Weight", ftInteger);
    table->FieldDefs().Add("Length", ftFloat);
    table->FieldDefs().Add("Released", ftBoolean);
    table->FieldDefs().Add("Caught", ftDate);
    table->FieldDefs().Add("Notes", ftMemo);
    table->FieldDefs().Add("Photo", ftGraphic);
    table->CreateTable();
    table->Open();
    const String jpeg = veltest::JpegBytes(24, 16), bitmap = veltest::Bitmap24Bytes(24, 16);
    for (Integer i = 1; i <= records; ++i) {
      table->Append();
      table->FieldByName("Species")->SetAsString("Trout " + IntToStr(i));
      table->FieldByName("Weight")->SetAsInteger(i * 100);
      table->FieldByName("Length")->SetAsFloat(i + 0.25);
      table->FieldByName("Released")->SetAsBoolean(i % 2 == 0);
      table->FieldByName("Caught")->SetAsDateTime(EncodeDate(2024, 5, static_cast<Word>(1 + i % 28)));
      table->FieldByName("Notes")->SetAsString("Memo text " + IntToStr(i));
      static_cast<TBlobField*>(table->FieldByName("Photo"))->SetBlobData(i % 2 ? jpeg : bitmap);
      table->Post();
    }
    table->First();
    FSource = new TDataSource(FTables.get());
    FSource->SetDataSet(table);
    return table;
  }

  // Every report the application owns, oldest first.
  static std::vector<TQuickRep*> Reports() {
    std::vector<TQuickRep*> reports;
    for (Integer i = 0; i < Application->ComponentCount(); ++i)
      if (auto* report = dynamic_cast<TQuickRep*>(Application->Components(i))) reports.push_back(report);
    return reports;
  }
  static TQuickRep* NewestReport() {
    const auto reports = Reports();
    return reports.empty() ? nullptr : reports.back();
  }

  // Runs a print request whose preview is looked at by `look` and then closed; the report it
  // built, or null when none was built.
  static TQuickRep* PreviewAndClose(const std::function<void()>& request,
                                    const std::function<void(TQRPreviewForm*)>& look = {}) {
    Application->QueueTestStep([look] {
      TQRPreviewForm* preview = NewestReport()->PreviewForm();
      ASSERT_NE(preview, nullptr);
      if (look) look(preview);
      preview->Close();
    });
    request();
    EXPECT_EQ(Application->PendingTestSteps(), 0u);
    return NewestReport();
  }
  TQuickRep* PreviewDataSet(TDataSet* dataSet, const String& caption = "Catch Report",
                            const std::function<void(TQRPreviewForm*)>& look = {}) {
    return PreviewAndClose([&] { PreviewDataSetReport(dataSet, caption); }, look);
  }
  TQuickRep* PreviewGrid(TVelmora* grid, const String& caption = "Grid Report",
                         const std::function<void(TQRPreviewForm*)>& look = {}) {
    return PreviewAndClose([&] { PreviewGridReport(grid, caption); }, look);
  }

  // The band of a kind, failing the test when the report has none.
  static TQRBand* Band(TQuickRep* report, TQRBandType type) {
    TQRBand* band = report->BandOf(type);
    EXPECT_NE(band, nullptr) << "no band of kind " << static_cast<int>(type);
    return band;
  }
  static std::vector<TQRPrintable*> Printables(TQRBand* band) {
    std::vector<TQRPrintable*> printables;
    for (Integer i = 0; band && i < band->PrintableCount(); ++i) printables.push_back(band->Printables(i));
    return printables;
  }
  static std::vector<String> DataFields(TQuickRep* report) {
    std::vector<String> names;
    for (TQRPrintable* p : Printables(Band(report, rbDetail)))
      if (auto* data = dynamic_cast<TQRDBText*>(p)) names.push_back(data->DataField());
    return names;
  }
  static std::vector<String> Titles(TQuickRep* report) {
    std::vector<String> captions;
    for (TQRPrintable* p : Printables(Band(report, rbColumnHeader))) captions.push_back(p->Caption());
    return captions;
  }
  // The prepared item showing `text` on a page, failing the test when there is none.
  static TQRPageItem Item(const TQRPreparedPage& page, const String& text) {
    for (const TQRPageItem& item : page.Items)
      if (item.Kind == TQRPageItem::ikText && item.Text == text) return item;
    ADD_FAILURE() << "\"" << text << "\" is not on page " << page.PageNumber;
    return {};
  }
  static bool OnPage(const TQRPreparedPage& page, const String& text) {
    for (const String& t : page.Texts())
      if (t == text) return true;
    return false;
  }

  // Writes the report as PDF and its first page as "<stem>.png" in the output folder, where a
  // person can look at it.
  static void WriteFirstPagePng(TQuickRep* report, const String& stem) {
    const String pdf = OutputPath(stem + ".pdf");
    report->ExportToPdf(pdf);
    const String command = "pdftoppm -r 72 -png -singlefile -f 1 -l 1 '" + pdf + "' '" + OutputPath(stem) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Owns the test's tables and data sources; freed after the reports that use them.
  std::unique_ptr<TComponent> FTables = std::make_unique<TComponent>(nullptr);
};

}  // namespace reporttest
