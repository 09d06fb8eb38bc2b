// The export file: one line per record, the columns' display texts joined by the delimiter,
// written whole or not at all; and the export's bad input: paths that cannot be written, a full
// disk, a dataset that fails while it is walked, a grid without an open dataset.

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// Binary mode keeps every "\r\n" as it is in the file. A file that cannot be opened reads as "",
// the same as an empty one, so a test that cares about the difference has to check existence
// itself.
String ReadFile(const String& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Truncates whatever is there, so the file afterwards holds exactly the given text, with its line
// ends untouched.
void WriteFile(const String& name, const String& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

// The names in a folder, to see that no half-written file is left behind.
std::vector<String> Listing(const String& folder) {
  // directory_iterator gives the entries in no fixed order. The names are sorted so that a listing
  // can be compared with a literal vector.
  std::vector<String> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class Export : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm();
    // The first record's empty name makes its line start with a delimiter. The second name holds
    // the default delimiter, so the expected texts show that it is neither escaped nor quoted.
    FTable = CreateItems(FForm, {{"", 1, 1.5, 1, "x", ""}, {"B|C", 2, 2.5, 0, "", ""}});
    FGrid = NewGrid(FForm);
    // The file lies in the same folder as the test database, which is why the folder listings
    // below expect "grid.sqlite" beside "export.txt".
    FPath = FFolder.Path() + "/export.txt";
  }
  // Exports, answering the notice; returns the notice's text and the file.
  String RunExport(const String& name, String& notice) {
    // The answer must be queued before ExportGrid is called: the notice is modal, and the test
    // cannot go on until something sets its result.
    Application->QueueTestStep([&] {
      // If another form is active, it still gets mrOk, but the notice stays empty and the caller's
      // comparison fails.
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm())) {
        notice = box->Message();
        FNoticeCaption = box->Caption();
      }
      Screen->ActiveForm()->SetModalResult(mrOk);
    });
    FGrid->ExportGrid(name);
    return ReadFile(name);
  }
  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
  String FPath;
  String FNoticeCaption;
};

TEST_F(Export, WritesEveryColumnsDisplayTextWithOneDelimiterBetween) {
  // Starting on the last record shows that the export goes back to the first one by itself;
  // otherwise the first line would be absent from the file.
  FTable->Last();
  String notice;
  const String text = RunExport(FPath, notice);
  // Record 1 is an empty name, 1, 1.5, True, giving "|1|1.5|True". Memo and picture columns give
  // their placeholder texts, not their contents. The last line ends with "\r\n" too.
  EXPECT_EQ(text, "|1|1.5|True|(Memo)|(Graphic)\r\nB|C|2|2.5|False|(Memo)|(Graphic)\r\n");
  EXPECT_EQ(notice, "Exported To File: " + FPath);
  EXPECT_EQ(FNoticeCaption, "test_grid") << "the application's title, the program's name by default";
  EXPECT_EQ(FTable->RecNo(), 1);
}

TEST_F(Export, QuoteOnlyChoosesTheCharacter) {
  // Quote replaces the separator and nothing more: values are not enclosed, so the empty first
  // name gives one leading quote and the line has no closing one.
  FGrid->SetExportDelimiter(Quote);
  FGrid->SetOptions(FGrid->Options() - dgIndicator);
  String notice;
  const String text = RunExport(FPath, notice);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"1\"1.5\"True\"(Memo)\"(Graphic)");
}

TEST_F(Export, AnEmptyDatasetGivesAnEmptyFile) {
  // Each Delete is made at the cursor's record, and the loop ends when no record is left. The
  // table itself stays open, so this is an empty dataset and not a missing one.
  FTable->First();
  while (!FTable->IsEmpty()) FTable->Delete();
  String notice;
  EXPECT_EQ(RunExport(FPath, notice), "");
  // ReadFile also returns "" for a missing file, so only this line proves that an empty export
  // still creates one.
  EXPECT_TRUE(std::filesystem::exists(FPath));
  EXPECT_FALSE(notice.empty());
}

TEST_F(Export, AFileThatCannotBeCreatedRaisesWithoutANotice) {
  EXPECT_THROW(FGrid->ExportGrid(FFolder.Path() + "/no/such/folder/x.txt"), EFCreateError);
  EXPECT_EQ(Application->PendingTestSteps(), 0u);
  // The error must not leave the dataset's controls disabled, or the form would stop following the
  // table.
  EXPECT_FALSE(FTable->ControlsDisabled());
}

TEST_F(Export, TheWalkRunsWithTheGridSuspendedAndEndsOnTheFirstRecord) {
  FTable->Last();
  int movesSeenByTheGrid = 0;
  // Adds 1 for each scroll made while the controls are enabled. A sum of 0 therefore means that no
  // move of the walk could reach the grid.
  FTable->AfterScroll = [&](TDataSet* dataSet) { movesSeenByTheGrid += !dataSet->ControlsDisabled(); };
  String notice;
  RunExport(FPath, notice);
  // The handler refers to a local counter, so it is taken off before the counter goes out of
  // scope.
  FTable->AfterScroll = nullptr;
  EXPECT_EQ(movesSeenByTheGrid, 0);
  EXPECT_EQ(FTable->RecNo(), 1);
  EXPECT_FALSE(FTable->ControlsDisabled());
}

TEST_F(Export, TheNoticeIsAnInformationBoxWithOneOkButton) {
  // The results are copied out while the box is open, so the checks after ExportGrid need no
  // pointer to the box or its buttons.
  std::vector<TModalResult> buttons;
  Application->QueueTestStep([&] {
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
    // A failed ASSERT leaves only this lambda. The buttons vector then stays empty, and the size
    // check below fails as well.
    ASSERT_NE(box, nullptr);
    for (TButton* button : box->Buttons()) buttons.push_back(button->ModalResult());
    box->SetModalResult(mrOk);
  });
  FGrid->ExportGrid(FPath);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0], mrOk);
}

TEST_F(Export, ReplacesAnExistingFileAsAWhole) {
  // The old 5000 bytes are far more than the new 64, so a file overwritten in place without being
  // cut would show a tail of x.
  WriteFile(FPath, String(5000, 'x'));
  String notice;
  EXPECT_EQ(RunExport(FPath, notice), "|1|1.5|True|(Memo)|(Graphic)\r\nB|C|2|2.5|False|(Memo)|(Graphic)\r\n");
  // The folder holds the finished file and the database only, so no working file stays behind
  // after a successful replacement.
  EXPECT_EQ(Listing(FFolder.Path()), (std::vector<String>{"export.txt", "grid.sqlite"}));
}

// The export is given the link's name. The new text must arrive in the file behind it, with the
// link still a link and the file's mode still 0640, while the notice names the path the caller
// gave.
TEST_F(Export, AReplacedFileKeepsItsPermissionsAndALinkKeepsPointingAtIt) {
  namespace fs = std::filesystem;
  WriteFile(FPath, "old\r\n");
  fs::permissions(FPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const String link = FFolder.File("link.txt");
  fs::create_symlink(FPath, link);
  String notice;
  const String text = RunExport(link, notice);
  EXPECT_EQ(ReadFile(FPath), text);
  EXPECT_EQ(text.substr(0, 3), "|1|");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(FPath).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(notice, "Exported To File: " + link);
}

TEST_F(Export, TheMenuEntryWritesTheDefaultFileBesideTheProgram) {
  const String expected = ExtractFilePath(Application->ExeName()) + "DataExport.Dat";
  // "/DataExport.Dat" is 15 characters long. The check proves that the folder part ends with its
  // slash, so the file really lies in the program's folder.
  ASSERT_EQ(expected.substr(expected.size() - 15), "/DataExport.Dat");
  // This file is outside the test's own folder. One left by an earlier run could pass for this
  // run's output, so it is removed before the export and again at the end.
  std::filesystem::remove(expected);
  FTable->Last();
  String notice;
  Application->QueueTestStep([&] {
    notice = static_cast<TMessageForm*>(Screen->ActiveForm())->Message();
    Screen->ActiveForm()->SetModalResult(mrOk);
  });
  // The handler is called with a null sender, so the export it starts cannot depend on which
  // control was clicked.
  FGrid->ExportGridClick(nullptr);
  EXPECT_EQ(notice, "Exported To File: " + expected);
  EXPECT_EQ(ReadFile(expected), "|1|1.5|True|(Memo)|(Graphic)\r\nB|C|2|2.5|False|(Memo)|(Graphic)\r\n");
  EXPECT_EQ(FTable->RecNo(), 1);
  std::filesystem::remove(expected);
}

// The bytes for each layout of the grid ----------------------------------------------------------

struct LayoutCase {
  const char* name;
  TExportDelimiter delimiter;
  bool indicator;
  // Names of the fields made invisible before the export; an empty list leaves all columns in the
  // file.
  std::vector<const char*> hidden;
  const char* bytes;
};
// GoogleTest prints a parameter through this operator, so a failing case is reported by its name
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

class ExportLayout : public Export, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ExportLayout, WritesTheseBytes) {
  const LayoutCase& c = GetParam();
  FGrid->SetExportDelimiter(c.delimiter);
  // The indicator is on unless it is taken out here. The expected lines have the same columns
  // either way, because the indicator never adds a field to a line.
  if (!c.indicator) FGrid->SetOptions(FGrid->Options() - dgIndicator);
  for (const char* field : c.hidden) FTable->FieldByName(field)->SetVisible(false);
  String notice;
  EXPECT_EQ(RunExport(FPath, notice), c.bytes);
}

// A hidden column takes its delimiter with it: without Price the first line goes from
// "|1|1.5|True" to "|1|True". With the first and last columns hidden, no delimiter is left at
// either end. The last argument turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExportLayout,
    ::testing::Values(
        LayoutCase{"PipeWithIndicator", Pipe, true, {},
                   "|1|1.5|True|(Memo)|(Graphic)\r\nB|C|2|2.5|False|(Memo)|(Graphic)\r\n"},
        LayoutCase{"CommaWithoutIndicator", Comma, false, {},
                   ",1,1.5,True,(Memo),(Graphic)\r\nB|C,2,2.5,False,(Memo),(Graphic)\r\n"},
        LayoutCase{"QuoteWithIndicator", Quote, true, {},
                   "\"1\"1.5\"True\"(Memo)\"(Graphic)\r\nB|C\"2\"2.5\"False\"(Memo)\"(Graphic)\r\n"},
        LayoutCase{"PriceHidden", Pipe, true, {"Price"},
                   "|1|True|(Memo)|(Graphic)\r\nB|C|2|False|(Memo)|(Graphic)\r\n"},
        LayoutCase{"FirstAndLastHiddenWithoutIndicator", Comma, false, {"Name", "Photo"},
                   "1,1.5,True,(Memo)\r\n2,2.5,False,(Memo)\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty values and values holding the delimiter or a line break ----------------------------------

class ExportTexts : public VelmoraTest {
 protected:
  // "Trio": three text fields A, B, C with the given records, on a grid.
  TVelmora* GridOverTrio(const std::vector<std::array<const char*, 3>>& records) {
    // Builds the table, the records and the grid in that order. NewGrid is given only the form, so
    // the source over Trio is put into FSource before it is called.
    TForm* form = ShownForm();
    TTable* trio = NewTable(form, "Trio");
    for (const char* name : {"A", "B", "C"}) trio->FieldDefs().Add(name, ftString, 30);
    trio->CreateTable();
    trio->Open();
    for (const auto& record : records) {
      trio->Append();
      // An empty string is not assigned at all, so the field keeps the state Append gave it and
      // the export has to show that as an empty text.
      for (Integer i = 0; i < 3; ++i)
        if (*record[i]) trio->Fields(i)->SetAsString(record[i]);
      trio->Post();
    }
    FSource = new TDataSource(form);
    FSource->SetDataSet(trio);
    return NewGrid(form);
  }
  // May be called again on the same grid: each call queues its own answer to the notice and
  // replaces the same file.
  String Exported(TVelmora* grid) {
    const String path = FFolder.File("trio.txt");
    Application->QueueTestStep([] { Screen->ActiveForm()->SetModalResult(mrOk); });
    grid->ExportGrid(path);
    return ReadFile(path);
  }
};

TEST_F(ExportTexts, EmptyValuesKeepTheirDelimiters) {
  TVelmora* grid = GridOverTrio({{"", "B", "C"}, {"", "", ""}, {"A", "", ""}});
  // Three columns always give two delimiters, so a record without any value is "||" and not a
  // blank line, and "A" alone becomes "A||".
  EXPECT_EQ(Exported(grid), "|B|C\r\n||\r\nA||\r\n");
}

TEST_F(ExportTexts, DelimitersAndLineBreaksInValuesAreWrittenUnchanged) {
  TVelmora* grid = GridOverTrio({{"a|b", "two\r\nlines", " padded "}});
  // A line break inside a value is written as it is, so this single record takes two lines of the
  // file. The blanks around "padded" are not trimmed.
  EXPECT_EQ(Exported(grid), "a|b|two\r\nlines| padded \r\n");
  grid->SetExportDelimiter(Quote);
  grid->DataSource()->DataSet()->Edit();
  grid->DataSource()->DataSet()->Fields(0)->SetAsString("say \"hi\"");
  grid->DataSource()->DataSet()->Post();
  // Quotes inside the value are not doubled, so the value's closing quote stands directly beside
  // the delimiter.
  EXPECT_EQ(Exported(grid), "say \"hi\"\"two\r\nlines\" padded \r\n");
}

// Bad input ----------------------------------------------------------------------------------------

// A tmpfs of its own, mounted over a folder for one test and unmounted after it.
class SmallDisk {
 public:
  // Mounting needs privileges that the test may not have. A failure is kept for Mounted and Why
  // instead of being thrown, so that the test can skip itself with the reason.
  SmallDisk(const String& path, const char* options, unsigned long flags) : FPath(path) {
    std::filesystem::create_directories(path);
    FMounted = ::mount("tmpfs", path.c_str(), "tmpfs", flags, options) == 0;
    // errno is saved directly after the mount, before another call can change it.
    FError = FMounted ? 0 : errno;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree even while something still uses it. Nothing is
    // unmounted if the mount failed, since the path is then a plain folder.
    if (FMounted) ::umount2(FPath.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return FMounted; }
  String Why() const { return std::strerror(FError); }

 private:
  String FPath;
  bool FMounted = false;
  int FError = 0;
};

class ExportFailure : public Export {
 protected:
  // Runs the export expecting the error; no notice may be shown.
  template <class E>
  String ExpectFailure(const String& name) {
    // Only E is caught here; an exception of another type escapes and fails the test. The returned
    // text stays empty if the export succeeds.
    String message;
    try {
      FGrid->ExportGrid(name);
      ADD_FAILURE() << "the export to " << name << " succeeded";
    } catch (const E& error) {
      message = error.what();
    }
    EXPECT_EQ(Application->PendingTestSteps(), 0u);
    // No answer is queued for a box, and the active form must still be the test's own one.
    EXPECT_EQ(Screen->ActiveForm(), FForm) << "no notice";
    EXPECT_FALSE(FTable->ControlsDisabled());
    return message;
  }
  // 100 records more, each of whose lines is over 200 bytes.
  void AddLongLines() {
    // The handler changes the display text only, which is what the export writes. It applies to
    // the two first records as well, so 102 lines of more than 200 bytes each come to over 20,400
    // bytes.
    FTable->FieldByName("Name")->OnGetText = [](TField*, String& text, bool) { text = String(200, 'v'); };
    for (int i = 0; i < 100; ++i) {
      FTable->Append();
      FTable->FieldByName("Count")->SetAsInteger(i);
      FTable->Post();
    }
  }
  // A member of the derived fixture is destroyed before those of its base classes, so the disk is
  // unmounted before the folder that holds its mount point goes.
  std::unique_ptr<SmallDisk> FDisk;
};

TEST_F(ExportFailure, AMissingFolderCannotHoldTheFile) {
  const String name = FFolder.Path() + "/no/such/folder/x.txt";
  EXPECT_EQ(ExpectFailure<EFCreateError>(name), "Cannot create file " + name);
}

TEST_F(ExportFailure, AFolderInPlaceOfTheFileStaysAsItIs) {
  // The folder is given something inside, so the test would notice if the export replaced or
  // emptied it.
  std::filesystem::create_directories(FPath + "/inside");
  EXPECT_EQ(ExpectFailure<EFCreateError>(FPath), "Cannot create file " + FPath);
  EXPECT_TRUE(std::filesystem::is_directory(FPath + "/inside"));
  EXPECT_EQ(Listing(FFolder.Path()), (std::vector<String>{"export.txt", "grid.sqlite"}));
}

TEST_F(ExportFailure, AReadOnlyDiskCannotHoldTheFile) {
  const String mountPoint = FFolder.File("readonly");
  // 64k is ample for the two short lines, so the refusal comes from the read-only flag and not
  // from a lack of room.
  FDisk = std::make_unique<SmallDisk>(mountPoint, "size=64k", MS_RDONLY);
  if (!FDisk->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << FDisk->Why();
  const String name = mountPoint + "/x.txt";
  EXPECT_EQ(ExpectFailure<EFCreateError>(name), "Cannot create file " + name);
  EXPECT_TRUE(Listing(mountPoint).empty());
}

TEST_F(ExportFailure, AFullDiskLeavesTheOldFileWholeAndNoPartOfTheNewOne) {
  const String mountPoint = FFolder.File("small");
  // 16k is 16,384 bytes: room for the short earlier file, but not for the more than 20,400 bytes
  // of the new export.
  FDisk = std::make_unique<SmallDisk>(mountPoint, "size=16k", 0);
  if (!FDisk->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << FDisk->Why();
  const String name = mountPoint + "/x.txt";
  WriteFile(name, "the earlier export\r\n");
  AddLongLines();  // far more than the disk holds
  const String message = ExpectFailure<EWriteError>(name);
  // The message carries the system's reason, here the text for ENOSPC, so a full disk can be told
  // from other write errors.
  EXPECT_EQ(message, "Cannot write file " + name + ": " + std::strerror(ENOSPC));
  EXPECT_EQ(ReadFile(name), "the earlier export\r\n");
  EXPECT_EQ(Listing(mountPoint), (std::vector<String>{"x.txt"}));
}

TEST_F(ExportFailure, AFileNoOneMayWriteIsRefusedAndKept) {
  WriteFile(FPath, "the earlier export\r\n");
  // Mode 0444 takes the write bit from everyone. Replacing a file by a rename needs write access
  // to its folder only, and root may open such a file anyway; the test expects a refusal in every
  // case.
  ASSERT_EQ(::chmod(FPath.c_str(), 0444), 0);
  EXPECT_EQ(ExpectFailure<EFCreateError>(FPath), "Cannot create file " + FPath);
  EXPECT_EQ(ReadFile(FPath), "the earlier export\r\n");
  EXPECT_EQ(Listing(FFolder.Path()), (std::vector<String>{"export.txt", "grid.sqlite"}));
  // Through the link the target's mode still counts, but the message names the link, as the caller
  // gave it.
  const String link = FFolder.File("link.txt");
  std::filesystem::create_symlink(FPath, link);
  EXPECT_EQ(ExpectFailure<EFCreateError>(link), "Cannot create file " + link);
  EXPECT_EQ(ReadFile(FPath), "the earlier export\r\n");
}

// What the child below reports through its exit code.
enum TLimitOutcome { kFailedAsExpected, kSucceeded, kOtherMessage, kOtherError };

TEST_F(ExportFailure, TheFileSizeLimitFailsTheWriteAndEndsNothing) {
  WriteFile(FPath, "the earlier export\r\n");
  AddLongLines();
  // The limit holds for the whole process, so a child of this one meets it alone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports by exit code only, because its failed expectations would not reach the
  // parent's results. It leaves through _exit, so it runs no destructors or exit handlers on what
  // it shares with the parent.
  if (child == 0) {
    // A soft limit of 4096 bytes is passed well before the 20,400 bytes are written. By default
    // the system then sends SIGXFSZ, which ends the process; only when that signal does not do so
    // does the write fail with EFBIG.
    const rlimit small{4096, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Stands unless a handler below replaces it, so an export that returns normally is reported as
    // kSucceeded.
    int outcome = kSucceeded;
    try {
      FGrid->ExportGrid(FPath);
    } catch (const EWriteError& error) {
      outcome = String(error.what()) == "Cannot write file " + FPath + ": " + std::strerror(EFBIG) ? kFailedAsExpected
                                                                                                 : kOtherMessage;
    } catch (...) {
      outcome = kOtherError;
    }
    ::_exit(outcome);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the export ended the program by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kFailedAsExpected);
  EXPECT_EQ(ReadFile(FPath), "the earlier export\r\n");
  EXPECT_EQ(Listing(FFolder.Path()), (std::vector<String>{"export.txt", "grid.sqlite"}));
}

TEST_F(ExportFailure, ANewFileLeftByAProgramThatDiedGoesAtTheNextExport) {
  // The child ends at once and only lends its number: after the wait below, the number belongs to
  // a process that has ended and been reaped.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // The left file's name is the target's name, ".~", the dead process's number and "-0". The next
  // export to the same target has to remove it.
  WriteFile(FPath + ".~" + std::to_string(gone) + "-0", "half an export");
  String notice;
  EXPECT_EQ(RunExport(FPath, notice).substr(0, 3), "|1|");
  EXPECT_EQ(Listing(FFolder.Path()), (std::vector<String>{"export.txt", "grid.sqlite"}));
}

TEST_F(ExportFailure, ADatasetThatFailsWhileWalkedWritesNothing) {
  WriteFile(FPath, "the earlier export\r\n");
  // The first record has Count 1 and is read normally; the second has 2 and throws. The walk
  // therefore fails when one line is already made, and still the old file must stay whole.
  FTable->FieldByName("Count")->OnGetText = [](TField* field, String& text, bool) {
    if (field->AsInteger() == 2) throw EDatabaseError("Count 2 cannot be read");
    text = field->AsString();
  };
  EXPECT_EQ(ExpectFailure<EDatabaseError>(FPath), "Count 2 cannot be read");
  EXPECT_EQ(ReadFile(FPath), "the earlier export\r\n");
  EXPECT_EQ(Listing(FFolder.Path()), (std::vector<String>{"export.txt", "grid.sqlite"}));
}

// A closed dataset and a grid without any data source give the same error, and neither leaves a
// file behind.
TEST_F(ExportFailure, AGridWithoutAnOpenDatasetSaysSo) {
  FTable->Close();
  EXPECT_EQ(ExpectFailure<EInvalidOperation>(FPath), "The grid has no open dataset to export");
  FGrid->SetDataSource(nullptr);
  EXPECT_EQ(ExpectFailure<EInvalidOperation>(FPath), "The grid has no open dataset to export");
  EXPECT_FALSE(std::filesystem::exists(FPath));
}

}  // namespace
}  // namespace veltest
