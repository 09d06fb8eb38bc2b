/*
 * Feeds fixed inputs to the grid's pure helpers and compares the results, with no window or table
 * involved. Picture fitting and the focus mark run from value tables, where a row carries the
 * inputs together with the expected answer. Rounding and the larger-of-two helper use plain lists
 * of expectations. Fitting depends on the rounding rule, so a change to RoundHalfToEven can also
 * break a fitting row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "grid/Velmora.h"

namespace {

// The first row of members is the input, the second the expected rectangle. For a 100x20 cell and
// a 50x50 picture the smaller ratio, 20/50 = 0.4, wins, giving 20x20 at left (100 - 20) / 2 = 40.
struct FitCase {
  int cellWidth, cellHeight, pictureWidth, pictureHeight;
  int left, top, width, height;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is named by its sizes
// instead of a byte dump.
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << "cell " << c.cellWidth << "x" << c.cellHeight << ", picture " << c.pictureWidth << "x"
      << c.pictureHeight;
}

class PictureFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFit, ScalesKeepingTheAspectAndCentres) {
  const FitCase& c = GetParam();
  const TRect target = PictureFitRect(Rect(0, 0, c.cellWidth, c.cellHeight), c.pictureWidth, c.pictureHeight);
  EXPECT_EQ(target.left, c.left);
  EXPECT_EQ(target.top, c.top);
  EXPECT_EQ(target.right - target.left, c.width);
  EXPECT_EQ(target.bottom - target.top, c.height);
}

// In the row with the 5x100 cell the width limits at 5/2 = 2.5, so the height 2.5 becomes 2 and
// the top is (100 - 2) / 2 = 49.
INSTANTIATE_TEST_SUITE_P(CellAtOrigin, PictureFit,
                         ::testing::Values(FitCase{100, 20, 50, 50, 40, 0, 20, 20},
                                           FitCase{40, 40, 80, 40, 0, 10, 40, 20},
                                           FitCase{100, 20, 10, 10, 40, 0, 20, 20},  // enlarged
                                           FitCase{30, 30, 10, 10, 0, 0, 30, 30},    // tie: the width limits
                                           FitCase{5, 100, 2, 1, 0, 49, 5, 2},       // 2.5 rounds to 2
                                           FitCase{60, 30, 40, 30, 10, 0, 40, 30}));

TEST(PictureFitPlacement, FollowsTheCellsOwnPosition) {
  const TRect target = PictureFitRect(Rect(200, 50, 300, 70), 50, 50);
  EXPECT_EQ(target.left, 240);
  EXPECT_EQ(target.top, 50);
  EXPECT_EQ(target.right, 260);
  EXPECT_EQ(target.bottom, 70);
}

// A 0x0 picture has no ratio to scale by, yet the call must still return a rectangle of height 0.
TEST(PictureFitPlacement, AnEmptyPictureGivesAnEmptyTarget) {
  const TRect target = PictureFitRect(Rect(0, 0, 40, 20), 0, 0);
  EXPECT_EQ(target.bottom - target.top, 0);
}

// 2.5, 3.5 and 0.5 are exact in binary, so they are true ties; 2.4999 and 2.5001 show that only a
// tie goes to the even side.
TEST(RoundHalfToEven, RoundsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfToEven(2.5), 2);
  EXPECT_EQ(RoundHalfToEven(3.5), 4);
  EXPECT_EQ(RoundHalfToEven(0.5), 0);
  EXPECT_EQ(RoundHalfToEven(2.4999), 2);
  EXPECT_EQ(RoundHalfToEven(2.5001), 3);
  EXPECT_EQ(RoundHalfToEven(7.0), 7);
}

// Which of two equal integers comes back cannot be seen from the value, so only the larger is
// checked, in either order and at the ends of the range.
TEST(MaxFunction, GivesTheLargerInEitherOrder) {
  // The pair INT32_MIN and INT32_MAX would expose a comparison made by subtraction, which
  // overflows there.
  const struct {
    Integer a, b, larger;
  } cases[] = {{3, 7, 7}, {-2, -5, -2}, {0, -1, 0}, {-2, -2, -2}, {INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Max(c.a, c.b), c.larger) << c.a << ", " << c.b;
    EXPECT_EQ(Max(c.b, c.a), c.larger) << c.b << ", " << c.a;
  }
}

struct MarkCase {
  bool alwaysShowSelection;
  TGridDrawState state;
  TFocusMark mark;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
  *os << (c.alwaysShowSelection ? "always shown" : "not always shown")
      << (c.state.Contains(gdSelected) ? ", selected" : "") << (c.state.Contains(gdFocused) ? ", focused" : "");
}

class FocusMarkTable : public ::testing::TestWithParam<MarkCase> {};

TEST_P(FocusMarkTable, PicksTheMarkOfTheCell) {
  EXPECT_EQ(FocusMarkFor(GetParam().alwaysShowSelection, GetParam().state), GetParam().mark);
}

// Selection comes first: a focused but unselected cell gets no mark when the selection is always
// shown. Without that option, focus decides between the focus rectangle and the yellow frame.
INSTANTIATE_TEST_SUITE_P(
    Rows, FocusMarkTable,
    ::testing::Values(MarkCase{true, {gdSelected}, TFocusMark::FocusRect},
                      MarkCase{true, {gdSelected, gdFocused}, TFocusMark::FocusRect},
                      MarkCase{true, {}, TFocusMark::None},
                      MarkCase{true, {gdFocused}, TFocusMark::None},
                      MarkCase{false, {gdFocused, gdSelected}, TFocusMark::FocusRect},
                      MarkCase{false, {gdSelected}, TFocusMark::YellowFrame},
                      MarkCase{false, {}, TFocusMark::None}));

}  // namespace
