// The block writer behind exports: the bytes come out as written whatever the sizes of the
// pieces, the file takes its name only at Commit, and a writer given up leaves nothing.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/AtomicFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

String ReadFile(const String& name) {
  const std::vector<uint8_t> bytes = vtest::FileBytes(name);
  return String(bytes.begin(), bytes.end());
}

size_t FilesIn(const String& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Pieces of each size around a block, in turn: the block boundary falls inside, at and
// between them.
struct PieceCase {
  const char* name;
  std::vector<size_t> sizes;
};

class AtomicFilePieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(AtomicFilePieces, TheFileHoldsExactlyWhatWasWritten) {
  vtest::TempFolder folder("velmora-atomic");
  const String name = folder.File("out.dat");
  String expected;
  TAtomicFileWriter writer(name);
  char next = 'a';
  for (int round = 0; round < 3; ++round) {
    for (size_t size : GetParam().sizes) {
      const String piece(size, next);
      next = next == 'z' ? 'a' : static_cast<char>(next + 1);
      if (size == 1)
        writer.Write(piece[0]);
      else
        writer.Write(piece);
      expected += piece;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(name)) << "the name is taken only at Commit";
  writer.Commit();
  EXPECT_EQ(ReadFile(name), expected);
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

constexpr size_t kBlock = TAtomicFileWriter::kBlockSize;
// Values and delimiters as an export writes them, several blocks' worth.
std::vector<size_t> Lines() {
  std::vector<size_t> sizes;
  for (size_t i = 0; i < 20000; ++i) sizes.insert(sizes.end(), {i % 37 + 2, 1, i % 101 + 2, 2});
  return sizes;
}
INSTANTIATE_TEST_SUITE_P(
    Sizes, AtomicFilePieces,
    ::testing::Values(PieceCase{"SingleCharacters", std::vector<size_t>(100000, 1)},
                      PieceCase{"LinesAcrossBlocks", Lines()},
                      PieceCase{"JustUnderAndOverABlock", {kBlock - 1, 1, kBlock + 1, 3}},
                      PieceCase{"ExactBlocks", {kBlock, kBlock, 1}},
                      PieceCase{"LargerThanManyBlocks", {10, 3 * kBlock + 7, 1, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFileWriter, AWriterGivenUpLeavesTheEarlierFileAndNothingElse) {
  vtest::TempFolder folder("velmora-atomic");
  const String name = folder.File("out.dat");
  std::ofstream(name, std::ios::binary) << "earlier";
  {
    TAtomicFileWriter writer(name);
    writer.Write(String(3 * kBlock, 'x'));
  }
  EXPECT_EQ(ReadFile(name), "earlier");
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

}  // namespace
