#pragma once
// Fixtures for the grid control's tests: a shown headless form, a temporary SQLite database with
// a table of every kind of field the grid paints, real bitmap and JPEG pictures, and pixels read
// back where a user would look.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/graphics/Jpeg.h"
#include "platform/os/backend/headless/Headless.h"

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

inline String StreamBytes(TGraphic* graphic) {
  TMemoryStream stream;
  graphic->SaveToStream(&stream);
  String bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), stream.Size());
  return bytes;
}

inline String Bitmap24Bytes(int width, int height) {
  TBitmap bitmap;
  PaintHalves(&bitmap, width, height);
  bitmap.SetPixelFormat(pf24bit);
  return StreamBytes(&bitmap);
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
  return StreamBytes(&bitmap);
}

inline String JpegBytes(int width, int height) {
  TBitmap bitmap;
  PaintHalves(&bitmap, width, height);
  TJPEGImage jpeg;
  jpeg.CompressBitmap(&bitmap, 95);
  return StreamBytes(&jpeg);
}

class TempFolder {
 public:
  TempFolder() {
    String pattern = (std::filesystem::temp_directory_path() / "velmora-grid-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : String();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const String& Path() const { return path_; }

 private:
  String path_;
};

// One record of the sample table; an empty optional field stays null.
struct SampleRecord {
  String Name;
  Integer Count = 0;
  double Price = 0;
  int Active = -1;  // -1 null, 0 false, 1 true
  String Notes;
  String Photo;     // picture file data; empty leaves the field empty
};

class VelmoraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseHeadlessBackend();
    Session().LoadConfigFile(folder_.Path() + "/no-such-settings.ini");
    alias_ = "VELGRID_" + String(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (char& c : alias_)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    Session().AddStandardAlias(alias_, folder_.Path() + "/grid.sqlite");
  }
  void TearDown() override {
    Application->OnException = nullptr;
    Application->ResetForTests();
  }

  TForm* ShownForm(int width = 640, int height = 400) {
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, width, height);
    form->Show();
    Pump();
    return form;
  }

  // "Items": Name, Count, Price, Active (Boolean), Notes (memo), Photo (picture), opened, with
  // its data source; both owned by Owner.
  TTable* CreateItems(TComponent* Owner, const std::vector<SampleRecord>& records) {
    auto* table = new TTable(Owner);
    table->SetDatabaseName(alias_);
    table->SetTableName("Items");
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
    source_ = new TDataSource(Owner);
    source_->SetDataSet(table);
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
    if (source_) grid->SetDataSource(source_);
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

  static void Pump() { Application->ProcessMessages(); }
  static uint32_t Pixel(TWinControl* c, int x, int y) { return hl::ClientPixel(c->Handle(), x, y); }
  static uint32_t Rgb(TColor color) {
    COLORREF c = ColorToRGB(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  static bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
      int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d > tolerance || d < -tolerance) return false;
    }
    return true;
  }
  static std::string OutputPath(const std::string& name) { return std::string(VELMORA_TEST_OUTPUT) + "/" + name; }
  static void SavePng(TForm* form, const std::string& name) {
    EXPECT_TRUE(hl::SaveWindowPng(form->Handle(), OutputPath(name)));
  }
  // The grid column of the sample table's field (the indicator takes column 0).
  static Integer GridCol(TVelmora* grid, const String& fieldName) {
    for (Integer i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Columns()->Items(i)->FieldName() == fieldName) return i + grid->IndicatorOffset();
    return -1;
  }

  TempFolder folder_;
  String alias_;
  TDataSource* source_ = nullptr;
};

}  // namespace veltest
