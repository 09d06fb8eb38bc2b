#pragma once
// The framework's graphics unit: colours, fonts, pens, brushes, the canvas, graphics, bitmaps
// and pictures.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/os/WinGdi.h"

using TRect = RECT;
using TPoint = POINT;
inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}
inline TPoint Point(int x, int y) { return TPoint{x, y}; }

// Colours ---------------------------------------------------------------------------------------

// 0x00BBGGRR, or 0x80000000 plus a system colour index.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index)); }
constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

// The RGB value of a colour: system colours through the current scheme.
COLORREF ColorToRGB(TColor color);
// "clRed", or "$00C08040" for colours without a name; and back (EConvertError when neither).
String ColorToString(TColor color);
TColor StringToColor(const String& text);
bool IdentToColor(const String& ident, TColor& color);
// Colour and charset names for form descriptions ("clNavy", "DEFAULT_CHARSET"); safe to call often.
void RegisterGraphicsIdents();

// Fonts, pens and brushes -----------------------------------------------------------------------

// Shared by fonts, pens and brushes: an OnChange event and a lazily made handle.
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;
  String ClassName() const override { return "TGraphicsObject"; }

 protected:
  virtual void Changed();
};

// What fonts, pens and brushes share: Assign takes every attribute of another object of the same
// class (TSelf::CopyAttributes) as one change; the handle is made from the attributes when first
// asked for and freed at every change, so that the next Handle() makes it anew.
template <class TSelf, class THandle>
class THandleGraphicsObject : public TGraphicsObject {
 public:
  ~THandleGraphicsObject() override { FreeHandle(); }
  void Assign(TPersistent* Source) override {
    auto* other = dynamic_cast<TSelf*>(Source);
    if (!other) {
      TGraphicsObject::Assign(Source);
      return;
    }
    if (other == this) return;
    // Attributes that make the same handle keep it (making one can cost a font look-up); the
    // change is told all the same.
    const bool sameHandle = FHandle && static_cast<TSelf*>(this)->MakesSameHandle(*other);
    static_cast<TSelf*>(this)->CopyAttributes(*other);
    if (sameHandle)
      TGraphicsObject::Changed();
    else
      Changed();
  }

 protected:
  void Changed() override {
    FreeHandle();
    TGraphicsObject::Changed();
  }
  void FreeHandle() {
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;  // never hand out a deleted handle
  }

  THandle FHandle = nullptr;  // made by the derived class's Handle(); nullptr until then
};

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
using enum TFontStyle;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;

class TFont : public THandleGraphicsObject<TFont, HFONT> {
 public:
  TFont();
  String ClassName() const override { return "TFont"; }
  static void DeclareProperties(TPublished<TFont, TGraphicsObject>& P);

  const String& Name() const { return FName; }
  void SetName(const String& value);
  // Negative: character height in pixels; positive: cell height. Cut to +-os::kMaxFontHeight.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer value);
  // Points, at PixelsPerInch; cut to +-MaxSize, the size of the largest height.
  static constexpr Integer MaxSize = os::kMaxFontHeight * 72 / 96;
  Integer Size() const;
  void SetSize(Integer value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  Integer PixelsPerInch() const { return 96; }

  HFONT Handle();

 private:
  friend class THandleGraphicsObject<TFont, HFONT>;
  void CopyAttributes(const TFont& other);
  bool MakesSameHandle(const TFont& other) const {
    return FName == other.FName && FHeight == other.FHeight && FStyle == other.FStyle && FCharset == other.FCharset &&
           FPitch == other.FPitch;
  }

  String FName = "MS Sans Serif";
  Integer FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor,
                pmNotXor };

class TPen : public THandleGraphicsObject<TPen, HPEN> {
 public:
  TPen() = default;
  String ClassName() const override { return "TPen"; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);

  HPEN Handle();

 private:
  friend class THandleGraphicsObject<TPen, HPEN>;
  void CopyAttributes(const TPen& other);
  bool MakesSameHandle(const TPen&) const { return false; }

  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };

class TBrush : public THandleGraphicsObject<TBrush, HBRUSH> {
 public:
  TBrush() = default;
  String ClassName() const override { return "TBrush"; }

  TColor Color() const { return FColor; }
  // Giving a clear brush a colour makes it solid.
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);

  HBRUSH Handle();

 private:
  friend class THandleGraphicsObject<TBrush, HBRUSH>;
  void CopyAttributes(const TBrush& other);
  bool MakesSameHandle(const TBrush&) const { return false; }

  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Canvas ----------------------------------------------------------------------------------------

class TGraphic;

using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmWhiteness = WHITENESS;

// Drawing on a device context with the framework's rules: a clear brush fills nothing, the
// clipped text output fills its rectangle unless the brush is clear, and reading Handle makes
// the DC carry the canvas's font, brush and pen.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  String ClassName() const override { return "TCanvas"; }

  // Selects the font, brush and pen into the DC and sets the text background to the brush
  // colour: opaque for a solid brush, transparent otherwise.
  HDC Handle();
  // Takes a DC to draw on (not owned); null lets go of the current one.
  void SetHandle(HDC value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Hands the DC the stock objects back; the canvas's own are selected again when next used.
  void Refresh();

  // Re-entrant: the thread that holds the lock may take it again.
  void Lock();
  void Unlock();
  bool TryLock();
  Integer LockCount() const { return FLockCount; }

  TFont* Font() { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  TPen* Pen() { return FPen.get(); }
  void SetPen(TPen* value) { FPen->Assign(value); }
  TBrush* Brush() { return FBrush.get(); }
  void SetBrush(TBrush* value) { FBrush->Assign(value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode value) { FCopyMode = value; }
  TPoint PenPos();
  void SetPenPos(TPoint value) { MoveTo(value.x, value.y); }

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void DrawFocusRect(const TRect& rect);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const String& text);
  // Text at (x, y) with the DC's text alignment, clipped to `rect`, which is first filled with
  // the brush unless the brush is clear.
  void TextRect(const TRect& rect, int x, int y, const String& text);
  Integer TextWidth(const String& text);
  Integer TextHeight(const String& text);
  SIZE TextExtent(const String& text);
  // An absent or empty graphic draws nothing.
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);
  TRect ClipRect();

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // A canvas that makes its own DC (a bitmap's) overrides these.
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();
  // Deselects the canvas's objects and forgets the DC.
  void DeselectHandles();

 private:
  enum StateBit : unsigned { kHandle = 1, kFont = 2, kPen = 4, kBrush = 8 };
  void RequiredState(unsigned state);
  void FontChanged(TObject*) { FState &= ~kFont; }
  void PenChanged(TObject*) { FState &= ~kPen; }
  void BrushChanged(TObject*) { FState &= ~kBrush; }

  HDC FHandle = nullptr;
  unsigned FState = 0;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TCopyMode FCopyMode = cmSrcCopy;
  std::recursive_mutex FLock;
  Integer FLockCount = 0;
};

// Graphics --------------------------------------------------------------------------------------

class TGraphic : public TPersistent {
 public:
  String ClassName() const override { return "TGraphic"; }

  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetWidth(Integer value) = 0;
  virtual void SetHeight(Integer value) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;

  // "Cannot open file %s" / "Cannot create file %s" for files that cannot be used.
  virtual void LoadFromFile(const String& fileName);
  virtual void SaveToFile(const String& fileName);
  virtual void LoadFromStream(TStream* stream) = 0;
  virtual void SaveToStream(TStream* stream) = 0;
  // A new, empty graphic of the same class.
  virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;

  bool Modified() const { return FModified; }
  void SetModified(bool value);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  bool FModified = false;
};

// What the graphic saves to a stream (a bitmap file, a JPEG's compressed data), as bytes in a string.
String GraphicFileBytes(TGraphic* graphic);

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap;

// A bitmap's canvas draws into the bitmap's own pixels through a memory DC.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override;
  String ClassName() const override { return "TBitmapCanvas"; }
  void FreeContext();

 protected:
  void CreateHandle() override;
  void Changed() override;

 private:
  TBitmap* FBitmap;
  HDC FMemoryDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
};

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  String ClassName() const override { return "TBitmap"; }
  void Assign(TPersistent* Source) override;
  // A form description stores a bitmap as its file data ("Data = {...}").
  static void DeclareProperties(TPublished<TBitmap, TGraphic>& P);
  void ReadData(TStream* stream);
  void WriteData(TStream* stream) const;
  bool HasData() const { return !Empty(); }

  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  void SetWidth(Integer value) override { SetSize(value, FHeight); }
  void SetHeight(Integer value) override { SetSize(FWidth, value); }
  // Keeps the part of the image that still fits; new pixels are white.
  void SetSize(Integer width, Integer height);
  void Draw(TCanvas* canvas, const TRect& rect) override;

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // Going to 1, 4 or 8 bits maps every pixel to the nearest colour of the palette.
  void SetPixelFormat(TPixelFormat value);
  // The colour table of a 1, 4 or 8-bit bitmap (COLORREF entries).
  const std::vector<COLORREF>& Palette() const { return FPalette; }
  void SetPalette(std::vector<COLORREF> palette);

  TCanvas* Canvas();
  // The bitmap handle, made when first needed; the bitmap owns it.
  HBITMAP Handle();
  // Takes over `value` (freed with the bitmap); its size becomes the bitmap's.
  void SetHandle(HBITMAP value);
  // Gives the handle away: the caller frees it; the bitmap becomes empty.
  HBITMAP ReleaseHandle();

  // Reads a bitmap file (EInvalidGraphic "Bitmap image is not valid..." for bad data).
  void LoadFromStream(TStream* stream) override;
  // Writes a bitmap file in the bitmap's own pixel format.
  void SaveToStream(TStream* stream) override;
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TBitmap>(); }

  // Pixel rows, top first, 0x00RRGGBB in the low bits (the high byte is set).
  uint32_t* ScanLine(Integer row);

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  friend class TBitmapCanvas;
  os::Surface* Surface();
  void EnsureHandle();

  Integer FWidth = 0;
  Integer FHeight = 0;
  TPixelFormat FPixelFormat = pf24bit;
  std::vector<COLORREF> FPalette;
  HBITMAP FHandle = nullptr;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

// A picture holds one graphic of any registered kind.
class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;
  String ClassName() const override { return "TPicture"; }
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps a copy of `value` (of the same class); null empties the picture.
  void SetGraphic(TGraphic* value);
  // The bitmap, replacing a graphic of another kind with an empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* value) { SetGraphic(value); }
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // The graphic's class follows the extension: .bmp, .jpg, .jpeg and those registered; others
  // raise EInvalidGraphic
  // "Unknown picture file extension (.xyz)". A failed load keeps the previous picture.
  void LoadFromFile(const String& fileName);
  // In the graphic's own format whatever the extension; an empty picture writes no file.
  void SaveToFile(const String& fileName);

  TNotifyEvent OnChange;

  using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
  // Adds a kind of picture that LoadFromFile makes for files with `extension` ("png", no dot).
  static void RegisterFileFormat(const String& extension, const String& description, TGraphicFactory factory);

 protected:
  void AssignTo(TPersistent* Dest) override;
  virtual void Changed();

 private:
  void Adopt(std::unique_ptr<TGraphic> graphic);
  std::unique_ptr<TGraphic> FGraphic;
};
