#pragma once
// The text-editing core behind TEdit and TMemo: TTextBuffer holds the lines, the caret and the
// selection and performs the edits; TTextLayout places the lines on screen (word wrap, hit
// testing, caret positions) from cached glyph widths, so long texts stay quick.
//
// Positions are byte offsets into Text(), where lines are joined by CR LF (two positions). A
// position never falls inside a CR LF pair or inside a UTF-8 sequence.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/graphics/Graphics.h"

class TTextBuffer {
 public:
  TTextBuffer();

  // Lines joined by CR LF; setting splits at CR LF, LF or CR and puts the caret at the start.
  String Text() const;
  void SetText(const String& value);
  Integer Length() const;
  Integer LineCount() const { return static_cast<Integer>(FLines.size()); }
  const String& Line(Integer index) const { return FLines.at(static_cast<size_t>(index)); }
  // Line editing for TStrings views of the buffer. A single-line buffer joins what it gets.
  void SetLine(Integer index, const String& value);
  void InsertLine(Integer index, const String& value);
  void DeleteLine(Integer index);
  // A single-line buffer (TEdit) keeps one line: of typed or pasted text only the first line.
  void SetSingleLine(bool value) { FSingleLine = value; }
  bool SingleLine() const { return FSingleLine; }

  struct TTextPos {
    Integer Line = 0;
    Integer Column = 0;  // a byte index into the line
  };
  Integer LineStart(Integer line) const;
  TTextPos PosOf(Integer offset) const;
  Integer OffsetOf(TTextPos pos) const;

  // The caret is the moving end of the selection, the anchor its fixed end.
  Integer CaretOffset() const { return FCaret; }
  Integer AnchorOffset() const { return FAnchor; }
  Integer SelStart() const { return std::min(FCaret, FAnchor); }
  Integer SelLength() const { return std::abs(FCaret - FAnchor); }
  // Clamps both ends to the text and snaps them to whole characters and line ends.
  void SetSelection(Integer anchor, Integer caret);
  void MoveCaret(Integer offset, bool extend) { SetSelection(extend ? FAnchor : offset, offset); }
  void SelectAll() { SetSelection(0, Length()); }
  String SelText() const;
  // Replaces the selection by `text` (line breaks of any kind allowed); the caret ends after it.
  void ReplaceSelection(const String& text);
  // Backspace and Delete: the selection, or the character before / after the caret.
  void DeleteBackward();
  void DeleteForward();

  // Neighbouring positions: by character (a line break counts as one), and by word.
  Integer NextChar(Integer offset) const;
  Integer PrevChar(Integer offset) const;
  Integer NextWord(Integer offset) const;
  Integer PrevWord(Integer offset) const;

  // Told after lines change: from `first`, `removed` old lines became `inserted` new ones.
  std::function<void(Integer first, Integer removed, Integer inserted)> OnLinesChanged;
  // The column of the first line told changed before which nothing of it changed.
  Integer ChangedColumn() const { return FChangedColumn; }
  // Told after the text or the selection changed.
  std::function<void()> OnTextChanged;
  std::function<void()> OnSelectionChanged;

 private:
  Integer Snap(Integer offset) const;
  void ReplaceRange(Integer start, Integer end, const String& text);
  void Renumber() const;

  std::vector<String> FLines;
  mutable std::vector<Integer> FStarts;  // offset of every line, rebuilt after edits
  mutable bool FStartsValid = false;
  Integer FCaret = 0;
  Integer FAnchor = 0;
  Integer FChangedColumn = 0;
  bool FSingleLine = false;
};

// One glyph of displayed text: the bytes [Start, End) of a line and what is shown for them.
// Tabs show as spaces to the next tab stop; control characters and invalid UTF-8 bytes show
// as the replacement character, so any text can be shown.
struct TGlyphRun {
  Integer Start = 0;
  Integer End = 0;
  std::string_view Shown;
};
// The glyph of `line` starting at byte `pos`.
TGlyphRun GlyphAt(const String& line, Integer pos);
// Character boundaries of UTF-8 text, for carets and deletions in byte offsets: the start of the
// character that byte `pos` falls in, and the boundaries after and before `pos`. A byte that
// is not part of a valid sequence counts as a character of its own.
Integer CharStartOffset(const String& text, Integer pos);
Integer NextCharOffset(const String& text, Integer pos);
Integer PrevCharOffset(const String& text, Integer pos);

// A length limit in characters (as string fields count their size), though typed characters
// arrive a byte at a time: a typed lead byte with no room left is refused and the continuation
// bytes that follow it are dropped; those that follow a lead byte taken go in with it.
class TTypedCharLimit {
 public:
  enum TVerdict { tvTake, tvRefuse, tvDrop };
  // For a piece about to go in with `room` characters left: tvTake (a piece longer than one byte
  // may still need cutting, see LimitedPiece), tvRefuse (beep) or tvDrop (silently).
  TVerdict Judge(const String& piece, Integer room);
  // The longest start of `piece` of at most `room` characters that ends between whole ones.
  static String LimitedPiece(const String& piece, Integer room);

 private:
  int FDropping = 0;  // continuation bytes still to come of a refused character
};

class TTextLayout {
 public:
  using TMeasure = std::function<int(std::string_view text)>;
  TTextLayout() { std::fill(std::begin(FAsciiWidths), std::end(FAsciiWidths), -1); }

  // Widths come from `measure`, one call per distinct glyph; the cache is kept until the next
  // SetMetrics (a font change).
  void SetMetrics(TMeasure measure, int lineHeight);
  int LineHeight() const { return FLineHeight; }
  // A width above zero wraps lines at word boundaries to fit it; zero or less does not wrap.
  void SetWrapWidth(int width);
  int WrapWidth() const { return FWrapWidth; }

  // Lays out all lines, or follows the buffer's change notice for the lines it names.
  void Rebuild(const TTextBuffer& buffer);
  void LinesChanged(const TTextBuffer& buffer, Integer first, Integer removed, Integer inserted);

  // A visual line: part of a buffer line.
  struct TRow {
    Integer Line = 0;
    Integer Start = 0;  // byte columns [Start, End) of the line
    Integer End = 0;
  };
  Integer RowCount() const;
  TRow Row(Integer index) const;
  // The visual row that shows `offset` (a position at a wrap point belongs to the next row).
  Integer RowOfOffset(const TTextBuffer& buffer, Integer offset) const;
  // Layout coordinates: the caret's top-left point, and the position nearest to a point.
  TPoint CaretPoint(const TTextBuffer& buffer, Integer offset) const;
  Integer OffsetAtPoint(const TTextBuffer& buffer, int x, int y) const;
  // The widest row's width and the height of all rows.
  int ContentWidth() const;
  int ContentHeight() const { return RowCount() * FLineHeight; }

  // Walks the glyphs of a row with their x positions (for painting): fn(run, x, width).
  void ForEachGlyph(const TTextBuffer& buffer, const TRow& row,
                    const std::function<void(const TGlyphRun&, int x, int width)>& fn) const;
  int GlyphWidth(const TGlyphRun& run, int x) const;

 private:
  struct TLineLayout {
    std::vector<Integer> Breaks;  // columns where rows after the first begin
    std::vector<int> RowWidths;   // of every row, when wrapped
    Integer Length = 0;
    int Width = 0;
  };
  // Lays out a line; with `previous`, the layout of the line before a change at
  // `changedColumn`, the rows well before the change are kept and only the rest is laid out.
  TLineLayout LayoutLine(const String& line, const TLineLayout* previous = nullptr, Integer changedColumn = 0) const;
  int Measure(std::string_view shown) const;
  void Reindex() const;

  TMeasure FMeasure;
  int FLineHeight = 13;
  int FWrapWidth = 0;
  int FTabWidth = 32;
  mutable std::unordered_map<std::string, int> FWidths;
  mutable int FAsciiWidths[128];
  std::vector<TLineLayout> FLines;
  mutable std::vector<Integer> FFirstRow;  // the first row of every line, and the total last
  mutable int FContentWidth = 0;
  mutable bool FIndexValid = false;
};
