#pragma once
// Fixtures for the grid control's tests: a shown headless form, a temporary SQLite database with
// a table of every kind of field the grid paints, real bitmap and JPEG pictures, and pixels read
// back where a user would look.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/graphics/Jpeg.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TestDatabase.h"

namespace veltest {

namespace hl = os::headless;

// Picture file data, made with the graphics classes (the JPEG through libjpeg-turbo).
// A picture of two halves: red on the left, blue on the right.
inline TBitmap* PaintHalves(TBitmap* bitmap, int width, int height) {
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(clRed);
  bitmap->Canvas()->FillRect(Rect(0, 0, width / 2, height));
  bitmap->Canvas()->Brush()->SetColor(clBlue);
  bitmap->Canvas()->FillRect(Rect(width / 2, 0, width, height));
  return bitmap;
}

inline String Bitmap24Bytes(int width, int height) {
  TBitmap bitmap;
  PaintHalves(&bitmap, width, height);
  bitmap.SetPixelFormat(pf24bit);
  return GraphicFileBytes(&bitmap);
}

inline String Bitmap8Bytes(int width, int height) {
  TBitmap bitmap;
  PaintHalves(&bitmap, width, height);
  std::vector<COLORREF> palette(256, RGB(0, 0, 0));
  palette[1] = RGB(255, 0, 0);
  palette[2] = RGB(0, 0, 255);
  palette[3] = RGB(255, 255, 255);
  bitmap.SetPalette(palette);
  bitmap.SetPixelFormat(pf8bit);
  return GraphicFileBytes(&bitmap);
}

inline String JpegBytes(int width, int height) {
  TBitmap bitmap;
  PaintHalves(&bitmap, width, height);
  TJPEGImage jpeg;
  jpeg.CompressBitmap(&bitmap, 95);
  return GraphicFileBytes(&jpeg);
}

// One record of the sample table; an empty optional field stays null.
struct SampleRecord {
  String Name;
  Integer Count = 0;
  double Price = 0;
  int Active = -1;  // -1 null, 0 false, 1 true
  String Notes;
  String Photo;     // picture file data; empty leaves the field empty
};

class VelmoraTest : public vtest::HeadlessFormTest, protected vtest::TestDatabase {
 protected:
  VelmoraTest() : TestDatabase("VELGRID_", "grid.sqlite") {}
  void TearDown() override {
    Application->OnException = nullptr;
    HeadlessFormTest::TearDown();
  }

  static TForm* ShownForm(int width = 640, int height = 400) { return ShowForm(0, 0, width, height); }

  // "Items": Name, Count, Price, Active (Boolean), Notes (memo), Photo (picture), opened, with
  // its data source; both owned by Owner.
  TTable* CreateItems(TComponent* Owner, const std::vector<SampleRecord>& records) {
    TTable* table = NewTable(Owner, "Items");
    table->FieldDefs().Add("Name", ftString, 20);
    table->FieldDefs().Add("Count", ftInteger);
    table->FieldDefs().Add("Price", ftFloat);
    table->FieldDefs().Add("Active", ftBoolean);
    table->FieldDefs().Add("Notes", ftMemo);
    table->FieldDefs().Add("Photo", ftGraphic);
    table->CreateTable();
    table->Open();
    for (const SampleRecord& r : records) {
      table->Append();
      table->FieldByName("Name")->SetAsString(r.Name);
      table->FieldByName("Count")->SetAsInteger(r.Count);
      table->FieldByName("Price")->SetAsFloat(r.Price);
      if (r.Active >= 0) table->FieldByName("Active")->SetAsBoolean(r.Active == 1);
      if (!r.Notes.empty()) table->FieldByName("Notes")->SetAsString(r.Notes);
      if (!r.Photo.empty()) static_cast<TBlobField*>(table->FieldByName("Photo"))->SetBlobData(r.Photo);
      table->Post();
    }
    table->First();
    FSource = new TDataSource(Owner);
    FSource->SetDataSet(table);
    return table;
  }

  static std::vector<SampleRecord> PlainRecords(int count) {
    std::vector<SampleRecord> records;
    for (int i = 1; i <= count; ++i)
      records.push_back({"Item " + std::to_string(i), i, i * 1.5, i % 2, "Note " + std::to_string(i), ""});
    return records;
  }

  // A grid on the form at (0, 0), bound to the sample table's data source.
  TVelmora* NewGrid(TForm* form, int width = 600, int height = 360) {
    auto* grid = new TVelmora(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, width, height);
    if (FSource) grid->SetDataSource(FSource);
    Pump();
    return grid;
  }

  // Paints the grid now, in full.
  static void PaintNow(TVelmora* grid) {
    grid->Invalidate();
    Pump();
  }
  // Whether the grid has asked for a repaint since the last paint.
  static bool RepaintRequested(TVelmora* grid) {
    RECT r;
    return GetUpdateRect(grid->Handle(), &r, FALSE) != 0;
  }
  static void ClearRepaintRequest(TVelmora* grid) { ValidateRect(grid->Handle(), nullptr); }

  // The grid column of the sample table's field (the indicator takes column 0).
  static Integer GridCol(TVelmora* grid, const String& fieldName) {
    for (Integer i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Columns()->Items(i)->FieldName() == fieldName) return i + grid->IndicatorOffset();
    return -1;
  }

  TDataSource* FSource = nullptr;
};

}  // namespace veltest
