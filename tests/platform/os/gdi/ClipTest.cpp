/*
 * Checks how regions combine, how a DC's clip limits drawing, and how the rectangle helpers treat
 * edges. The region tests compare type, bounding box and sample points; the clip tests set a clip,
 * fill more than it allows and count the pixels that changed. Right and bottom edges are exclusive
 * throughout, which the expected counts rely on.
 */
#include "tests/platform/os/gdi/GdiTestSupport.h"

using namespace gdi_test;

// Owns the regions its tests create: Rgn records each handle and TearDown deletes them, so a test
// must not delete one itself.
class RegionAlgebra : public ::testing::Test {
 protected:
  void TearDown() override {
    for (HRGN r : FRegions) DeleteObject(r);
  }
  HRGN Rgn(int l, int t, int r, int b) {
    FRegions.push_back(CreateRectRgn(l, t, r, b));
    return FRegions.back();
  }
  std::vector<HRGN> FRegions;
};

TEST_F(RegionAlgebra, CombineModesTable) {
  struct Case {
    int mode;
    int type;
    RECT box;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {7, 7}, {12, 12}},
  };
  // The operands are squares from 0 to 10 and from 5 to 15, overlapping from 5 to 10. RGN_DIFF
  // leaves an L shape, hence a complex region whose box is still the whole first square.
  for (const Case& c : cases) {
    HRGN dest = Rgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(dest, Rgn(0, 0, 10, 10), Rgn(5, 5, 15, 15), c.mode), c.type) << c.mode;
    RECT box;
    GetRgnBox(dest, &box);
    EXPECT_EQ(box, c.box) << c.mode;
    EXPECT_TRUE(PtInRegion(dest, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(dest, c.out.x, c.out.y)) << c.mode;
  }
}

TEST_F(RegionAlgebra, DisjointIntersectionIsEmpty) {
  HRGN dest = Rgn(0, 0, 0, 0);
  // The rectangles touch at x 5 but share no pixel, so AND is empty while OR forms one 10x5
  // rectangle.
  EXPECT_EQ(CombineRgn(dest, Rgn(0, 0, 5, 5), Rgn(5, 0, 10, 5), RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(dest, Rgn(0, 0, 5, 5), Rgn(5, 0, 10, 5), RGN_OR), SIMPLEREGION);  // merges
}

// The clip region of a DC, saved, narrowed and put back as cell painting does it.
class ClipRegion : public SurfaceTest {};

TEST_F(ClipRegion, GetClipRgnTellsWhetherThereIsOne) {
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(FDc, saved), 0);
  HRGN clip = CreateRectRgn(10, 10, 20, 20);
  SelectClipRgn(FDc, clip);
  // SelectClipRgn works on a copy, so the handle can go at once.
  DeleteObject(clip);
  EXPECT_EQ(GetClipRgn(FDc, saved), 1);
  RECT box;
  GetRgnBox(saved, &box);
  EXPECT_EQ(box, (RECT{10, 10, 20, 20}));
  DeleteObject(saved);
}

TEST_F(ClipRegion, SaveIntersectRestore) {
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  bool hadClip = GetClipRgn(FDc, saved) == 1;
  RECT glyph{20, 20, 33, 33};
  HRGN narrow = CreateRectRgnIndirect(&glyph);
  ExtSelectClipRgn(FDc, narrow, RGN_AND);
  DeleteObject(narrow);
  Fill(RECT{0, 0, 64, 48}, kRed);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 13 * 13);
  // Without an earlier clip, saved is still empty and selecting it would block all drawing; a null
  // region removes the clip instead.
  SelectClipRgn(FDc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  Fill(RECT{0, 0, 64, 48}, kBlue);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kBlue), 64 * 48);
}

TEST_F(ClipRegion, RestoringASavedClipBringsItBack) {
  IntersectClipRect(FDc, 0, 0, 32, 48);
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(FDc, saved), 1);
  IntersectClipRect(FDc, 0, 0, 10, 10);
  // Selecting replaces the current clip rather than narrowing it, so the area grows from 10x10
  // back to 32x48.
  SelectClipRgn(FDc, saved);
  DeleteObject(saved);
  Fill(RECT{0, 0, 64, 48}, kRed);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 32 * 48);
}

TEST_F(ClipRegion, ExcludeClipRectLeavesAHole) {
  ExcludeClipRect(FDc, 10, 10, 20, 20);
  Fill(RECT{0, 0, 64, 48}, kRed);
  EXPECT_EQ(At(15, 15), kWhite);
  EXPECT_EQ(At(9, 15), kRed);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kWhite), 100);
  RECT box;
  EXPECT_EQ(GetClipBox(FDc, &box), COMPLEXREGION);
  // The hole takes 10 * 10 pixels but lies inside, so the bounding box stays the full surface.
  EXPECT_EQ(box, (RECT{0, 0, 64, 48}));
}

TEST_F(ClipRegion, ClipAppliesToTextToo) {
  IntersectClipRect(FDc, 0, 0, 10, 48);
  SetBkMode(FDc, TRANSPARENT);
  TextOutA(FDc, 2, 2, "WWWWWWWW", -1);
  // Passing white twice counts every pixel that isn't white, whatever shade the text leaves.
  EXPECT_GT(CountOther(RECT{0, 0, 10, 48}, kWhite, kWhite), 0);
  EXPECT_EQ(CountOther(RECT{10, 0, 64, 48}, kWhite, kWhite), 0);
}

TEST_F(ClipRegion, ClipIsInDeviceCoordinatesOfAChildDC) {
  HDC child = os::CreateSurfaceDC(FSurface, POINT{30, 0}, RECT{30, 0, 64, 48});
  // The rectangle is relative to the child's origin, so it covers x 30 to 34 of the surface.
  IntersectClipRect(child, 0, 0, 5, 5);
  HBRUSH brush = CreateSolidBrush(kRed);
  RECT all{0, 0, 100, 100};
  FillRect(child, &all, brush);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 25);
  EXPECT_EQ(At(30, 0), kRed);
  DeleteObject(brush);
  DeleteDC(child);
}

TEST(RectHelpers, TheWindowsRectangleRules) {
  RECT r;
  SetRect(&r, 1, 2, 11, 12);
  OffsetRect(&r, 2, 3);
  EXPECT_EQ(r, (RECT{3, 5, 13, 15}));
  // Each side moves by the amount given, and a negative one shrinks: x 3..13 becomes 2..14, y
  // 5..15 becomes 7..13.
  InflateRect(&r, 1, -2);
  EXPECT_EQ(r, (RECT{2, 7, 14, 13}));
  EXPECT_TRUE(PtInRect(&r, POINT{2, 7}));
  EXPECT_FALSE(PtInRect(&r, POINT{14, 7}));
  EXPECT_FALSE(PtInRect(&r, POINT{2, 13}));
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, c{20, 20, 30, 30}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out, (RECT{5, 5, 10, 10}));
  EXPECT_FALSE(IntersectRect(&out, &a, &c));
  EXPECT_TRUE(IsRectEmpty(&out));
  // The union is the bounding box of both, including the gap between them.
  UnionRect(&out, &a, &c);
  EXPECT_EQ(out, (RECT{0, 0, 30, 30}));
}
