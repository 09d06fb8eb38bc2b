/*
 * Exercises fonts, brushes and pens on their own, without a canvas: their defaults, their setters,
 * copying with Assign, and the OnChange events that setters raise. A small counter hooked to
 * OnChange shows how many times a setter reported a change.
 */
#include "tests/platform/graphics/GraphicsTestSupport.h"

namespace {
struct ChangeCounter {
  int count = 0;
  TNotifyEvent Event() {
    // The handler captures this, so the counter must stay at its address for as long as the object
    // may fire.
    return [this](TObject*) { ++count; };
  }
};
}  // namespace

TEST(Fonts, DefaultIsEightPointSansSerifAtHeightMinusEleven) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_TRUE(font.Style().Empty());
}

TEST(Fonts, SizeAndHeightFollowNinetySixPixelsPerInch) {
  struct Case {
    int size, height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}};
  TFont font;
  for (const Case& c : cases) {
    // Height is minus size * 96 / 72, rounded to the nearest pixel: 8 points give 10.67, so -11,
    // and 10 points give 13.33, so -13.
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height) << c.size;
    EXPECT_EQ(font.Size(), c.size) << c.size;
  }
}

TEST(Fonts, ChangesFireOnChangeAndAssignCopiesEverything) {
  TFont font, other;
  ChangeCounter changes;
  font.OnChange = changes.Event();
  font.SetName("Tahoma");
  font.SetStyle({fsBold, fsItalic});
  font.SetColor(clRed);
  font.SetColor(clRed);  // unchanged: no event
  // One event each for the name, the style and the first colour.
  EXPECT_EQ(changes.count, 3);
  other.Assign(&font);
  EXPECT_EQ(other.Name(), "Tahoma");
  EXPECT_TRUE(other.Style().Contains(fsBold));
  EXPECT_TRUE(other.Style().Contains(fsItalic));
  EXPECT_EQ(other.Color(), clRed);
  TPen pen;
  // A pen is no source for a font, so Assign raises.
  EXPECT_THROW(font.Assign(&pen), EConvertError);
}

TEST(Brushes, GivingAClearBrushAColourMakesItSolid) {
  TBrush brush;
  brush.SetStyle(bsClear);
  brush.SetColor(clYellow);
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(brush.Color(), clYellow);
  // Even the colour it already had.
  brush.SetStyle(bsClear);
  ChangeCounter changes;
  // Hooked up after SetStyle, so the count covers SetColor alone: one event, although the style
  // changes with it.
  brush.OnChange = changes.Event();
  brush.SetColor(clYellow);
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(changes.count, 1);
}

TEST(Pens, PropertiesAndAssign) {
  TPen pen, copy;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  EXPECT_EQ(pen.Style(), psSolid);
  EXPECT_EQ(pen.Mode(), pmCopy);
  pen.SetColor(clGray);
  pen.SetWidth(3);
  pen.SetStyle(psDot);
  pen.SetMode(pmXor);
  copy.Assign(&pen);
  EXPECT_EQ(copy.Color(), clGray);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Style(), psDot);
  EXPECT_EQ(copy.Mode(), pmXor);
}
