/*
 * Checks what fields do with a value on its way from code to SQLite and back: types and sizes,
 * conversions, display text, nulls, BLOB streams, lookups, and the names and declared types a
 * table may have. The usual path is to create a table from its field definitions, open it, Append
 * or Edit, set values through the fields and Post, then close and reopen so that the values read
 * come from the database. Tests that look only at the pending record end with Cancel. The two
 * picture tests install a global converter and must remove it again at their end.
 */
#include <functional>
#include <memory>

#include "tests/platform/data/DataTestSupport.h"

// Every kind of field, in one table.
class AllTypesTest : public DataTest {
 protected:
  // The numbers are sizes, and the last argument of Text makes it the one required field, so tests
  // that post a record set it first. The order of the definitions is the order of the expected
  // list in the reopening test; a new type has to be added to both.
  void SetUp() override {
    DataTest::SetUp();
    FTable = NewTable("Everything.DB");
    auto& defs = FTable->FieldDefs();
    defs.Add("Id", ftAutoInc);
    defs.Add("Text", ftString, 12, true);
    defs.Add("Small", ftSmallint);
    defs.Add("Int", ftInteger);
    defs.Add("UWord", ftWord);
    defs.Add("Flag", ftBoolean);
    defs.Add("Real", ftFloat);
    defs.Add("Money", ftCurrency);
    defs.Add("Decimal", ftBCD, 2);
    defs.Add("Day", ftDate);
    defs.Add("Clock", ftTime);
    defs.Add("Moment", ftDateTime);
    defs.Add("Raw", ftBytes, 4);
    defs.Add("VarRaw", ftVarBytes, 8);
    defs.Add("Data", ftBlob);
    defs.Add("Notes", ftMemo);
    defs.Add("Picture", ftGraphic);
    defs.Add("Rich", ftFmtMemo);
    defs.Add("Ole", ftParadoxOle);
    defs.Add("DOle", ftDBaseOle);
    defs.Add("Typed", ftTypedBinary);
    FTable->CreateTable();
  }
  // Looks the field up on each call. Closing the table frees its fields, so a pointer kept across
  // Close and Open would dangle.
  TField* F(const char* name) { return FTable->FieldByName(name); }
  TTable* FTable = nullptr;
};

TEST_F(AllTypesTest, TypesSizesAndRequiredFlagsSurviveReopening) {
  FTable->Open();
  FTable->Close();
  // A second table object has no field definitions of its own, so what it reports must come from
  // the database and not from the definitions made in SetUp.
  TTable* again = NewTable("Everything");  // the same table without its extension
  again->Open();
  struct Expect { const char* name; TFieldType type; Integer size; bool required; const char* cls; };
  const Expect expected[] = {
      {"Id", ftAutoInc, 0, false, "TAutoIncField"}, {"Text", ftString, 12, true, "TStringField"},
      {"Small", ftSmallint, 0, false, "TSmallintField"}, {"Int", ftInteger, 0, false, "TIntegerField"},
      {"UWord", ftWord, 0, false, "TWordField"}, {"Flag", ftBoolean, 0, false, "TBooleanField"},
      {"Real", ftFloat, 0, false, "TFloatField"}, {"Money", ftCurrency, 0, false, "TCurrencyField"},
      {"Decimal", ftBCD, 2, false, "TBCDField"}, {"Day", ftDate, 0, false, "TDateField"},
      {"Clock", ftTime, 0, false, "TTimeField"}, {"Moment", ftDateTime, 0, false, "TDateTimeField"},
      {"Raw", ftBytes, 4, false, "TBytesField"}, {"VarRaw", ftVarBytes, 8, false, "TVarBytesField"},
      {"Data", ftBlob, 0, false, "TBlobField"}, {"Notes", ftMemo, 0, false, "TMemoField"},
      {"Picture", ftGraphic, 0, false, "TGraphicField"}, {"Rich", ftFmtMemo, 0, false, "TBlobField"},
      {"Ole", ftParadoxOle, 0, false, "TBlobField"}, {"DOle", ftDBaseOle, 0, false, "TBlobField"},
      {"Typed", ftTypedBinary, 0, false, "TBlobField"},
  };
  // This has to stop the test, because the loop indexes the expected list by field position and
  // would run past its end if there were more fields.
  ASSERT_EQ(again->FieldCount(), 21);
  for (Integer i = 0; i < again->FieldCount(); ++i) {
    const Expect& e = expected[i];
    TField* field = again->Fields(i);
    EXPECT_EQ(field->FieldName(), e.name);
    EXPECT_EQ(field->DataType(), e.type) << e.name;
    // FieldNo counts columns from 1, Index counts fields from 0.
    EXPECT_EQ(field->FieldNo(), i + 1);
    EXPECT_EQ(field->Index(), i);
    EXPECT_EQ(field->Required(), e.required) << e.name;
    EXPECT_EQ(field->ClassName(), e.cls);
    // A zero in the list means that the size is not compared, not that it has to be zero.
    if (e.size) {
      EXPECT_EQ(field->Size(), e.size) << e.name;
    }
    EXPECT_EQ(again->FieldDefs().Items(i)->DataType(), e.type);
  }
}

// A string field's size counts characters, as a VARCHAR(40) column's does, whatever bytes the
// characters take in UTF-8; a longer value keeps its first 40 characters.
TEST_F(AllTypesTest, AStringFieldsSizeCountsCharactersNotBytes) {
  TTable* names = NewTable("Names.DB");
  names->FieldDefs().Add("Name", ftString, 40);
  names->CreateTable();
  names->Open();
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  // Characters and bytes differ in these values: twenty times two accented letters are 40
  // characters in 80 bytes, forty Chinese characters take 120 bytes and forty emoji 160. A limit
  // counted in bytes would cut all three, perhaps in the middle of a character.
  const struct {
    const char* what;
    std::string value, stored;
  } cases[] = {
      {"forty Spanish letters with accents", repeat("ñá", 20), repeat("ñá", 20)},
      {"a Spanish name of 27 characters", "José María Núñez de Balboa.", "José María Núñez de Balboa."},
      {"forty Chinese characters", repeat("中", 40), repeat("中", 40)},
      {"forty-one cut to forty", repeat("é", 41), repeat("é", 40)},
      {"an emoji counts as one", repeat("\xF0\x9F\x98\x80", 40) + "x", repeat("\xF0\x9F\x98\x80", 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    names->Append();
    names->FieldByName("Name")->SetAsString(c.value);
    names->Post();
    // Reopening makes the comparison see the stored value and not the record buffer; Last then
    // goes to the row just added, past those of the earlier cases.
    names->Close();
    names->Open();
    names->Last();
    EXPECT_EQ(names->FieldByName("Name")->AsString(), c.stored);
  }
}

TEST_F(AllTypesTest, ValuesSurviveReopeningExactly) {
  FTable->Open();
  FTable->Append();
  F("Text")->SetAsString("héllo wörld!!");  // cut to 12 characters
  F("Small")->SetAsInteger(-32768);
  F("Int")->SetAsString("2147483647");
  F("UWord")->SetAsInteger(65535);
  F("Flag")->SetAsBoolean(true);
  // The sum is not the same double as 0.3. Storing it as text of 15 digits would give 0.3 back, so
  // the exact comparison after reopening shows that no bit is lost.
  F("Real")->SetAsFloat(0.1 + 0.2);
  F("Money")->SetAsFloat(1234567.891);
  F("Decimal")->SetAsString("12.5");
  F("Day")->SetAsDateTime(EncodeDate(2024, 2, 29) + 0.75);  // a date keeps no time
  F("Clock")->SetAsString("13:45:10");
  F("Moment")->SetAsDateTime(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 250));
  // The length is given because the value contains a zero byte, at which a plain C string would
  // end.
  F("Raw")->SetAsString(String("\x01\x00", 2));
  F("VarRaw")->SetValue(Variant(TBytes{0, 255, 0}));
  F("Notes")->SetAsString("line 1\r\nline 2");
  FTable->Post();
  FTable->Close();
  FTable->Open();
  EXPECT_EQ(F("Id")->AsInteger(), 1);
  EXPECT_EQ(F("Text")->AsString(), "héllo wörld!");
  EXPECT_EQ(F("Small")->AsInteger(), -32768);
  EXPECT_EQ(F("Int")->AsInteger(), 2147483647);
  EXPECT_EQ(F("UWord")->AsInteger(), 65535);
  EXPECT_TRUE(F("Flag")->AsBoolean());
  EXPECT_EQ(F("Real")->AsFloat(), 0.1 + 0.2);
  EXPECT_EQ(F("Money")->DisplayText(), "1,234,567.89");
  EXPECT_EQ(F("Decimal")->AsFloat(), 12.5);
  EXPECT_EQ(F("Day")->AsString(), "2024-02-29");
  EXPECT_EQ(F("Clock")->AsString(), "13:45:10");
  EXPECT_EQ(F("Moment")->AsDateTime(), EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 250));
  // A fixed ftBytes field fills up with zero bytes to its size, here from 2 bytes to 4, while the
  // ftVarBytes field below keeps the 3 bytes it was given.
  EXPECT_EQ(F("Raw")->AsString(), String("\x01\x00\x00\x00", 4));
  // Bytes are shown as two hex digits each, so 4 bytes make 8 characters.
  EXPECT_EQ(F("Raw")->DisplayText(), "01000000");
  EXPECT_EQ(F("VarRaw")->AsString(), String("\x00\xFF\x00", 3));
  EXPECT_EQ(F("Notes")->AsString(), "line 1\r\nline 2");
  EXPECT_TRUE(F("Data")->IsNull());
  EXPECT_EQ(F("Notes")->Value().AsString(), "line 1\r\nline 2");
}

TEST_F(AllTypesTest, DisplayDefaultsFollowTheTypeUnlessSet) {
  FTable->Open();
  struct Expect { const char* name; TAlignment alignment; Integer width; const char* text; };
  // The widths of the whole number types fit their longest value: -32768 takes 6 characters,
  // -2147483648 takes 11 and 65535 takes 5. Raw needs 8 for the hex digits of its 4 bytes. The
  // table has no records here, yet the BLOB fields still show their kind in parentheses, where the
  // others show nothing.
  const Expect expected[] = {
      {"Text", taLeftJustify, 12, ""},   {"Small", taRightJustify, 6, ""},
      {"Int", taRightJustify, 11, ""},   {"UWord", taRightJustify, 5, ""},
      {"Flag", taLeftJustify, 5, ""},    {"Real", taRightJustify, 10, ""},
      {"Money", taRightJustify, 10, ""}, {"Day", taLeftJustify, 10, ""},
      {"Moment", taLeftJustify, 18, ""}, {"Raw", taLeftJustify, 8, ""},
      {"Data", taLeftJustify, 10, "(Blob)"}, {"Notes", taLeftJustify, 10, "(Memo)"},
      {"Picture", taLeftJustify, 10, "(Graphic)"},
  };
  for (const Expect& e : expected) {
    TField* field = F(e.name);
    EXPECT_EQ(field->Alignment(), e.alignment) << e.name;
    EXPECT_EQ(field->DisplayWidth(), e.width) << e.name;
    EXPECT_EQ(field->DisplayText(), e.text) << e.name;
    EXPECT_EQ(field->DisplayLabel(), e.name);
    EXPECT_TRUE(field->Visible());
  }
  TField* text = F("Text");
  text->SetDisplayLabel("Caption");
  text->SetDisplayWidth(30);
  text->SetAlignment(taCenter);
  EXPECT_EQ(text->DisplayLabel(), "Caption");
  EXPECT_EQ(text->DisplayWidth(), 30);
  EXPECT_EQ(text->Alignment(), taCenter);
}

TEST_F(AllTypesTest, NullsReadAsEmptyZeroAndFalse) {
  FTable->Open();
  FTable->Append();
  // Text is in the list because a null string must read as the number 0 without a conversion
  // error, although a string that is no number raises one.
  for (const char* name : {"Int", "Flag", "Real", "Day", "Text"}) {
    TField* field = F(name);
    EXPECT_TRUE(field->IsNull()) << name;
    EXPECT_FALSE(field->AsBoolean()) << name;
    EXPECT_EQ(field->AsInteger(), 0) << name;
    EXPECT_EQ(field->AsString(), "") << name;
    EXPECT_EQ(field->DisplayText(), "") << name;
    EXPECT_TRUE(field->Value().IsNull()) << name;
  }
  FTable->Cancel();
}

TEST_F(AllTypesTest, FormatsAndConversions) {
  FTable->Open();
  FTable->Append();
  auto* real = static_cast<TFloatField*>(F("Real"));
  real->SetAsFloat(-1234.5);
  // The section after the semicolon formats negative numbers and brings its own parentheses, so no
  // minus sign appears: -1234.5 becomes (1,234.50).
  real->SetDisplayFormat("#,##0.00;(#,##0.00)");
  EXPECT_EQ(real->DisplayText(), "(1,234.50)");
  EXPECT_EQ(real->Text(), "(1,234.50)");  // without an EditFormat, editing shows it too
  real->SetEditFormat("0.000");
  EXPECT_EQ(real->Text(), "-1234.500");
  F("Day")->SetAsString("2023-07-04");
  F("Day")->SetDisplayFormat("dd/mm/yyyy");
  EXPECT_EQ(F("Day")->DisplayText(), "04/07/2023");
  auto* flag = static_cast<TBooleanField*>(F("Flag"));
  // The text for true comes first, the text for false second. Input is matched without regard to
  // case, so "no" is taken and then shown as "No"; a word that is neither is refused.
  flag->SetDisplayValues("Yes;No");
  flag->SetAsString("no");
  EXPECT_FALSE(flag->AsBoolean());
  EXPECT_EQ(flag->DisplayText(), "No");
  EXPECT_THROW(flag->SetAsString("maybe"), EDatabaseError);
  // A number outside the range of the type, -32768 to 32767 here and 0 to 65535 for the word,
  // raises EDatabaseError instead of wrapping round. Text that is no number raises EConvertError.
  EXPECT_THROW(F("Small")->SetAsInteger(40000), EDatabaseError);
  EXPECT_THROW(F("UWord")->SetAsInteger(-1), EDatabaseError);
  EXPECT_THROW(F("Int")->SetAsString("twelve"), EConvertError);
  F("Int")->SetAsFloat(2.5);
  EXPECT_EQ(F("Int")->AsInteger(), 2);  // half to even
  // Empty text clears a number field to null; it is neither zero nor a conversion error.
  F("Int")->SetAsString("");
  EXPECT_TRUE(F("Int")->IsNull());
  // The flag tells the two callers apart: DisplayText passes true and gets the brackets, Text
  // passes false and gets the plain value for editing.
  F("Text")->OnGetText = [](TField* f, String& text, bool display) {
    text = display ? "<" + f->AsString() + ">" : f->AsString();
  };
  F("Text")->SetAsString("abc");
  EXPECT_EQ(F("Text")->DisplayText(), "<abc>");
  EXPECT_EQ(F("Text")->Text(), "abc");
  String seen;
  // The handler takes the place of the default storing, so it has to set the value itself. It does
  // so with SetAsString, which does not call the handler again; calling SetText here would
  // recurse.
  F("Text")->OnSetText = [&](TField* f, const String& text) { seen = text; f->SetAsString(UpperCase(text)); };
  F("Text")->SetText("shout");
  EXPECT_EQ(seen, "shout");
  EXPECT_EQ(F("Text")->AsString(), "SHOUT");
  FTable->Cancel();
}

TEST_F(AllTypesTest, PlainFloatTextShowsPrecisionSignificantDigits) {
  FTable->Open();
  FTable->Append();
  auto* real = static_cast<TFloatField*>(F("Real"));
  // Without a set precision 15 significant digits are shown, so two thirds is rounded at the
  // fifteenth. A precision of 4 gives 0.6667, in AsString as well. 1e20 has 21 digits before the
  // point, more than the precision, and therefore appears with an exponent.
  real->SetAsFloat(2.0 / 3.0);
  EXPECT_EQ(real->DisplayText(), "0.666666666666667");
  real->SetPrecision(4);
  EXPECT_EQ(real->DisplayText(), "0.6667");
  EXPECT_EQ(real->Text(), "0.6667");
  EXPECT_EQ(real->AsString(), "0.6667");
  real->SetAsFloat(1e20);
  EXPECT_EQ(real->DisplayText(), "1e+20");
  FTable->Cancel();
}

TEST_F(AllTypesTest, FieldByNameNamesTheMissingField) {
  // The component's name is the prefix of the error message checked below.
  FTable->SetName("Everything");
  FTable->Open();
  try {
    FTable->FieldByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Everything: Field 'Nope' not found");
  }
  // FindField ignores case and answers nullptr for an unknown name, where FieldByName raises.
  EXPECT_EQ(FTable->FindField("NOTES"), F("Notes"));
  EXPECT_EQ(FTable->FindField("Nope"), nullptr);
}

// BLOBs ------------------------------------------------------------------------------------

class BlobTest : public AllTypesTest {};

TEST_F(BlobTest, BytesAreKeptExactlyThroughPostAndReopen) {
  String every;
  for (int i = 0; i < 256; ++i) every += static_cast<char>(i);
  // Data that is easily damaged: nothing at all, a lone zero byte, zero bytes inside and at the
  // end, each of the 256 byte values, and those twice over. The explicit lengths keep the zero
  // bytes in the strings.
  const String cases[] = {String(), String("\0", 1), String("a\0b\0\0", 5), every, every + every};
  FTable->Open();
  for (const String& data : cases) {
    FTable->Append();
    F("Text")->SetAsString("row");
    F("Data")->SetAsString(data);
    F("Notes")->SetAsString(String("memo\0with nul", 13));
    FTable->Post();
  }
  FTable->Close();
  FTable->Open();
  size_t i = 0;
  for (FTable->First(); !FTable->Eof(); FTable->Next(), ++i) {
    auto* blob = static_cast<TBlobField*>(F("Data"));
    EXPECT_FALSE(blob->IsNull()) << "an empty BLOB is not a null one (row " << i << ")";
    EXPECT_EQ(blob->AsString(), cases[i]);
    EXPECT_EQ(blob->BlobSize(), static_cast<Integer>(cases[i].size()));
    // The stream is a second way to the same data and must agree with AsString byte for byte.
    TBlobStream stream(blob, bmRead);
    std::vector<uint8_t> read = stream.ReadAll();
    EXPECT_EQ(String(read.begin(), read.end()), cases[i]);
    EXPECT_EQ(F("Notes")->AsString(), String("memo\0with nul", 13));
  }
  // One row for each case. Without this check an empty table would skip the loop and pass.
  EXPECT_EQ(i, 5u);
}

TEST_F(BlobTest, ReadWriteStreamTruncatedAtTheStartReplacesTheData) {
  FTable->Open();
  FTable->Append();
  F("Text")->SetAsString("pic");
  F("Picture")->SetAsString(String(1000, 'x'));
  FTable->Post();
  FTable->Edit();
  {
    // The inner block destroys the stream before the field is read. Truncating at position 0 drops
    // all 1000 bytes, so the 5 written ones are the whole value and no old tail follows them.
    TBlobStream stream(static_cast<TBlobField*>(F("Picture")), bmReadWrite);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.Size(), 1000);
    stream.Truncate();
    stream.WriteBuffer("JFIF\0", 5);
  }
  EXPECT_EQ(F("Picture")->AsString(), String("JFIF\0", 5));
  FTable->Post();
  FTable->Close();
  FTable->Open();
  EXPECT_EQ(F("Picture")->AsString(), String("JFIF\0", 5));
  FTable->Edit();
  {
    // Nothing is written, but opening with bmWrite alone already discards the old value; the
    // Cancel below brings the posted one back.
    TBlobStream stream(static_cast<TBlobField*>(F("Picture")), bmWrite);  // starts empty
  }
  EXPECT_EQ(F("Picture")->AsString(), "");
  FTable->Cancel();
  EXPECT_EQ(F("Picture")->AsString(), String("JFIF\0", 5));
  // After Cancel the table is browsing, and a stream that can write needs a record being edited.
  EXPECT_THROW(TBlobStream(static_cast<TBlobField*>(F("Picture")), bmReadWrite), EDatabaseError);
}

TEST_F(BlobTest, StreamsAndFilesCarryTheData) {
  String path = FFolder.Path() + "/blob.bin";
  {
    // The inner block closes the file before the field loads it.
    TFileStream file(path, fmCreate);
    file.WriteBuffer("\x00\x01\x02\x03", 4);
  }
  FTable->Open();
  FTable->Append();
  F("Text")->SetAsString("file");
  auto* data = static_cast<TBlobField*>(F("Data"));
  data->LoadFromFile(path);
  EXPECT_EQ(data->AsString(), String("\x00\x01\x02\x03", 4));
  TMemoryStream out;
  data->SaveToStream(&out);
  EXPECT_EQ(out.Data(), (std::vector<uint8_t>{0, 1, 2, 3}));
  data->SaveToFile(path + ".copy");
  TMemoryStream copy;
  copy.LoadFromFile(path + ".copy");
  EXPECT_EQ(copy.Data(), out.Data());
  FTable->Cancel();
}

// A write stream still open when the record is posted: its data is part of the post, and the
// stream writes no more afterwards; a cancel drops the stream's data with the record.
TEST_F(BlobTest, AStreamOpenAtPostIsPartOfThePost) {
  FTable->Open();
  FTable->Append();
  F("Text")->SetAsString("row");
  F("Data")->SetAsString("old");
  FTable->Post();
  struct Case {
    const char* name;
    std::function<void()> end;  // how the edit ends while the stream is open
    const char* stored;
  };
  // Moving to another record posts the pending edit, so First must store the stream's data just as
  // Post does.
  const Case cases[] = {
      {"Post", [&] { FTable->Post(); }, "new"},
      {"a move", [&] { FTable->First(); }, "new"},
      {"Cancel", [&] { FTable->Cancel(); }, "old"},
  };
  for (const Case& c : cases) {
    // Each case starts from the same stored value. The row is changed behind the table's back, so
    // Refresh is needed before Edit. The cast stores the text as a BLOB, as the field itself
    // would.
    Exec("UPDATE Everything SET Data = CAST('old' AS BLOB)");
    FTable->Refresh();
    FTable->Edit();
    // Held by pointer so that the stream is still open when the edit ends and can be destroyed at
    // a chosen moment afterwards.
    auto stream = std::make_unique<TBlobStream>(static_cast<TBlobField*>(F("Data")), bmWrite);
    stream->WriteBuffer("new", 3);
    c.end();
    EXPECT_EQ(FTable->State(), dsBrowse) << c.name;
    EXPECT_EQ(Query("SELECT CAST(Data AS TEXT) FROM Everything"), c.stored) << c.name;
    EXPECT_THROW(stream->WriteBuffer("late", 4), EWriteError) << c.name;
    // Destroying the stream must not write either, so the field and the database are compared once
    // more.
    stream.reset();
    EXPECT_EQ(F("Data")->AsString(), c.stored) << c.name;
    EXPECT_EQ(Query("SELECT CAST(Data AS TEXT) FROM Everything"), c.stored) << c.name;
  }
}

TEST_F(BlobTest, AStreamOutlivesItsDatasetAndField) {
  FTable->Open();
  FTable->Append();
  F("Text")->SetAsString("row");
  auto stream = std::make_unique<TBlobStream>(static_cast<TBlobField*>(F("Notes")), bmWrite);
  stream->WriteBuffer("unsaved", 7);
  FTable->Close();  // frees the field the stream was opened on
  // The stream may no longer touch the freed field, neither on this write nor when it is
  // destroyed. The appended record was never posted, so closing drops it and the table stays
  // empty.
  EXPECT_THROW(stream->WriteBuffer("more", 4), EWriteError);
  stream.reset();
  EXPECT_EQ(Query("SELECT count(*) FROM Everything"), "0");
}

// What the graphics layer registers; it stands in for TBitmap here.
class TTestBitmap : public TPersistent {
 public:
  String ClassName() const override { return "TBitmap"; }
};
// A picture class that the registered writer declines. The error message quotes its ClassName.
class TTestJpeg : public TPersistent {
 public:
  String ClassName() const override { return "TJPEGImage"; }
};

TEST_F(BlobTest, AssignTakesBlobsTextAndRegisteredPicturesOnly) {
  // The writer answers false for a class it does not know, and Assign then raises EConvertError
  // and leaves the field's value as it was.
  RegisterBlobGraphicWriter([](TPersistent* source, TStream* dest) {
    if (dynamic_cast<TTestBitmap*>(source) == nullptr) return false;
    dest->WriteBuffer("BM", 2);
    return true;
  });
  FTable->Open();
  FTable->Append();
  auto* picture = static_cast<TBlobField*>(F("Picture"));
  TTestBitmap bitmap;
  picture->Assign(&bitmap);
  EXPECT_EQ(picture->AsString(), "BM");
  TTestJpeg jpeg;
  try {
    picture->Assign(&jpeg);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TJPEGImage to a TGraphicField");
  }
  EXPECT_EQ(picture->AsString(), "BM");
  TStringList lines;
  lines.Add("first");
  lines.Add("second");
  // The lines are joined with CR LF, with none after the last line.
  F("Notes")->Assign(&lines);
  EXPECT_EQ(F("Notes")->AsString(), "first\r\nsecond");
  static_cast<TBlobField*>(F("Data"))->Assign(picture);
  EXPECT_EQ(F("Data")->AsString(), "BM");
  // Assigning nullptr clears the field to null, not to an empty BLOB.
  picture->Assign(nullptr);
  EXPECT_TRUE(picture->IsNull());
  FTable->Cancel();
  // The registration is global and would otherwise stay in force for the tests that run later.
  RegisterBlobGraphicWriter(nullptr);
}

// Lookup fields ----------------------------------------------------------------------------

class LookupTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    FSpecies = MakeSpeciesTable(FOwner.get());
    FFish = CreateFish(0);
    // Species holds the Code of a species: 1 is Bass, 2 is Pike and 3 is Trout. The third fish has
    // none, for the null case.
    Exec("ALTER TABLE Fish ADD COLUMN Species INT");
    Exec("INSERT INTO Fish (Name, Species) VALUES ('a', 2), ('b', 3), ('c', NULL)");
    // Fields made by hand are attached while the table is still closed. The lookup field needs the
    // Species field as its key, so that one has to be among them. The cast gives both arms of the
    // conditional one type.
    for (const char* name : {"Name", "Species"}) {
      TField* field = name == String("Name") ? static_cast<TField*>(new TStringField(FOwner.get()))
                                             : new TIntegerField(FOwner.get());
      field->SetFieldName(name);
      field->SetDataSet(FFish);
    }
    FTitle = NewSpeciesLookup(FOwner.get(), FSpecies);
    FTitle->SetDataSet(FFish);
    FSpecies->Open();
    FFish->Open();
  }
  TTable* FSpecies = nullptr;
  TTable* FFish = nullptr;
  TStringField* FTitle = nullptr;
};

TEST_F(LookupTest, TheShownValueComesFromTheLookupDataSet) {
  EXPECT_EQ(FSpecies->FieldByName("Code")->AsInteger(), 1);  // the primary key orders
  // The species table rests on code 1, Bass, while the first fish has code 2. Pike therefore comes
  // from a search by key and not from the current record.
  EXPECT_EQ(FTitle->AsString(), "Pike");
  FFish->Next();
  EXPECT_EQ(FTitle->AsString(), "Trout");
  FFish->Next();
  EXPECT_TRUE(FTitle->IsNull());
  EXPECT_EQ(FTitle->FieldKind(), fkLookup);
  EXPECT_TRUE(FTitle->Lookup());
  // No column of the Fish table stands behind a lookup field, so it has no column number.
  EXPECT_EQ(FTitle->FieldNo(), 0);
}

TEST_F(LookupTest, ChoosingAValueSetsTheKeyField) {
  FFish->Edit();
  // Setting the title searches the other way: Bass is found under code 1, and that code goes into
  // Species. A title that is not in the lookup table has no key to store and raises.
  FTitle->SetAsString("Bass");
  EXPECT_EQ(FFish->FieldByName("Species")->AsInteger(), 1);
  EXPECT_EQ(FTitle->AsString(), "Bass");
  EXPECT_THROW(FTitle->SetAsString("Shark"), EDatabaseError);
  FFish->Post();
  FFish->Close();
  FFish->Open();
  EXPECT_EQ(FTitle->AsString(), "Bass");
  EXPECT_EQ(FSpecies->RecNo(), 1);  // the lookup never moved the lookup dataset
}

// Names and the engine -------------------------------------------------------------------

TEST_F(DataTest, AnUnsafeTableNameFailsCleanly) {
  // This table is here to be counted at the end: its 3 records show that no part of the odd names
  // was run as SQL.
  TTable* victim = CreateFish(3);
  TTable* table = NewTable("x; DROP TABLE Fish");
  try {
    table->Open();
    FAIL() << "opened an unsafe name";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Invalid table name 'x; DROP TABLE Fish'");
  }
  EXPECT_FALSE(table->Active());
  table->FieldDefs().Add("A", ftInteger);
  EXPECT_THROW(table->CreateTable(), EDatabaseError);
  EXPECT_THROW(table->Exists(), EDatabaseError);
  // A double quote would end a quoted SQL identifier early, so it is refused in table names and,
  // below, in field names.
  TTable* quoted = NewTable("Fish\" ; DROP TABLE \"Fish");
  EXPECT_THROW(quoted->Open(), EDatabaseError);
  TTable* badField = NewTable("Other");
  badField->FieldDefs().Add("a\"b", ftInteger);
  EXPECT_THROW(badField->CreateTable(), EDatabaseError);
  victim->Open();
  EXPECT_EQ(victim->RecordCount(), 3);
}

TEST_F(DataTest, NamesWithSpacesDotsAndParenthesesWork) {
  TTable* table = NewTable("Bio Life.DB");
  table->FieldDefs().Add("Species No", ftFloat);
  table->FieldDefs().Add("Length (cm)", ftFloat);
  table->CreateTable();
  EXPECT_TRUE(table->Exists());
  table->Open();
  table->Append();
  table->FieldByName("Length (cm)")->SetAsFloat(12.5);
  table->Post();
  EXPECT_EQ(table->FieldByName("Length (cm)")->AsFloat(), 12.5);
}

TEST_F(DataTest, MissingAliasTableAndFileAreNamed) {
  TTable* table = NewTable("Nowhere");
  table->SetDatabaseName("NOSUCHALIAS");
  try {
    table->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Unknown database alias 'NOSUCHALIAS'");
  }
  table->SetDatabaseName(FAlias);
  // With Fish created the database exists, so what is missing is the table alone and the message
  // must say so.
  CreateFish(1);
  try {
    table->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Table 'Nowhere' does not exist in database '" + FAlias + "'");
  }
  EXPECT_FALSE(table->Exists());
  // SQLite by default creates a missing file when it opens one. Opening a table must fail instead
  // and leave no empty database behind.
  Session().AddStandardAlias("EMPTYALIAS", FFolder.Path() + "/absent.sqlite");
  table->SetDatabaseName("EMPTYALIAS");
  EXPECT_THROW(table->Open(), EDatabaseError);
  EXPECT_FALSE(FileExists(FFolder.Path() + "/absent.sqlite"));
  TTable* exists = NewTable("Fish");
  exists->FieldDefs().Add("A", ftInteger);
  EXPECT_THROW(exists->CreateTable(), EDatabaseError);  // an existing table is left alone
}

TEST_F(DataTest, TheSettingsFileDefinesAliases) {
  String settings = FFolder.Path() + "/aliases.ini";
  Session().AddStandardAlias("DBDEMOS", FFolder.Path());
  Session().SaveConfigFile(settings);
  // A settings file that does not exist raises nothing, but DBDEMOS is gone afterwards. The load
  // that follows can therefore only get it from the saved file.
  Session().LoadConfigFile(FFolder.Path() + "/none.ini");
  EXPECT_FALSE(Session().IsAlias("DBDEMOS"));
  Session().LoadConfigFile(settings);
  ASSERT_TRUE(Session().IsAlias("dbdemos"));
  // The alias names a folder, so its database is the file tables.sqlite in it.
  EXPECT_EQ(Session().DatabaseFileName("DBDEMOS"), FFolder.Path() + "/tables.sqlite");
  TStringList names;
  Session().GetAliasNames(&names);
  EXPECT_GE(names.IndexOf("DBDEMOS"), 0);

  // The demo's table: fields by position, the fifth read as an integer.
  TTable* bio = NewTable("BioLife.DB");
  bio->SetDatabaseName("DBDEMOS");
  bio->FieldDefs().Add("Species No", ftFloat);
  bio->FieldDefs().Add("Category", ftString, 15);
  bio->FieldDefs().Add("Common_Name", ftString, 30);
  bio->FieldDefs().Add("Species Name", ftString, 40);
  bio->FieldDefs().Add("Length (cm)", ftFloat);
  bio->FieldDefs().Add("Notes", ftMemo);
  bio->FieldDefs().Add("Graphic", ftGraphic);
  bio->CreateTable();
  bio->Open();
  bio->Append();
  bio->Fields(0)->SetAsFloat(90020);
  bio->Fields(4)->SetAsFloat(30.5);
  bio->Post();
  // 30.5 lies halfway between two integers and goes to the even one, 30.
  EXPECT_EQ(bio->Fields(4)->AsInteger(), 30);
  // The list still holds the alias names. A count of 1 shows that it is replaced, not added to,
  // and the table is listed without its .DB extension.
  Session().GetTableNames("DBDEMOS", &names);
  EXPECT_EQ(names.Count(), 1);
  EXPECT_EQ(names[0], "BioLife");
}

// What the reader is handed: the field's data without a leading graphic header.
class TTestPicture : public TPersistent {
 public:
  String ClassName() const override { return "TPicture"; }
  String Data;
};

TEST_F(BlobTest, AssigningToAPictureDropsTheGraphicHeaderOnly) {
  RegisterBlobGraphicReader([](TStream* source, TPersistent* dest) {
    auto* picture = dynamic_cast<TTestPicture*>(dest);
    if (!picture) return false;
    std::vector<uint8_t> data = source->ReadAll();
    picture->Data.assign(data.begin(), data.end());
    return true;
  });
  const String header("\x01\x00\x00\x01\x04\x00\x00\x00", 8);
  struct HeaderCase {
    const char* name;
    String stored, handed;
  };
  // The header is 8 bytes long and ends with the data's size, 4. Of "BM..tail" only the first 4
  // bytes are handed on; of "BM" the 2 that are there. A value that starts differently is no
  // header and passes through whole.
  const HeaderCase cases[] = {
      {"bitmap data alone", "BM..", "BM.."},
      {"behind the header", header + "BM..", "BM.."},
      {"the header's size bounds the data", header + "BM..tail", "BM.."},
      {"a header whose data was cut short", header + "BM", "BM"},
      {"no header: another count", String("\x02\x00\x00\x01", 4) + "BM..", String("\x02\x00\x00\x01", 4) + "BM.."},
      {"empty", "", ""},
  };
  FTable->Open();
  FTable->Append();
  auto* picture = static_cast<TBlobField*>(F("Picture"));
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    picture->SetBlobData(c.stored);
    TTestPicture dest;
    // TTestPicture has no Assign of its own; the inherited one leads to the BLOB field and the
    // registered reader.
    dest.Assign(picture);
    EXPECT_EQ(dest.Data, c.handed);
  }
  TStringList other;
  EXPECT_THROW(other.Assign(picture), EConvertError) << "a class the reader does not fill";
  FTable->Cancel();
  RegisterBlobGraphicReader(nullptr);
}

// Sizes a foreign schema declares -----------------------------------------------------------

// The size in a declared type enters through a range check: within range it is the field's
// size; beyond what the field holds the column is taken as what it is (text or bytes of any
// length) rather than with a size no arithmetic survives.
TEST_F(DataTest, DeclaredSizesAreTakenOnlyWithinTheirRange) {
  struct Case {
    const char* declared;
    TFieldType type;
    Integer size;
  };
  // 8192 is the largest size a string field takes; from 8193 on the column becomes a memo.
  // 4294967326 is 2^32 + 30 and would pass for 30 if cut to 32 bits. A negative size falls back to
  // 255. For DECIMAL the second number counts, and one out of range gives 0 while the type stays
  // ftBCD.
  const Case cases[] = {
      {"VARCHAR(30)", ftString, 30},
      {"VARCHAR(8192)", ftString, dsMaxStringSize},
      {"VARCHAR(8193)", ftMemo, 0},
      {"VARCHAR(2147483647)", ftMemo, 0},
      {"VARCHAR(4294967326)", ftMemo, 0},
      {"VARCHAR(99999999999999999999999999)", ftMemo, 0},
      {"CHAR(-5)", ftString, 255},
      {"NVARCHAR( 12 )", ftString, 12},
      {"DECIMAL(10, 2)", ftBCD, 2},
      {"DECIMAL(10, 2147483647)", ftBCD, 0},
      {"BLOB_BYTES(2147483647)", ftBlob, 0},
      {"BLOB_VARBYTES(64)", ftVarBytes, 64},
  };
  String columns;
  for (size_t i = 0; i < std::size(cases); ++i)
    columns += String(i ? ", " : "") + "C" + std::to_string(i) + " " + cases[i].declared;
  Exec("CREATE TABLE Wide (" + columns + ")");
  // The hex text of 100000 zero bytes is 200000 digits; replacing each pair by one x leaves 100000
  // characters for C3, the column declared with the largest 32-bit size.
  Exec("INSERT INTO Wide (C0, C3) VALUES ('short', replace(hex(zeroblob(100000)), '00', 'x'))");
  TTable* table = NewTable("Wide");
  table->Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    TField* field = table->Fields(static_cast<Integer>(i));
    EXPECT_EQ(field->DataType(), cases[i].type) << cases[i].declared;
    EXPECT_EQ(field->Size(), cases[i].size) << cases[i].declared;
    // A width computed from an oversized declaration could overflow and turn negative.
    EXPECT_GE(field->DisplayWidth(), 0) << cases[i].declared;
  }
  EXPECT_EQ(table->Fields(3)->AsString().size(), 100000u) << "a long text is kept whole";
}
