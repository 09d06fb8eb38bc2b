// The grid's painting: data cells, titles, fixed cells and the background.
#include "grid/Velmora.h"
#include "grid/VelmoraCells.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/ScopeGuard.h"
#include "platform/graphics/Jpeg.h"

namespace {

// The kind of picture a BLOB field holds, told by its first bytes: a bitmap file starts "BM",
// a JPEG file with its start-of-image marker.
enum class TPictureKind { None, Bitmap, Jpeg };

// The size checks come before the byte reads, so empty or very short data gives None instead of
// reading past the end.
TPictureKind PictureKindOf(const std::vector<uint8_t>& data) {
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return TPictureKind::Bitmap;
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return TPictureKind::Jpeg;
  return TPictureKind::None;
}

}  // namespace

// The default floating-point rounding mode rounds halves to the even neighbour.
Integer RoundHalfToEven(double value) { return static_cast<Integer>(std::nearbyint(value)); }

// Scales the picture by the smaller of the two ratios, so it fits the cell whole and keeps its
// proportions; a small picture is enlarged too. A 200 by 200 picture in a cell 100 wide and 50
// high has xr 0.5 and yr 0.25, becomes 50 by 50, and starts 25 pixels from the cell's left edge.
TRect PictureFitRect(const TRect& Cell, Integer PictureWidth, Integer PictureHeight) {
  const Integer w = Cell.right - Cell.left;
  const Integer h = Cell.bottom - Cell.top;
  // A zero dimension gives ratio 0 instead of a division by zero, and the target then comes out
  // with no width or no height.
  const double xr = PictureWidth != 0 ? static_cast<double>(w) / PictureWidth : 0.0;
  const double yr = PictureHeight != 0 ? static_cast<double>(h) / PictureHeight : 0.0;
  Integer nw, nh;
  if (yr < xr) {
    nw = RoundHalfToEven(PictureWidth * yr);
    nh = h;
  } else {
    nw = w;
    nh = RoundHalfToEven(PictureHeight * xr);
  }
  TRect target = Rect(0, 0, nw, nh);
  OffsetRect(&target, Cell.left + (w - nw) / 2, Cell.top + (h - nh) / 2);
  return target;
}

// With AlwaysShowSelection the selection alone decides and focus is ignored. Otherwise focus wins
// over selection, and the yellow frame is left for a cell that is selected but not focused.
TFocusMark FocusMarkFor(bool AlwaysShowSelection, TGridDrawState State) {
  const bool selected = State.Contains(gdSelected);
  if (AlwaysShowSelection) return selected ? TFocusMark::FocusRect : TFocusMark::None;
  if (State.Contains(gdFocused)) return TFocusMark::FocusRect;
  return selected ? TFocusMark::YellowFrame : TFocusMark::None;
}

// Painting --------------------------------------------------------------------------------------

void TVelmora::Paint() {
  // The bitmap must be ready before the cells are painted, since DrawColumnCell copies its part of
  // the background from it.
  UpdateBackgroundBitmap();
  TDBGrid::Paint();
}

// The inherited painting comes first; the edges, the corner triangle and the wrapped title are
// then laid over it, so their order after that call matters.
void TVelmora::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  // Data cells of locked columns come as fixed cells; they paint as data cells.
  if (AState.Contains(gdFixed) && Ctl3D() && ARow >= TitleOffset() && ACol >= IndicatorOffset()) {
    // Without gdFixed in the state, the cell can take the row colours, background and highlight
    // that DrawColumnCell withholds from fixed cells.
    TDBGrid::DrawCell(ACol, ARow, ARect, AState - gdFixed);
  } else {
    TDBGrid::DrawCell(ACol, ARow, ARect, AState);
  }

  TCanvas* canvas = Canvas();
  const Integer l = ARect.left, t = ARect.top, r = ARect.right, b = ARect.bottom;
  const bool titles = Options().Contains(dgTitles);
  const bool indicator = Options().Contains(dgIndicator);
  // Draws two nested corners along the bottom and right sides: the inner one in the fixed colour,
  // the outer one in shadow. The outer one runs at b and r, just past the cell, where the grid
  // lines lie.
  auto fixedCellEdge = [&] {
    canvas->Pen()->SetColor(FixedColor());
    canvas->Polyline({Point(l + 1, b - 1), Point(r - 1, b - 1), Point(r - 1, t)});
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Polyline({Point(l - 1, b), Point(r, b), Point(r, t - 1)});
  };
  // Follows the same outer path as the shadow above, but in the fixed colour, so the grid line
  // blends with the fixed cells.
  auto gridLineOverpaint = [&] {
    canvas->Pen()->SetColor(FixedColor());
    canvas->Polyline({Point(l, b), Point(r, b), Point(r, t - 1)});
  };

  // The raised look needs both column and row lines; with either missing, the flat drawing below
  // is used even when FCells3D is set.
  if (FCells3D && Options().Contains(dgColLines) && Options().Contains(dgRowLines)) {
    // Only the two plain window colours are exchanged here, so another colour set on the grid
    // survives the switch to the raised look.
    if (Color() == clWhite || Color() == clWindow) SetColor(FixedColor());
    DrawCornerTriangle(ACol, ARow, ARect);
    DrawMultiLineTitle(ACol, ARow, ARect);
    canvas->Pen()->SetColor(clHighlightText);
    canvas->Polyline({Point(l, b - 1), Point(l, t), Point(r, t)});
    return;
  }
  // The reverse exchange for the flat look: a grid drawn this way turns clBtnFace or clSilver back
  // into clWindow at the next cell it paints.
  if (Color() == clBtnFace || Color() == clSilver) SetColor(clWindow);
  DrawCornerTriangle(ACol, ARow, ARect);
  if (ARow == 0) {
    if (titles) {
      DrawMultiLineTitle(ACol, ARow, ARect);
      fixedCellEdge();
    } else {
      gridLineOverpaint();
    }
    // Without titles row 0 is a data row, and its indicator cell would otherwise get only the
    // overpainted grid line.
    if (indicator && ACol == 0) fixedCellEdge();
  } else if (ACol == 0 && indicator) {
    fixedCellEdge();
  } else {
    gridLineOverpaint();
  }
}

void TVelmora::DrawCornerTriangle(Integer ACol, Integer ARow, const TRect& ARect) {
  if (!FTitleCheck || ACol != 0 || ARow != 0 || !Options().Contains(dgIndicator) || !Options().Contains(dgTitles))
    return;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBlack);
  // Centres a figure 7 pixels wide. In a cell 11 wide and 17 high, dx is 2 and dy is 5: the upper
  // side runs from left + 2 to left + 9, and the tip is at left + 5, 5 pixels above the bottom.
  const Integer dx = (ARect.right - ARect.left - 7) / 2;
  const Integer dy = (ARect.bottom - ARect.top - 7) / 2;
  canvas->Polygon({Point(ARect.left + dx, ARect.top + dy), Point(ARect.left + dx + 7, ARect.top + dy),
                   Point(ARect.left + dx + 3, ARect.bottom - dy)});
}

void TVelmora::DrawMultiLineTitle(Integer ACol, Integer ARow, const TRect& ARect) {
  // Grid columns count the indicator, Columns() does not: with an indicator, grid column 0 gives
  // index -1 and is turned away by the range check.
  const Integer index = ACol - IndicatorOffset();
  if (ARow != 0 || !Options().Contains(dgTitles) || !FMultiLineTitles || index < 0 || index >= Columns()->Count())
    return;
  TColumnTitle* title = Columns()->Items(index)->Title();
  const String caption = title->Caption();
  if (caption.empty()) return;
  TCanvas* canvas = Canvas();
  canvas->SetFont(title->Font());
  canvas->Brush()->SetColor(title->Color());
  // The 2 pixel inset spares the left and top edges, while the fill removes the caption the
  // inherited painting has already drawn there.
  TRect textRect = Rect(ARect.left + 2, ARect.top + 2, ARect.right, ARect.bottom);
  canvas->FillRect(textRect);
  // DT_NOPREFIX prints an ampersand as itself. Left alignment needs no flag, because DT_LEFT is
  // zero.
  UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK;
  if (title->Alignment() == taRightJustify) flags |= DT_RIGHT;
  else if (title->Alignment() == taCenter) flags |= DT_CENTER;
  DrawTextA(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &textRect, flags);
}

// Builds the cell in layers, each covering the one before: plain fill, row colour or background
// picture, highlight, content, focus mark, and last the inherited call. Moving a fill further down
// would wipe out what is already drawn.
void TVelmora::DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) {
  BeginUpdate();
  // Runs on every way out, so an exception from the content painting or from an event handler
  // can't leave the grid in its update state.
  TScopeExit updateLock([this] { EndUpdate(); });
  TCanvas* canvas = Canvas();
  canvas->Lock();
  TScopeExit canvasLock([canvas] { canvas->Unlock(); });

  const bool selected = State.Contains(gdSelected);
  const bool focused = State.Contains(gdFocused);
  const bool fixed = State.Contains(gdFixed);
  canvas->FillRect(Rect);

  if (!selected && !fixed) {
    if (FUseRowColors) {
      canvas->Brush()->SetStyle(bsSolid);
      // The row number comes from the pixel position, with 1 added for the grid line: at height
      // 17, tops 18 and 36 give 1 and 2. The stripes therefore belong to places on the screen, and
      // a record can change colour when the grid scrolls.
      const Integer n = Rect.top / (Rect.bottom - Rect.top + 1);
      canvas->Brush()->SetColor(n % 2 == 0 ? FRowColor1 : FRowColor2);
      canvas->FillRect(Rect);
    } else if (FUseBackgroundPicture && BackgroundBitmap) {
      // Source and target use the same coordinates, so neighbouring cells show adjoining parts of
      // one continuous picture.
      BitBlt(canvas->Handle(), Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top,
             BackgroundBitmap->Canvas()->Handle(), Rect.left, Rect.top, SRCCOPY);
      // A clear brush lets text drawn later stand on the picture without a filled box behind it.
      canvas->Brush()->SetStyle(bsClear);
    }
  }

  if ((focused || selected) && !fixed) {
    canvas->Brush()->SetColor(FHighlightColor);
    canvas->Font()->SetColor(FHighlightFontColor);
    canvas->FillRect(Rect);
  }

  TField* field = Column ? Column->Field() : nullptr;
  // Called before the content is painted, so the handler can still change the font and brush used
  // for it. Selected cells are left out and keep their highlight colours.
  if (!selected && !fixed && field) DoApplyCellAttribute(field, canvas, State);

  CellKindOf(field).Paint(*this, Rect, field, State);

  DrawFocusMark(Rect, State);

  canvasLock.Release();
  TDBGrid::DrawColumnCell(Rect, DataCol, Column, State);
}

void TVelmora::DoApplyCellAttribute(TField* Field, TCanvas* Canvas, TGridDrawState State) {
  if (FOnApplyCellAttribute) FOnApplyCellAttribute(this, Field, Canvas, State);
}

void TVelmora::ApplyCellAttribute(TField* Field, TCanvas* Canvas, TGridDrawState State) {
  DoApplyCellAttribute(Field, Canvas, State);
}

void TVelmora::AlignedTextOut(const TRect& Rect, const String& Text, TAlignment Alignment) {
  WriteText(Canvas(), Rect, Text, Alignment);
}

void TVelmora::CenteredTextOut(const TRect& Rect, const String& Text) {
  AlignedTextOut(Rect, Text, taCenter);
}

void TVelmora::DrawTextCell(const TRect& Rect, TField* Field) {
  // A column whose field is missing shows nothing over its background.
  if (!Field) return;
  AlignedTextOut(Rect, Field->DisplayText(), Field->Alignment());
}

// Shows the picture if it can and falls back to the field's display text when images are off or
// the data can't be read or decoded.
void TVelmora::DrawPictureCell(const TRect& Rect, TBlobField* Field, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  if (!FDisplayImages) {
    CenteredTextOut(Rect, Field->DisplayText());
    return;
  }
  const bool selected = State.Contains(gdSelected);
  if (State.Contains(gdFocused) || selected) {
    // Replaces the ordinary highlight that DrawColumnCell has already filled in, so a picture cell
    // has a highlight colour of its own.
    canvas->Brush()->SetColor(FImageHighlightColor);
    canvas->Font()->SetColor(Font()->Color());
    canvas->FillRect(Rect);
  }
  // A damaged picture must not stop the painting of the other cells, so standard exceptions from
  // reading, decoding or drawing end in this cell.
  try {
    // Every paint reads the field again: the picture may have changed since the last one.
    std::vector<uint8_t> data;
    if (!Field->IsNull() && Field->BlobSize() != 0) {
      TBlobStream stream(Field, bmRead);
      data = stream.ReadAll();
    }
    // Past the graphic header older engines wrote, as the field's own picture reading reads it.
    if (const auto [start, length] = GraphicDataRange(data.data(), data.size()); start != 0)
      data = std::vector<uint8_t>(data.begin() + start, data.begin() + start + length);
    if (data.empty()) return;  // an empty picture draws nothing
    switch (PictureKindOf(data)) {
      case TPictureKind::Bitmap: {
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
        // Writing leaves the position at the end of the stream, and loading reads from the current
        // position.
        stream.SetPosition(0);
        TBitmap bitmap;
        bitmap.LoadFromStream(&stream);
        canvas->StretchDraw(PictureFitRect(Rect, bitmap.Width(), bitmap.Height()), &bitmap);
        break;
      }
      case TPictureKind::Jpeg: {
        // A picture much larger than its place in the cell is decoded at a reduced scale,
        // chosen from the size in the header the decode reads.
        TJPEGImage jpeg;
        // The bytes are handed over here and nothing below reads the vector again. The callback
        // works out the size the picture will take in the cell before a scale is chosen.
        jpeg.LoadFromData(std::move(data), [&Rect](Integer width, Integer height) {
          const TRect target = PictureFitRect(Rect, width, height);
          return TJPEGImage::ScaleFor(width, height, target.right - target.left, target.bottom - target.top);
        });
        canvas->StretchDraw(PictureFitRect(Rect, jpeg.Width(), jpeg.Height()), &jpeg);
        break;
      }
      case TPictureKind::None:
        // Caught just below, so unknown data appears as the field's display text.
        throw EInvalidGraphic("The field holds neither a bitmap nor a JPEG picture");
    }
  } catch (const std::exception&) {
    // Puts the ordinary highlight back before the text is written. A cell that is focused but not
    // selected keeps the image highlight.
    if (selected && !State.Contains(gdFixed)) {
      canvas->Brush()->SetColor(FHighlightColor);
      canvas->Font()->SetColor(FHighlightFontColor);
      canvas->FillRect(Rect);
    }
    CenteredTextOut(Rect, Field->DisplayText());
  }
}

void TVelmora::DrawMemoCell(const TRect& Rect, TMemoField* Field, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  if (!FDisplayMemo) {
    CenteredTextOut(Rect, Field->DisplayText());
    return;
  }
  canvas->FillRect(Rect);
  TRect textRect = Rect;
  textRect.left = Rect.left + 2;
  textRect.top = Rect.top + 2;
  const String text = Field->AsString();
  // With the ellipsis the memo is cut to one line; without it the text wraps at words and is
  // clipped at the cell's bottom.
  const UINT flags = FShowMemoEllipsis ? (DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS) : (DT_WORDBREAK | DT_NOPREFIX);
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, flags);
  if (State.Contains(gdFocused)) PrepareMemoEditor(Rect);
}

void TVelmora::DrawBooleanCell(const TRect& Rect, TBooleanField* Field) {
  TCanvas* canvas = Canvas();
  if (!FDisplayBoolean) {
    AlignedTextOut(Rect, Field->DisplayText(), Field->Alignment());
    return;
  }
  canvas->FillRect(Rect);
  // In this look the system's own border is clipped away and replaced by a thin grey frame, which
  // is why the canvas clipping is saved, narrowed and restored.
  const bool normalLook = FFlatCheckBox && FFlatCheckBoxType == Normal;
  HRGN savedClip = nullptr;
  bool hadClip = false;
  if (normalLook) {
    savedClip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only if the canvas has a clip region. Without one, the restore below
    // passes null, which removes clipping altogether.
    hadClip = GetClipRgn(canvas->Handle(), savedClip) == 1;
  }
  // The saved region goes on every path out, so a failing call leaks nothing.
  TScopeExit freeSaved([&savedClip] {
    if (savedClip) DeleteObject(savedClip);
  });
  TRect glyph;
  glyph.left = Rect.left + (Rect.right - Rect.left - CheckBoxWidth) / 2;
  glyph.right = glyph.left + CheckBoxWidth;
  glyph.top = Rect.top + (Rect.bottom - Rect.top - CheckBoxHeight) / 2;
  glyph.bottom = glyph.top + CheckBoxHeight;
  if (normalLook) {
    HRGN glyphRegion = CreateRectRgnIndirect(&glyph);
    ExtSelectClipRgn(canvas->Handle(), glyphRegion, RGN_AND);
    // The device context keeps a copy of the region, so the handle can be deleted at once.
    DeleteObject(glyphRegion);
    // Grown by one pixel on each side, the control's outer border falls outside the clip region
    // and isn't drawn.
    InflateRect(&glyph, 1, 1);
  }
  UINT state = DFCS_BUTTONCHECK;
  if (Field->AsBoolean()) state |= DFCS_CHECKED;
  if (FFlatCheckBox) state |= DFCS_FLAT;
  DrawFrameControl(canvas->Handle(), &glyph, DFC_BUTTON, state);
  if (normalLook) {
    SelectClipRgn(canvas->Handle(), hadClip ? savedClip : nullptr);
    DeleteObject(savedClip);
    // Cleared so that freeSaved doesn't delete the same region a second time.
    savedClip = nullptr;
    InflateRect(&glyph, -1, -1);
    canvas->Brush()->SetColor(clGray);
    canvas->FrameRect(glyph);
  }
}

void TVelmora::DrawFocusMark(const TRect& Rect, TGridDrawState State) {
  if (FCells3D || !FDrawFocusRect || Options().Contains(dgRowSelect)) return;
  switch (FocusMarkFor(Options().Contains(dgAlwaysShowSelection), State)) {
    case TFocusMark::FocusRect:
      Canvas()->DrawFocusRect(Rect);
      break;
    case TFocusMark::YellowFrame:
      Canvas()->Brush()->SetColor(clYellow);
      Canvas()->FrameRect(Rect);
      break;
    case TFocusMark::None:
      break;
  }
}
