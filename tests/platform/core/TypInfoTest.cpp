/*
 * Checks the property tables that classes describe in DeclareProperties: their order, kinds,
 * defaults, storage rule and access by name, and also class lookup and refused declarations. The
 * fixture registers the test classes first; ClassInfoOf then gives a class's table, FindProperty
 * an entry of it, and the entry acts on whichever object is passed in. The small classes declared
 * between the tests provoke declaration errors or an unusual list property, and their tables are
 * asked for inside the tests themselves.
 */
#include <gtest/gtest.h>

#include "FormTestClasses.h"

using namespace coretest;

namespace {

std::vector<String> PropertyNames(const TClassInfo& info) {
  std::vector<String> names;
  for (const TPropInfo* p : info.Properties()) names.push_back(p->Name);
  return names;
}

class PublishedProperties : public ::testing::Test {
 protected:
  // Runs before every test of the fixture, so RegisterTestClasses has to stand being called
  // repeatedly in one process.
  void SetUp() override { RegisterTestClasses(); }
};

TEST_F(PublishedProperties, InheritedFirstAndRedeclaredKeepTheirPlace) {
  std::vector<String> base = PropertyNames(ClassInfoOf<TTestBaseGrid>());
  std::vector<String> grid = PropertyNames(ClassInfoOf<TTestGrid>());
  // Everything the base publishes, in the base's order, then the grid's new ones.
  ASSERT_GT(grid.size(), base.size());
  // A redeclared property that was appended instead of replacing the base's entry would turn up in
  // the tail compared next, so the two comparisons together prove that it keeps its place.
  EXPECT_EQ(std::vector<String>(grid.begin(), grid.begin() + base.size()), base);
  EXPECT_EQ(std::vector<String>(grid.begin() + base.size(), grid.end()),
            (std::vector<String>{"ScrollBars", "RowSizingAllowed", "ReportCaption", "ExportDelimiter", "BigNumber",
                                 "BackgroundPicture"}));
  EXPECT_EQ(base.front(), "Name");
  EXPECT_EQ(base[1], "Tag");

  // The redeclarations take over the base's entries: the grid's own default and field.
  const TPropInfo* drawing = ClassInfoOf<TTestGrid>().FindProperty("defaultdrawing");
  // The lookup above used "defaultdrawing" in lower case, so finding the entry also shows that
  // property names match without regard to case.
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(*drawing->OrdDefault, 0);
  EXPECT_EQ(*ClassInfoOf<TTestBaseGrid>().FindProperty("DefaultDrawing")->OrdDefault, 1);
  TTestGrid grid1(nullptr);
  int calls = 0;
  TTestForm form(nullptr);
  const TMethodInfo* handler = ClassInfoOf<TTestForm>().FindMethod("GridColEnter");
  // Both classes have an OnColEnter. Setting it through the grid's table must reach the grid's own
  // field and leave the base's unassigned, which the next two checks tell apart.
  ASSERT_TRUE(ClassInfoOf<TTestGrid>().FindProperty("OnColEnter")->SetMethod(&grid1, &form, *handler));
  EXPECT_TRUE(grid1.OnColEnter.Assigned());
  EXPECT_FALSE(grid1.BaseOnColEnter.Assigned());
  EXPECT_EQ(grid1.OnColEnter.MethodName(), "GridColEnter");
  (void)calls;
}

TEST_F(PublishedProperties, KindsFollowTheTypes) {
  const TClassInfo& grid = ClassInfoOf<TTestGrid>();
  struct Case {
    const char* name;
    TPropKind kind;
  } cases[] = {{"Left", pkInteger},        {"Visible", pkBoolean},     {"Caption", pkString},
               {"Ratio", pkFloat},         {"Font", pkObject},         {"OnClick", pkEvent},
               {"Columns", pkCollection},  {"DataSource", pkComponent}, {"Lines", pkStrings},
               {"Options", pkSet},         {"ScrollBars", pkEnumeration}, {"BigNumber", pkInt64},
               {"BackgroundPicture", pkObject}, {"Color", pkInteger}};
  for (const Case& c : cases) {
    const TPropInfo* p = grid.FindProperty(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->Kind, c.kind) << c.name;
  }
  // Color has the same kind as Left, pkInteger; IdentType is what still tells a colour from a
  // plain number.
  EXPECT_EQ(grid.FindProperty("Color")->IdentType, "TColor");
  EXPECT_EQ(grid.FindProperty("Options")->TypeName, "set of TTestGridOption");
  EXPECT_EQ(ClassInfoOf<TTestBitmap>().FindProperty("Data")->Kind, pkBinary);
}

TEST_F(PublishedProperties, StorageRule) {
  TTestGrid grid(nullptr);
  const TClassInfo& info = ClassInfoOf<TTestGrid>();
  // Asks the live object each time, so the same question gets another answer once the assignments
  // below have changed the grid.
  auto stored = [&](const char* name) { return info.FindProperty(name)->IsStored(&grid); };
  EXPECT_FALSE(stored("Visible"));          // at its default
  EXPECT_FALSE(stored("DefaultDrawing"));   // at the grid's own default, not the base's
  EXPECT_TRUE(stored("Left"));              // no default: always
  EXPECT_TRUE(stored("ReportCaption"));     // no default, though empty
  EXPECT_FALSE(stored("Caption"));          // Default("")
  EXPECT_FALSE(stored("OnClick"));          // unassigned
  EXPECT_FALSE(stored("DataSource"));       // no reference
  EXPECT_FALSE(stored("Columns"));          // empty
  EXPECT_FALSE(stored("Name"));             // the header carries it
  grid.Visible = false;
  // True is the base's default but not the grid's, which is False. Being stored now proves that
  // the redeclared default is the one compared.
  grid.DefaultDrawing = true;
  grid.Caption = "x";
  EXPECT_TRUE(stored("Visible"));
  EXPECT_TRUE(stored("DefaultDrawing"));
  EXPECT_TRUE(stored("Caption"));
  grid.OnClick = [](TObject*) {};  // assigned, but to no published method
  EXPECT_FALSE(stored("OnClick"));
}

TEST_F(PublishedProperties, AccessByNameGoesThroughWriters) {
  TTestGrid grid(nullptr);
  // Emptied first, because the check below expects "SetOptions" as the log's single entry: one
  // assignment by name must call the writer exactly once.
  Log().clear();
  // Spaces after the comma are accepted on reading, while GetSetProp gives the set back without
  // them.
  SetSetProp(&grid, "Options", "[goTitles, goIndicator]");
  EXPECT_EQ(grid.Options, (TTestGridOptions{goTitles, goIndicator}));
  EXPECT_EQ(Log(), std::vector<String>{"SetOptions"});
  EXPECT_EQ(GetSetProp(&grid, "Options"), "[goTitles,goIndicator]");
  SetEnumProp(&grid, "ExportDelimiter", "comma");
  EXPECT_EQ(grid.ExportDelimiter, Comma);
  EXPECT_EQ(GetEnumProp(&grid, "ScrollBars"), "ssBoth");
  SetOrdProp(&grid, "Left", 12);
  EXPECT_EQ(GetOrdProp(&grid, "left"), 12);
  SetStrProp(&grid, "ReportCaption", "Report");
  EXPECT_EQ(grid.ReportCaption, "Report");
  EXPECT_EQ(GetObjectProp(&grid, "Font"), grid.Font.get());
  // An unknown property, or one of another kind, raises EInvalidOperation. A suitable property
  // given a value outside its type, such as ordinal 9 or the name "ssDiagonal", raises
  // EConvertError.
  EXPECT_THROW(SetOrdProp(&grid, "NoSuch", 1), EInvalidOperation);
  EXPECT_THROW(SetStrProp(&grid, "Left", "1"), EInvalidOperation);
  EXPECT_THROW(SetOrdProp(&grid, "ScrollBars", 9), EConvertError);
  EXPECT_THROW(SetEnumProp(&grid, "ScrollBars", "ssDiagonal"), EConvertError);
}

TEST_F(PublishedProperties, ClassesAreFoundAndCreatedByName) {
  TComponent owner(nullptr);
  TComponent* made = CreateComponentByName("ttestgrid", &owner);
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_NE(dynamic_cast<TTestGrid*>(made), nullptr);
  // The pointer's static type is TComponent, yet the info found is the grid's, so the lookup goes
  // by the object's real class. Comparing addresses also requires a single info object per class.
  EXPECT_EQ(GetClassInfo(made), &ClassInfoOf<TTestGrid>());
  EXPECT_TRUE(ClassInfoOf<TTestGrid>().InheritsFrom(&ClassInfoOf<TComponent>()));
  EXPECT_EQ(FindClass("TTestTable"), &ClassInfoOf<TTestTable>());
  try {
    FindClass("TNoSuchThing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
  }
}

// An enumeration nobody named: declaring a property of it is refused when the class is built.
enum TUnnamed { unA, unB };
// Compiles without complaint, since the missing names matter only at run time: the refusal comes
// out of the ClassInfoOf call in the test below.
class TBadlyDeclared : public TComponent {
 public:
  using TComponent::TComponent;
  static void DeclareProperties(TPublished<TBadlyDeclared, TComponent>& P) {
    P.Property("Kind", &TBadlyDeclared::Kind);
  }
  TUnnamed Kind = unA;
};

TEST_F(PublishedProperties, AnEnumerationWithoutNamesIsADeclarationError) {
  try {
    ClassInfoOf<TBadlyDeclared>();
    FAIL();
  } catch (const EInvalidOperation& e) {
    // The message has to name both the property at fault and the call that would cure it, so that
    // a programmer can act on it without a debugger.
    EXPECT_NE(e.Message().find("TBadlyDeclared.Kind"), String::npos) << e.Message();
    EXPECT_NE(e.Message().find("RegisterEnumNames"), String::npos) << e.Message();
  }
}

// Gives a text default to an Integer property. The compiler accepts this, so the mismatch must be
// caught when the class's table is built.
class TWrongDefault : public TComponent {
 public:
  using TComponent::TComponent;
  static void DeclareProperties(TPublished<TWrongDefault, TComponent>& P) {
    P.Property("Count", &TWrongDefault::Count).Default("none");
  }
  Integer Count = 0;
};

TEST_F(PublishedProperties, ADefaultOfAnotherKindIsADeclarationError) {
  EXPECT_THROW(ClassInfoOf<TWrongDefault>(), EInvalidOperation);
}

// A list published through its base class, whose object is of a class nobody registered.
class TTestMemoLines : public TStringList {};
// The getter returns the list as TStrings*, so the property is known to hold strings although
// TTestMemoLines itself is not registered.
class TTestMemo : public TComponent {
 public:
  using TComponent::TComponent;
  static void DeclareProperties(TPublished<TTestMemo, TComponent>& P) {
    P.Property("Lines", [](TTestMemo& m) -> TStrings* { return &m.Lines; });
  }
  TTestMemoLines Lines;
};

TEST_F(PublishedProperties, AStringListOfAnUnregisteredClassStillReadsAndWrites) {
  // Must come before the reading, because the text names TTestMemo and the reader has to find the
  // class by that name.
  RegisterClass<TTestMemo>();
  TComponent root(nullptr);
  ReadComponentFromText("object Root1: TComponent\n"
                        "  object Memo1: TTestMemo\n"
                        "    Lines.Strings = (\n      'one'\n      'two')\n"
                        "  end\n"
                        "end\n",
                        &root);
  auto* memo = static_cast<TTestMemo*>(root.FindComponent("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Lines.Text(), "one\r\ntwo");
  // Writing must produce the same block that was read, so the lines survive a full round trip.
  EXPECT_NE(WriteComponentToText(&root).find("    Lines.Strings = (\n      'one'\n      'two')\n"), String::npos);
}

}  // namespace
