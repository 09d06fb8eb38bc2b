/*
 * Keeps editable text as a list of lines and works out how those lines fall into rows of glyphs.
 * Offsets count bytes of the whole text, with two for each line break; columns count bytes within
 * one line. Edits pass through ReplaceRange or SetText, which raise OnLinesChanged with a first
 * line and the old and new line counts. LinesChanged takes the same three numbers and normally
 * lays out just the affected lines. GlyphAt sets the limits of a shown character for caret moves,
 * wrapping and hit testing alike, so they agree. Line starts and row numbers are caches, rebuilt
 * on demand.
 */
#include "platform/controls/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/os/TextBreaks.h"
#include "platform/os/TextLines.h"

namespace {

// These have static storage, so a TGlyphRun can hold a view of them without owning any text.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kTab = "\t";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of a valid UTF-8 sequence at `pos`, or 0.
int SequenceLength(const String& s, size_t pos) {
  // ASCII bytes also give 0 here, so ShownLength handles them before it calls this.
  const auto c = static_cast<unsigned char>(s[pos]);
  int n = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences begin at 0xC2. For
  // example, C3 A9 gives 2, while a lone A9 gives 0.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A sequence cut off by the end of the string is rejected before its later bytes are read.
  if (pos + static_cast<size_t>(n) > s.size()) return 0;
  for (int i = 1; i < n; ++i)
    if (!IsContinuation(static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]))) return 0;
  const auto c1 = static_cast<unsigned char>(s[pos + 1]);
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
      (c == 0xF4 && c1 > 0x8F))
    return 0;
  return n;
}

// Word moves treat a run of one class as a unit. Bytes from 0x80 up count as Word, so a multi-byte
// letter does not split a word in the middle.
enum class CharClass { Space, Word, Other };
CharClass ClassOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c == ' ' || c == '\t') return CharClass::Space;
  if (std::isalnum(u) || c == '_' || u >= 0x80) return CharClass::Word;
  return CharClass::Other;
}

}  // namespace

// Whether the bytes at `pos` are a character shown as itself: valid UTF-8, no control.
int ShownLength(const String& line, size_t pos) {
  const auto c = static_cast<unsigned char>(line[pos]);
  if (c < 0x20 || c == 0x7F) return 0;
  return c < 0x80 ? 1 : SequenceLength(line, pos);
}

// Needs `pos` below the line's size, since it reads that byte at once. End is greater than `pos`
// in each case, which is what lets the loops that step from glyph to glyph finish. A run of
// ordinary text views `line` itself, so it is valid only while that string lives unchanged.
TGlyphRun GlyphAt(const String& line, Integer pos) {
  const auto at = static_cast<size_t>(pos);
  const auto c = static_cast<unsigned char>(line[at]);
  // A tab is a control byte and would otherwise come out as the replacement; its own marker lets
  // GlyphWidth apply tab stops.
  if (c == '\t') return {pos, pos + 1, kTab};
  const int n = ShownLength(line, at);
  if (n == 0) return {pos, pos + 1, kReplacement};
  // A whole character: a letter with the marks on it, an emoji sequence; a byte that cannot be
  // shown as itself ends it.
  const size_t boundary = NextGraphemeBoundary(line, at);
  size_t end = at + static_cast<size_t>(n);
  while (end < boundary) {
    const int next = ShownLength(line, end);
    if (next == 0) break;
    end += static_cast<size_t>(next);
  }
  return {pos, static_cast<Integer>(end), std::string_view(line).substr(at, end - at)};
}

// Returns `pos` itself if a glyph starts there, otherwise the start of the glyph around it. If the
// grapheme starts at 4 and its glyph ends at 6, then 5 gives 4, while 6 steps once and gives 6.
Integer CharStartOffset(const String& text, Integer pos) {
  const auto size = static_cast<Integer>(text.size());
  pos = std::clamp<Integer>(pos, 0, size);
  if (pos == 0 || pos == size) return pos;
  Integer start = static_cast<Integer>(GraphemeStart(text, static_cast<size_t>(pos)));
  // Step back over what GlyphAt ends a character at (a byte not shown as itself), so the
  // start found here is where a glyph that holds `pos` starts.
  while (start < pos) {
    const Integer end = GlyphAt(text, start).End;
    if (end > pos) return start;
    start = end;
  }
  return pos;
}

// Decides on input that may come one byte at a time, so a refused character must also lose its
// later bytes. With no room, E2 82 AC runs as follows: E2 is refused and sets FDropping to 2, then
// 82 and AC are dropped as the count falls to 0.
TTypedCharLimit::TVerdict TTypedCharLimit::Judge(const String& piece, Integer room) {
  // The count is reset first and stored again only for a continuation byte, so any other input
  // ends the dropping.
  const int dropping = std::exchange(FDropping, 0);
  // A longer piece is taken while any room is left, even if it does not fit whole; LimitedPiece
  // does the cutting.
  if (piece.size() != 1) return room <= 0 && !piece.empty() ? tvRefuse : tvTake;
  const auto c = static_cast<unsigned char>(piece[0]);
  if (IsContinuation(c)) {
    if (dropping == 0) return tvTake;  // the rest of a character already taken
    FDropping = dropping - 1;
    return tvDrop;
  }
  if (room >= 1) return tvTake;
  FDropping = (c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1) - 1;
  return tvRefuse;
}

// Cuts to the room left, then moves the cut back to the start of a glyph. A letter whose accent
// mark falls beyond the limit is thus left out whole rather than kept without its mark.
String TTypedCharLimit::LimitedPiece(const String& piece, Integer room) {
  if (CharLength(piece) <= room) return piece;
  const auto end = static_cast<Integer>(CharPrefixBytes(piece, std::max<Integer>(room, 0)));
  return piece.substr(0, static_cast<size_t>(CharStartOffset(piece, end)));
}

// Snaps to a glyph start first, so an offset inside a glyph moves to that glyph's end. At the end
// of the text it stays put, because GlyphAt needs a byte to read.
Integer NextCharOffset(const String& text, Integer pos) {
  pos = CharStartOffset(text, pos);
  return pos >= static_cast<Integer>(text.size()) ? pos : GlyphAt(text, pos).End;
}

// One byte back lies inside the preceding glyph, and CharStartOffset then finds where that glyph
// starts.
Integer PrevCharOffset(const String& text, Integer pos) {
  pos = std::clamp<Integer>(pos, 0, static_cast<Integer>(text.size()));
  return pos == 0 ? 0 : CharStartOffset(text, pos - 1);
}

// TTextBuffer -----------------------------------------------------------------------------------

TTextBuffer::TTextBuffer() : FLines(1) {}

String TTextBuffer::Text() const {
  String text;
  text.reserve(static_cast<size_t>(Length()));
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (i) text += "\r\n";
    text += FLines[i];
  }
  return text;
}

// The old line count is taken before FLines is replaced, since OnLinesChanged reports both. In
// single-line mode only the first line of `value` is kept.
void TTextBuffer::SetText(const String& value) {
  const Integer removed = LineCount();
  FLines = SplitHardLines(value);
  if (FSingleLine) FLines.resize(1);
  FStartsValid = false;
  FCaret = FAnchor = 0;
  FChangedColumn = 0;
  if (OnLinesChanged) OnLinesChanged(0, removed, LineCount());
  if (OnTextChanged) OnTextChanged();
  if (OnSelectionChanged) OnSelectionChanged();
}

// Fills the cached offset of each line's start. Lines "ab" and "c" start at 0 and 4, the 2 added
// being the "\r\n" that Text() puts between them. Code that alters FLines must clear FStartsValid,
// or offsets will point into the old text.
void TTextBuffer::Renumber() const {
  if (FStartsValid) return;
  FStarts.resize(FLines.size());
  Integer offset = 0;
  for (size_t i = 0; i < FLines.size(); ++i) {
    FStarts[i] = offset;
    offset += static_cast<Integer>(FLines[i].size()) + 2;
  }
  FStartsValid = true;
}

Integer TTextBuffer::Length() const {
  Renumber();
  return FStarts.back() + static_cast<Integer>(FLines.back().size());
}

Integer TTextBuffer::LineStart(Integer line) const {
  Renumber();
  line = std::clamp(line, 0, LineCount() - 1);
  return FStarts[static_cast<size_t>(line)];
}

TTextBuffer::TTextPos TTextBuffer::PosOf(Integer offset) const {
  Renumber();
  offset = std::clamp(offset, 0, Length());
  const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), offset);
  const auto line = static_cast<Integer>(it - FStarts.begin()) - 1;
  const auto length = static_cast<Integer>(FLines[static_cast<size_t>(line)].size());
  return {line, std::min(offset - FStarts[static_cast<size_t>(line)], length)};
}

Integer TTextBuffer::OffsetOf(TTextPos pos) const {
  const Integer line = std::clamp(pos.Line, 0, LineCount() - 1);
  const auto length = static_cast<Integer>(FLines[static_cast<size_t>(line)].size());
  return LineStart(line) + std::clamp(pos.Column, 0, length);
}

Integer TTextBuffer::Snap(Integer offset) const {
  TTextPos pos = PosOf(offset);
  pos.Column = CharStartOffset(FLines[static_cast<size_t>(pos.Line)], pos.Column);
  return OffsetOf(pos);
}

// Both ends are snapped before the comparison, so a request that lands on the same glyph starts
// raises no event.
void TTextBuffer::SetSelection(Integer anchor, Integer caret) {
  anchor = Snap(anchor);
  caret = Snap(caret);
  if (anchor == FAnchor && caret == FCaret) return;
  FAnchor = anchor;
  FCaret = caret;
  if (OnSelectionChanged) OnSelectionChanged();
}

String TTextBuffer::SelText() const {
  const TTextPos a = PosOf(SelStart()), b = PosOf(SelStart() + SelLength());
  if (a.Line == b.Line)
    return FLines[static_cast<size_t>(a.Line)].substr(static_cast<size_t>(a.Column),
                                                      static_cast<size_t>(b.Column - a.Column));
  String text = FLines[static_cast<size_t>(a.Line)].substr(static_cast<size_t>(a.Column));
  for (Integer line = a.Line + 1; line < b.Line; ++line) text += "\r\n" + FLines[static_cast<size_t>(line)];
  text += "\r\n" + FLines[static_cast<size_t>(b.Line)].substr(0, static_cast<size_t>(b.Column));
  return text;
}

// All edits except SetText end up here. It needs `start` not to be after `end`, and does not snap
// either to a glyph start. The caret ends up after the inserted text with nothing selected.
void TTextBuffer::ReplaceRange(Integer start, Integer end, const String& text) {
  const TTextPos a = PosOf(start), b = PosOf(end);
  std::vector<String> pieces = SplitHardLines(text);
  if (FSingleLine) pieces.resize(1);
  const Integer removed = b.Line - a.Line + 1;
  const auto inserted = static_cast<Integer>(pieces.size());
  Integer caretColumn = 0;
  // Relies on SplitHardLines giving at least one piece, also for the empty text that deletions
  // pass.
  if (removed == 1 && inserted == 1) {
    // Within one line, as a key types: the line changes in place, however long it is.
    FLines[static_cast<size_t>(a.Line)].replace(static_cast<size_t>(a.Column), static_cast<size_t>(b.Column - a.Column),
                                                pieces.front());
    caretColumn = a.Column + static_cast<Integer>(pieces.front().size());
  } else {
    // What lies before and after the range is copied out before the lines are erased. Putting
    // "X\r\nYZ" at column 2 of "abcd" gives "abX" and "YZcd", with the caret at column 2 of the
    // second line.
    const String prefix = FLines[static_cast<size_t>(a.Line)].substr(0, static_cast<size_t>(a.Column));
    const String suffix = FLines[static_cast<size_t>(b.Line)].substr(static_cast<size_t>(b.Column));
    // Measured before the prefix and suffix are joined on. The prefix counts only when there is a
    // single piece, as only then does it share a line with the caret.
    caretColumn = static_cast<Integer>(pieces.back().size() + (pieces.size() == 1 ? prefix.size() : 0));
    pieces.front().insert(0, prefix);
    pieces.back() += suffix;
    auto first = FLines.begin() + a.Line;
    first = FLines.erase(first, first + removed);
    FLines.insert(first, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  }
  FStartsValid = false;
  // Must be set before OnLinesChanged is raised, because LinesChanged reads it to decide which
  // rows to keep. LineStart below likewise needs FStartsValid cleared first.
  FChangedColumn = a.Column;
  FCaret = FAnchor = LineStart(a.Line + inserted - 1) + caretColumn;
  if (OnLinesChanged) OnLinesChanged(a.Line, removed, inserted);
  if (OnTextChanged) OnTextChanged();
  if (OnSelectionChanged) OnSelectionChanged();
}

void TTextBuffer::ReplaceSelection(const String& text) {
  ReplaceRange(SelStart(), SelStart() + SelLength(), text);
}

// With no selection, deletes back to the previous glyph start. At column 0 PrevChar gives the end
// of the line above, so the two lines join; at the start of the text nothing happens and no event
// is raised.
void TTextBuffer::DeleteBackward() {
  if (SelLength() == 0) {
    const Integer before = PrevChar(FCaret);
    if (before == FCaret) return;
    ReplaceRange(before, FCaret, {});
  } else {
    ReplaceSelection({});
  }
}

// At the end of a line NextChar gives the start of the next one, so the line break is removed and
// the lines join.
void TTextBuffer::DeleteForward() {
  if (SelLength() == 0) {
    const Integer after = NextChar(FCaret);
    if (after == FCaret) return;
    ReplaceRange(FCaret, after, {});
  } else {
    ReplaceSelection({});
  }
}

void TTextBuffer::SetLine(Integer index, const String& value) {
  if (index < 0 || index >= LineCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  ReplaceRange(LineStart(index), LineStart(index) + static_cast<Integer>(Line(index).size()), value);
}

// An index equal to LineCount() appends: the break goes before the value there, and after it in
// the other cases.
void TTextBuffer::InsertLine(Integer index, const String& value) {
  if (index < 0 || index > LineCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (index == LineCount()) {
    const Integer end = Length();
    ReplaceRange(end, end, "\r\n" + value);
  } else {
    const Integer start = LineStart(index);
    ReplaceRange(start, start, value + "\r\n");
  }
}

// Removes a line together with one line break. The last line has none after it, so the range
// starts 2 earlier, at the end of the line above. A sole line is just emptied, since the buffer
// keeps at least one.
void TTextBuffer::DeleteLine(Integer index) {
  if (index < 0 || index >= LineCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (LineCount() == 1) {
    ReplaceRange(0, Length(), {});
  } else if (index + 1 < LineCount()) {
    ReplaceRange(LineStart(index), LineStart(index + 1), {});
  } else {
    ReplaceRange(LineStart(index) - 2, Length(), {});
  }
}

Integer TTextBuffer::NextChar(Integer offset) const {
  const TTextPos pos = PosOf(offset);
  const String& line = FLines[static_cast<size_t>(pos.Line)];
  if (pos.Column < static_cast<Integer>(line.size())) return LineStart(pos.Line) + GlyphAt(line, pos.Column).End;
  if (pos.Line + 1 < LineCount()) return LineStart(pos.Line + 1);
  return OffsetOf(pos);
}

Integer TTextBuffer::PrevChar(Integer offset) const {
  const TTextPos pos = PosOf(offset);
  if (pos.Column > 0) return Snap(LineStart(pos.Line) + pos.Column - 1);
  if (pos.Line > 0) return LineStart(pos.Line - 1) + static_cast<Integer>(Line(pos.Line - 1).size());
  return 0;
}

// Skips the run of one class under the offset, then the spaces after it. In "foo, bar", 0 moves to
// 3, since the comma is another class, and 3 moves to 5. At a line's end it goes to the next line.
Integer TTextBuffer::NextWord(Integer offset) const {
  TTextPos pos = PosOf(offset);
  const String& line = FLines[static_cast<size_t>(pos.Line)];
  const auto length = static_cast<Integer>(line.size());
  if (pos.Column >= length) return NextChar(OffsetOf(pos));
  const CharClass cls = ClassOf(line[static_cast<size_t>(pos.Column)]);
  if (cls != CharClass::Space)
    while (pos.Column < length && ClassOf(line[static_cast<size_t>(pos.Column)]) == cls) ++pos.Column;
  while (pos.Column < length && ClassOf(line[static_cast<size_t>(pos.Column)]) == CharClass::Space) ++pos.Column;
  return Snap(OffsetOf(pos));
}

// The mirror of NextWord: skips spaces first, then one run. In "foo, bar", 8 moves to 5 and 5
// moves to 3.
Integer TTextBuffer::PrevWord(Integer offset) const {
  TTextPos pos = PosOf(offset);
  const String& line = FLines[static_cast<size_t>(pos.Line)];
  if (pos.Column == 0) return PrevChar(OffsetOf(pos));
  while (pos.Column > 0 && ClassOf(line[static_cast<size_t>(pos.Column - 1)]) == CharClass::Space) --pos.Column;
  if (pos.Column > 0) {
    const CharClass cls = ClassOf(line[static_cast<size_t>(pos.Column - 1)]);
    while (pos.Column > 0 && ClassOf(line[static_cast<size_t>(pos.Column - 1)]) == cls) --pos.Column;
  }
  return Snap(OffsetOf(pos));
}

// TTextLayout -----------------------------------------------------------------------------------

void TTextLayout::SetMetrics(TMeasure measure, int lineHeight) {
  FMeasure = std::move(measure);
  FLineHeight = std::max(1, lineHeight);
  // Both width caches must be emptied before the space is measured, or the tab width would come
  // from the former font measure. Lines already laid out are not touched, so they need a Rebuild,
  // as they do after SetWrapWidth.
  FWidths.clear();
  std::fill(std::begin(FAsciiWidths), std::end(FAsciiWidths), -1);
  FTabWidth = std::max(1, 8 * Measure(" "));
}

void TTextLayout::SetWrapWidth(int width) { FWrapWidth = std::max(0, width); }

int TTextLayout::Measure(std::string_view shown) const {
  // Most text is ASCII: a table lookup keeps long lines quick to lay out.
  const bool ascii = shown.size() == 1 && static_cast<unsigned char>(shown[0]) < 0x80;
  if (ascii && FAsciiWidths[static_cast<unsigned char>(shown[0])] >= 0)
    return FAsciiWidths[static_cast<unsigned char>(shown[0])];
  const std::string key(shown);
  if (auto it = FWidths.find(key); it != FWidths.end()) return it->second;
  // With no measure function, each byte counts as 7 wide. A negative result becomes 0, which also
  // keeps it apart from the -1 that marks an unmeasured entry in FAsciiWidths.
  const int width = FMeasure ? std::max(0, FMeasure(shown)) : 7 * static_cast<int>(shown.size());
  FWidths.emplace(key, width);
  if (ascii) FAsciiWidths[static_cast<unsigned char>(shown[0])] = width;
  return width;
}

int TTextLayout::GlyphWidth(const TGlyphRun& run, int x) const {
  // A tab reaches to the next stop, so its width depends on `x`, counted from the row's start.
  // With stops every 56, a tab at 70 is 42 wide; one exactly on a stop takes the full 56.
  if (run.Shown == kTab) return FTabWidth - x % FTabWidth;
  return Measure(run.Shown);
}

TTextLayout::TLineLayout TTextLayout::LayoutLine(const String& line, const TLineLayout* previous,
                                                 Integer changedColumn) const {
  TLineLayout layout;
  layout.Length = static_cast<Integer>(line.size());
  Integer resumeAt = 0;
  if (previous && FWrapWidth > 0) {
    // A change can pull a word back onto the row before its own, so that row is laid out again
    // too; the rows before it stay as they were.
    const auto& breaks = previous->Breaks;
    // The count of breaks at or before the column is the index of the changed row. For row 5,
    // `kept` is 3: rows 0 to 2 are copied and layout resumes at the start of row 3.
    const auto row = static_cast<size_t>(std::upper_bound(breaks.begin(), breaks.end(), changedColumn) - breaks.begin());
    const size_t kept = row >= 2 ? row - 2 : 0;
    if (kept > 0 && previous->RowWidths.size() > kept) {
      layout.Breaks.assign(breaks.begin(), breaks.begin() + static_cast<std::ptrdiff_t>(kept));
      layout.RowWidths.assign(previous->RowWidths.begin(), previous->RowWidths.begin() + static_cast<std::ptrdiff_t>(kept));
      resumeAt = layout.Breaks.back();
    }
  }
  // Where a row may end: where Unicode line breaking allows (after spaces, between ideographs).
  std::vector<bool> mayBreak;
  if (FWrapWidth > 0 && resumeAt < layout.Length) {
    const std::string_view rest = std::string_view(line).substr(static_cast<size_t>(resumeAt));
    // Indexed from `resumeAt`, not from the line's start; the extra entry lets the loop look up
    // the position at the very end.
    mayBreak.assign(rest.size() + 1, false);
    for (size_t at : LineBreakOpportunities(rest)) mayBreak[at] = true;
  }
  Integer rowStart = resumeAt, lastBreak = -1, pos = resumeAt;
  int x = 0, xAtBreak = 0;
  while (pos < layout.Length) {
    const TGlyphRun run = GlyphAt(line, pos);
    const int width = GlyphWidth(run, x);
    const bool space = line[static_cast<size_t>(pos)] == ' ' || line[static_cast<size_t>(pos)] == '\t';
    // Spaces and tabs never start a row by overflowing; they hang past the wrap width, so Width
    // may exceed it. Requiring `pos` to be beyond `rowStart` gives a glyph wider than the row a
    // place of its own, where the loop would otherwise never advance.
    if (FWrapWidth > 0 && x + width > FWrapWidth && pos > rowStart && !space) {
      // Break at the last place the row may end, or inside a piece too long for a row.
      const Integer breakAt = lastBreak > rowStart ? lastBreak : pos;
      // With glyphs 10 wide, a wrap width of 50 and a break allowed after the space, "abc defg"
      // overflows at "e". The row ends at 4 with width 40, as recorded at the break, not the 50
      // reached.
      layout.RowWidths.push_back(breakAt == lastBreak ? xAtBreak : x);
      layout.Breaks.push_back(breakAt);
      // Goes back to the break and measures what follows again from 0, since tab widths depend on
      // `x`.
      rowStart = pos = breakAt;
      lastBreak = -1;
      x = 0;
      continue;
    }
    x += width;
    pos = run.End;
    if (!mayBreak.empty() && mayBreak[static_cast<size_t>(pos - resumeAt)]) {
      lastBreak = pos;
      xAtBreak = x;
    }
  }
  layout.RowWidths.push_back(x);
  layout.Width = *std::max_element(layout.RowWidths.begin(), layout.RowWidths.end());
  if (FWrapWidth <= 0) layout.RowWidths.clear();
  return layout;
}

void TTextLayout::Rebuild(const TTextBuffer& buffer) {
  FLines.clear();
  FLines.reserve(static_cast<size_t>(buffer.LineCount()));
  for (Integer i = 0; i < buffer.LineCount(); ++i) FLines.push_back(LayoutLine(buffer.Line(i)));
  FIndexValid = false;
}

// Call this after the buffer has changed: the old count less `removed` plus `inserted` must match
// the buffer's count now. Ten lines with 1 removed and 3 inserted must be 12; if not, everything
// is laid out again.
void TTextLayout::LinesChanged(const TTextBuffer& buffer, Integer first, Integer removed, Integer inserted) {
  if (first < 0 || first + removed > static_cast<Integer>(FLines.size()) ||
      static_cast<Integer>(FLines.size()) - removed + inserted != buffer.LineCount()) {
    Rebuild(buffer);
    return;
  }
  if (removed == 1 && inserted == 1) {
    // One line edited, as by a key: what comes before the change keeps its rows.
    TLineLayout& line = FLines[static_cast<size_t>(first)];
    line = LayoutLine(buffer.Line(first), &line, buffer.ChangedColumn());
    FIndexValid = false;
    return;
  }
  auto at = FLines.erase(FLines.begin() + first, FLines.begin() + first + removed);
  std::vector<TLineLayout> fresh;
  fresh.reserve(static_cast<size_t>(inserted));
  for (Integer i = 0; i < inserted; ++i) fresh.push_back(LayoutLine(buffer.Line(first + i)));
  FLines.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  FIndexValid = false;
}

// Gives each line its first row number, plus a last entry holding the total. Lines with 1, 0 and 2
// breaks give 0, 2, 3 and 6.
void TTextLayout::Reindex() const {
  if (FIndexValid) return;
  FFirstRow.resize(FLines.size() + 1);
  Integer row = 0;
  FContentWidth = 0;
  for (size_t i = 0; i < FLines.size(); ++i) {
    FFirstRow[i] = row;
    row += static_cast<Integer>(FLines[i].Breaks.size()) + 1;
    FContentWidth = std::max(FContentWidth, FLines[i].Width);
  }
  FFirstRow.back() = row;
  FIndexValid = true;
}

Integer TTextLayout::RowCount() const {
  Reindex();
  return FFirstRow.back();
}

int TTextLayout::ContentWidth() const {
  Reindex();
  return FContentWidth;
}

TTextLayout::TRow TTextLayout::Row(Integer index) const {
  Reindex();
  if (FLines.empty()) return {};
  index = std::clamp(index, 0, RowCount() - 1);
  const auto it = std::upper_bound(FFirstRow.begin(), FFirstRow.end() - 1, index);
  const auto line = static_cast<Integer>(it - FFirstRow.begin()) - 1;
  const TLineLayout& layout = FLines[static_cast<size_t>(line)];
  const auto k = static_cast<size_t>(index - FFirstRow[static_cast<size_t>(line)]);
  TRow row;
  row.Line = line;
  row.Start = k == 0 ? 0 : layout.Breaks[k - 1];
  row.End = k < layout.Breaks.size() ? layout.Breaks[k] : layout.Length;
  return row;
}

// An offset exactly at a break belongs to the row that starts there, not the one that ends there.
Integer TTextLayout::RowOfOffset(const TTextBuffer& buffer, Integer offset) const {
  Reindex();
  const TTextBuffer::TTextPos pos = buffer.PosOf(offset);
  if (pos.Line >= static_cast<Integer>(FLines.size())) return std::max(0, RowCount() - 1);
  const auto& breaks = FLines[static_cast<size_t>(pos.Line)].Breaks;
  const auto k = static_cast<Integer>(std::upper_bound(breaks.begin(), breaks.end(), pos.Column) - breaks.begin());
  return FFirstRow[static_cast<size_t>(pos.Line)] + k;
}

void TTextLayout::ForEachGlyph(const TTextBuffer& buffer, const TRow& row,
                               const std::function<void(const TGlyphRun&, int, int)>& fn) const {
  // `x` starts at 0 for each row, as in LayoutLine, so tabs get the same widths here as when the
  // row was broken.
  const String& line = buffer.Line(row.Line);
  const Integer end = std::min(row.End, static_cast<Integer>(line.size()));
  int x = 0;
  for (Integer pos = row.Start; pos < end;) {
    const TGlyphRun run = GlyphAt(line, pos);
    const int width = GlyphWidth(run, x);
    fn(run, x, width);
    x += width;
    pos = run.End;
  }
}

TPoint TTextLayout::CaretPoint(const TTextBuffer& buffer, Integer offset) const {
  const Integer rowIndex = RowOfOffset(buffer, offset);
  const TRow row = Row(rowIndex);
  const Integer column = buffer.PosOf(offset).Column;
  const String& line = buffer.Line(row.Line);
  int x = 0;
  for (Integer pos = row.Start; pos < column && pos < row.End;) {
    const TGlyphRun run = GlyphAt(line, pos);
    x += GlyphWidth(run, x);
    pos = run.End;
  }
  return TPoint{x, rowIndex * FLineHeight};
}

// Points above or below the text use the first or last row. A glyph's left half gives the offset
// before it: one at 20 and 10 wide takes x = 24, while x = 25 goes on to the next.
Integer TTextLayout::OffsetAtPoint(const TTextBuffer& buffer, int x, int y) const {
  if (RowCount() == 0) return 0;
  const Integer rowIndex = std::clamp(y < 0 ? -1 : y / FLineHeight, 0, RowCount() - 1);
  const TRow row = Row(rowIndex);
  const String& line = buffer.Line(row.Line);
  const Integer lineStart = buffer.LineStart(row.Line);
  int gx = 0;
  Integer lastStart = row.Start;
  for (Integer pos = row.Start; pos < row.End;) {
    const TGlyphRun run = GlyphAt(line, pos);
    const int width = GlyphWidth(run, gx);
    if (x < gx + width / 2) return lineStart + run.Start;
    gx += width;
    lastStart = run.Start;
    pos = run.End;
  }
  // Past the end of a wrapped row: before its last glyph (the space the row broke after),
  // so the caret stays on that row.
  if (row.End < static_cast<Integer>(line.size()) && row.End > row.Start) return lineStart + lastStart;
  // Reached on the line's last row or an empty one, where the end offset does not belong to a
  // following row of the same line.
  return lineStart + row.End;
}
