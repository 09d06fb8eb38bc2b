/*
 * Keeps a report's laid-out pages compactly and draws them on a canvas or into a PDF. TQRPageStore
 * encodes each added page into a memory buffer, which Flush moves to a temporary file once it is
 * large enough, and decodes a page again when it is asked for, through a small cache. Fonts,
 * colours and similar attributes stay in a table in memory that the encoded items refer to by
 * index, so the bytes can be read only through the store that wrote them. Preview and PDF output
 * share DrawPreparedPage, and MeasureTextHeight uses the same font and format code, so measured
 * heights match the drawn text.
 */
#include "platform/reporting/QRPrepared.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/VectorDC.h"

std::vector<String> TQRPreparedPage::Texts() const {
  std::vector<String> texts;
  for (const TQRPageItem& item : Items)
    if (item.Kind == TQRPageItem::ikText) texts.push_back(item.Text);
  return texts;
}

// TQRPageStore -------------------------------------------------------------------------------

namespace {

// Encoded pages gather in memory up to this much before they go to the file in one write.
constexpr size_t kFlushBytes = 64 << 10;

String TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? String(folder) : String("/tmp");
}

// Seven bits per byte, lowest first, with the top bit set on every byte but the last. 300 becomes
// AC 02: its low seven bits, 2C, with the top bit added, then 300 >> 7 = 2.
void PutUnsigned(String& out, uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>(value | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
// become 0, 1, 2, 3. Without this, -1 would take ten bytes.
void PutSigned(String& out, int64_t value) {
  PutUnsigned(out, (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

// The bytes are copied in the machine's own order, which is enough because the process that writes
// them also reads them.
void PutDouble(String& out, double value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof bytes);
}

// Reads back what the Put functions wrote; a record that ends early is a damaged file.
class TPageReader {
 public:
  TPageReader(const char* data, size_t size) : FAt(data), FEnd(data + size) {}
  uint64_t Unsigned() {
    uint64_t value = 0;
    // Ten bytes at most, at shifts 0 to 63; a tenth byte that still announces another one cannot
    // come from PutUnsigned.
    for (int shift = 0; shift < 64; shift += 7) {
      const auto byte = static_cast<unsigned char>(Byte());
      value |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return value;
    }
    Damaged();
  }
  int64_t Signed() {
    const uint64_t value = Unsigned();
    // Undoes PutSigned: 5 gives 2 ^ -1 = -3, and 4 gives 2 ^ 0 = 2.
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
  }
  Integer Int() { return static_cast<Integer>(Signed()); }
  double Double() {
    double value;
    if (FEnd - FAt < static_cast<std::ptrdiff_t>(sizeof value)) Damaged();
    std::memcpy(&value, FAt, sizeof value);
    FAt += sizeof value;
    return value;
  }
  String Text() {
    const uint64_t length = Unsigned();
    // Checked before FAt moves, so a wrong length cannot carry the reader past the end of the
    // record.
    if (static_cast<uint64_t>(FEnd - FAt) < length) Damaged();
    String text(FAt, static_cast<size_t>(length));
    FAt += length;
    return text;
  }

 private:
  char Byte() {
    if (FAt == FEnd) Damaged();
    return *FAt++;
  }
  [[noreturn]] static void Damaged() {
    throw EQRError("The report's prepared pages cannot be read back: their temporary file is damaged");
  }
  const char* FAt;
  const char* FEnd;
};

}  // namespace

// Every attribute that Decode restores from the style has to be compared here; one left out would
// let two different looks share an entry.
bool TQRPageStore::TStyle::operator==(const TStyle& other) const {
  return Alignment == other.Alignment && WordWrap == other.WordWrap && FontSize == other.FontSize &&
         FontStyle.Bits() == other.FontStyle.Bits() && Color == other.Color && Charset == other.Charset &&
         LineWidth == other.LineWidth && FontName == other.FontName;
}

TQRPageStore::TQRPageStore() : FFolder(TemporaryFolder()), FCache(kCachedPages) {}

TQRPageStore::~TQRPageStore() {
  if (FFile >= 0) close(FFile);
}

// The file is removed from its folder at once: it lives as long as the store, and nothing is
// left behind however the program ends.
void TQRPageStore::OpenFile() {
  String pattern = FFolder + "/velmora-pages-XXXXXX";
  // mkstemp replaces the X's inside the string itself, so afterwards pattern holds the real name
  // that unlink needs.
  FFile = mkstemp(pattern.data());
  if (FFile < 0)
    throw EQRError("Cannot create a temporary file in " + FFolder + " for the report's pages: " + std::strerror(errno));
  unlink(pattern.c_str());
}

// Returns the item's index in FStyles, adding the style when it is new. Entries are only appended,
// since pages already encoded hold these indexes. The style used last is tried first because
// neighbouring items often look alike; the size test covers the still empty table.
uint32_t TQRPageStore::StyleOf(const TQRPageItem& item) {
  TStyle style{item.Alignment, item.WordWrap, item.FontName, item.FontSize,
               item.FontStyle, item.Color,    item.Charset,  item.LineWidth};
  if (FLastStyle < FStyles.size() && FStyles[FLastStyle] == style) return FLastStyle;
  for (uint32_t i = 0; i < FStyles.size(); ++i)
    if (FStyles[i] == style) return FLastStyle = i;
  FStyles.push_back(std::move(style));
  return FLastStyle = static_cast<uint32_t>(FStyles.size() - 1);
}

// Decode reads the fields back in exactly this order, so the two must change together.
void TQRPageStore::Encode(const TQRPreparedPage& page) {
  String& out = FPending;
  PutSigned(out, page.PageNumber);
  PutSigned(out, page.Width);
  PutSigned(out, page.Height);
  PutDouble(out, page.PaperWidth);
  PutDouble(out, page.PaperLength);
  PutSigned(out, page.DetailCount);
  PutUnsigned(out, page.Items.size());
  for (const TQRPageItem& item : page.Items) {
    // The lowest bit tells a line from a text and the rest is the style index: a line with style 3
    // is stored as 7.
    PutUnsigned(out, uint64_t{StyleOf(item)} << 1 | (item.Kind == TQRPageItem::ikLine ? 1 : 0));
    PutSigned(out, item.Rect.left);
    PutSigned(out, item.Rect.top);
    // Width and height are usually smaller than the right and bottom edges and so take fewer
    // bytes: for 700 to 740, 40 fits in one byte where 740 needs two. The subtraction is done in
    // 64 bits so it cannot overflow.
    PutSigned(out, int64_t{item.Rect.right} - item.Rect.left);
    PutSigned(out, int64_t{item.Rect.bottom} - item.Rect.top);
    if (item.Kind == TQRPageItem::ikText) {
      PutUnsigned(out, item.Text.size());
      out += item.Text;
    }
  }
}

void TQRPageStore::Add(const TQRPreparedPage& page) {
  const size_t start = FPending.size();
  Encode(page);
  // The offset counts from the start of everything ever encoded, so it stays right when Flush
  // moves the page from memory to the file.
  FEntries.push_back(TEntry{FWritten + start, static_cast<uint32_t>(FPending.size() - start)});
  if (FPending.size() >= kFlushBytes) Flush();
}

// A report short enough never to fill one write keeps its pages in memory and opens no file:
// the reports of a session stay alive until it ends, and each open file would count against
// the process's limit.
void TQRPageStore::Flush() {
  if (FFile < 0) OpenFile();
  size_t done = 0;
  while (done < FPending.size()) {
    // A write may take only part of the data, so the loop goes on from done. The position is
    // explicit and FWritten changes only after the whole buffer is out; if a write fails, the
    // pages remain readable from FPending.
    const ssize_t n =
        pwrite(FFile, FPending.data() + done, FPending.size() - done, static_cast<off_t>(FWritten + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EQRError("Cannot write the report's pages to a temporary file in " + FFolder + ": " +
                     std::strerror(n < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(n);
  }
  FWritten += done;
  FPending.clear();
}

TQRPreparedPage TQRPageStore::Decode(const TEntry& entry) const {
  String bytes;
  // Flush always writes the whole buffer, so a page lies either entirely in memory or entirely in
  // the file, never across both.
  if (entry.Offset >= FWritten) {
    bytes = FPending.substr(static_cast<size_t>(entry.Offset - FWritten), entry.Length);
  } else {
    bytes.resize(entry.Length);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = pread(FFile, bytes.data() + done, bytes.size() - done, static_cast<off_t>(entry.Offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        throw EQRError("Cannot read the report's pages back from their temporary file in " + FFolder + ": " +
                       std::strerror(n < 0 ? errno : EIO));
      done += static_cast<size_t>(n);
    }
  }
  TPageReader in(bytes.data(), bytes.size());
  TQRPreparedPage page;
  page.PageNumber = in.Int();
  page.Width = in.Int();
  page.Height = in.Int();
  page.PaperWidth = in.Double();
  page.PaperLength = in.Double();
  page.DetailCount = in.Int();
  page.Items.resize(static_cast<size_t>(in.Unsigned()));
  for (TQRPageItem& item : page.Items) {
    const uint64_t kindAndStyle = in.Unsigned();
    if ((kindAndStyle >> 1) >= FStyles.size())
      throw EQRError("The report's prepared pages cannot be read back: their temporary file is damaged");
    const TStyle& style = FStyles[static_cast<size_t>(kindAndStyle >> 1)];
    item.Kind = kindAndStyle & 1 ? TQRPageItem::ikLine : TQRPageItem::ikText;
    const Integer left = in.Int(), top = in.Int(), width = in.Int(), height = in.Int();
    item.Rect = Rect(left, top, left + width, top + height);
    if (item.Kind == TQRPageItem::ikText) item.Text = in.Text();
    item.Alignment = style.Alignment;
    item.WordWrap = style.WordWrap;
    item.FontName = style.FontName;
    item.FontSize = style.FontSize;
    item.FontStyle = style.FontStyle;
    item.Color = style.Color;
    item.Charset = style.Charset;
    item.LineWidth = style.LineWidth;
  }
  return page;
}

const TQRPreparedPage& TQRPageStore::at(size_t index) const {
  if (index >= FEntries.size())
    throw EListError("Page index out of range (" + IntToStr(static_cast<Integer>(index)) + ")");
  return (*this)[index];
}

// The returned reference points into the cache and holds only until its slot is reused. Slots are
// refilled in turn, however recently a page was read, so a caller that needs a page for longer
// should copy it.
const TQRPreparedPage& TQRPageStore::operator[](size_t index) const {
  for (const TCached& cached : FCache)
    if (cached.Index == index) return cached.Page;
  TCached& slot = FCache[FNextSlot];
  FNextSlot = (FNextSlot + 1) % FCache.size();
  // While the slot is being refilled it matches no page; if Decode throws, a later call does not
  // take its contents for a valid page.
  slot.Index = SIZE_MAX;
  slot.Page = Decode(FEntries.at(index));
  slot.Index = index;
  return slot.Page;
}

namespace {

Integer Scaled(Integer value, double scale) { return static_cast<Integer>(std::lround(value * scale)); }

UINT TextFormat(const TQRPageItem& item) {
  // DT_NOPREFIX prints an ampersand as it is instead of underlining the next character. Left
  // alignment needs no flag.
  UINT format = DT_NOPREFIX | DT_TOP;
  if (item.WordWrap) format |= DT_WORDBREAK;
  else format |= DT_SINGLELINE;
  if (item.Alignment == taCenter) format |= DT_CENTER;
  else if (item.Alignment == taRightJustify) format |= DT_RIGHT;
  return format;
}

void SelectItemFont(TCanvas* canvas, const TQRPageItem& item, double scale) {
  TFont* font = canvas->Font();
  font->SetName(item.FontName);
  font->SetCharset(item.Charset);
  // Pixel heights keep small zooms readable where whole points would jump.
  font->SetHeight(-std::max(1, static_cast<int>(std::lround(item.FontSize * 96.0 / 72.0 * scale))));
  font->SetStyle(item.FontStyle);
  font->SetColor(item.Color);
}

}  // namespace

void DrawPreparedPage(TCanvas* canvas, const TQRPreparedPage& page, double scale, TPoint origin) {
  for (const TQRPageItem& item : page.Items) {
    // Each edge is scaled from its own coordinate rather than from a scaled width, so items that
    // share an edge still meet after rounding.
    const TRect r = Rect(origin.x + Scaled(item.Rect.left, scale), origin.y + Scaled(item.Rect.top, scale),
                         origin.x + Scaled(item.Rect.right, scale), origin.y + Scaled(item.Rect.bottom, scale));
    if (item.Kind == TQRPageItem::ikLine) {
      canvas->Pen()->SetStyle(psSolid);
      canvas->Pen()->SetColor(item.Color);
      canvas->Pen()->SetWidth(std::max(1, Scaled(item.LineWidth, scale)));
      canvas->MoveTo(r.left, r.top);
      canvas->LineTo(r.right, r.bottom);
      continue;
    }
    SelectItemFont(canvas, item, scale);
    canvas->Brush()->SetStyle(bsClear);
    RECT box = r;
    DrawTextA(canvas->Handle(), item.Text.c_str(), static_cast<int>(item.Text.size()), &box, TextFormat(item));
  }
}

// Measures at scale 1.0, the pixels the layout works in. An empty text counts as one space and so
// has the height of one line. DT_CALCRECT draws nothing and only adjusts the box; for wrapped text
// it keeps the width and extends the bottom.
Integer MeasureTextHeight(TCanvas* canvas, const TQRPageItem& item, Integer width) {
  SelectItemFont(canvas, item, 1.0);
  RECT box{0, 0, std::max<Integer>(width, 1), 0};
  const String text = item.Text.empty() ? String(" ") : item.Text;
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &box, TextFormat(item) | DT_CALCRECT);
  return box.bottom - box.top;
}

namespace {

// Converts paper millimetres to units of 1/96 inch: 210 mm gives about 793.7. A page without a
// paper size uses its pixel size instead.
double PaperUnits(double millimetres, Integer pixels) { return millimetres > 0 ? millimetres * 96.0 / 25.4 : pixels; }

// Owns a PDF device context; a document not finished is removed, so no half-written file is
// left behind looking like a report.
class TPdfDocument {
 public:
  TPdfDocument(const String& fileName, const TQRPreparedPage& first, const String& title)
      : FFileName(fileName), FDC(os::CreatePdfDC(fileName, PaperUnits(first.PaperWidth, first.Width), PaperUnits(first.PaperLength, first.Height), title)) {
    // A throw here skips the destructor, so no null context is deleted and no file is removed.
    if (!FDC) throw EQRError("Cannot create file " + fileName);
  }
  ~TPdfDocument() {
    // The canvas lets go of the context before it is deleted.
    FCanvas.SetHandle(nullptr);
    DeleteDC(FDC);
    if (!FWritten) RemovePartialFile();
  }
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  void DrawPage(const TQRPreparedPage& page, bool first) {
    // The constructor has already opened the first page with its size; each later page brings its
    // own, so sizes may differ within a document.
    if (!first) os::NextPdfPage(FDC, PaperUnits(page.PaperWidth, page.Width), PaperUnits(page.PaperLength, page.Height));
    FCanvas.SetHandle(FDC);
    DrawPreparedPage(&FCanvas, page, 1.0, Point(0, 0));
    FCanvas.SetHandle(nullptr);
  }
  void Finish() {
    std::string error;
    if (!os::FinishPdf(FDC, error)) throw EQRError("Cannot write file " + FFileName + ": " + error);
    // Set only once the file is complete; after any earlier exception the destructor removes the
    // partial file.
    FWritten = true;
  }

 private:
  // Only a regular file is ours to remove: a device or pipe named as the output stays.
  void RemovePartialFile() const {
    struct stat info {};
    if (lstat(FFileName.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(FFileName.c_str());
  }

  String FFileName;
  HDC FDC;
  TCanvas FCanvas;
  bool FWritten = false;
};

}  // namespace

void WritePreparedPagesToPdf(const TQRPageStore& pages, const String& fileName, const String& title, size_t first,
                             size_t last) {
  // A last beyond the end means up to the final page: with 3 pages, 9 becomes 2. The empty store
  // is tested first because size() - 1 would wrap around. Both checks come before the document is
  // created, so a bad range leaves an existing file untouched.
  if (!pages.empty()) last = std::min(last, pages.size() - 1);
  if (pages.empty() || first > last) throw EQRError("The report has no pages to write to " + fileName);
  TPdfDocument document(fileName, pages[first], title);
  for (size_t i = first; i <= last; ++i) document.DrawPage(pages[i], i == first);
  document.Finish();
}
