#pragma once
// Prepared pages: what each page of a report shows, as drawing items at 96 pixels per inch from
// the paper's top left corner, and their drawing onto a canvas or into a PDF file.

#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/graphics/Graphics.h"

// A report that cannot be prepared or written, with the reason.
VELMORA_EXCEPTION(EQRError, Exception)

struct TQRPageItem {
  enum TKind { ikText, ikLine };
  TKind Kind = ikText;
  TRect Rect;  // a line runs from the top left to the bottom right corner
  String Text;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = true;
  String FontName;
  Integer FontSize = 8;  // points
  TFontStyles FontStyle;
  TColor Color = clBlack;  // of the text or the line
  TFontCharset Charset = 0;
  Integer LineWidth = 1;
};

struct TQRPreparedPage {
  Integer PageNumber = 0;
  Integer Width = 0;   // paper, pixels
  Integer Height = 0;
  // The paper exactly, in millimetres (the pixel sizes are rounded); 0 when not known.
  double PaperWidth = 0;
  double PaperLength = 0;
  Integer DetailCount = 0;
  std::vector<TQRPageItem> Items;
  // The texts on the page, in the order they were printed.
  std::vector<String> Texts() const;
};

// The prepared pages of one preparation, kept once: completed pages go in blocks to a temporary
// file of the store's own (a short report's never fill a block and stay in memory) and are read
// back when they are shown, printed or saved, so that a long report costs a small record per page
// in memory and one page's items at a time. The report and its preview window share a store.
class TQRPageStore {
 public:
  TQRPageStore();
  ~TQRPageStore();
  TQRPageStore(const TQRPageStore&) = delete;
  TQRPageStore& operator=(const TQRPageStore&) = delete;

  // Appends a page; EQRError when the temporary file cannot be made or written.
  void Add(const TQRPreparedPage& page);
  size_t size() const { return FEntries.size(); }
  bool empty() const { return FEntries.empty(); }
  // The page read back. The reference stays valid until kCachedPages other pages have been read.
  const TQRPreparedPage& operator[](size_t index) const;
  const TQRPreparedPage& at(size_t index) const;
  const TQRPreparedPage& back() const { return at(size() - 1); }
  static constexpr size_t kCachedPages = 8;

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TQRPreparedPage;
    using difference_type = std::ptrdiff_t;
    using pointer = const TQRPreparedPage*;
    using reference = const TQRPreparedPage&;
    const_iterator(const TQRPageStore* store, size_t index) : FStore(store), FIndex(index) {}
    reference operator*() const { return (*FStore)[FIndex]; }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }

   private:
    const TQRPageStore* FStore;
    size_t FIndex;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  // What an item looks like, shared by the items that look alike.
  struct TStyle {
    TAlignment Alignment = taLeftJustify;
    bool WordWrap = true;
    String FontName;
    Integer FontSize = 8;
    TFontStyles FontStyle;
    TColor Color = clBlack;
    TFontCharset Charset = 0;
    Integer LineWidth = 1;
    bool operator==(const TStyle& other) const;
  };
  struct TEntry {
    uint64_t Offset;
    uint32_t Length;
  };
  struct TCached {
    size_t Index = SIZE_MAX;
    TQRPreparedPage Page;
  };
  uint32_t StyleOf(const TQRPageItem& item);
  void Encode(const TQRPreparedPage& page);
  TQRPreparedPage Decode(const TEntry& entry) const;
  void Flush();
  void OpenFile();

  int FFile = -1;
  String FFolder;
  std::vector<TEntry> FEntries;
  std::vector<TStyle> FStyles;
  uint32_t FLastStyle = 0;
  // Encoded pages not yet written, from FWritten on.
  String FPending;
  uint64_t FWritten = 0;
  mutable std::vector<TCached> FCache;
  mutable size_t FNextSlot = 0;
};

// Draws the page's items (not the paper) scaled by `scale`, with the paper's corner at `origin`:
// onto the preview's screen and, at scale 1, onto PDF pages for files and print jobs.
void DrawPreparedPage(TCanvas* canvas, const TQRPreparedPage& page, double scale, TPoint origin);
// The height the text needs in a box `width` pixels wide, in the item's font, measured on canvas.
Integer MeasureTextHeight(TCanvas* canvas, const TQRPageItem& item, Integer width);
// One PDF page per prepared page from `first` to `last` (from 0, inclusive; all by default),
// each the size of its paper, its texts as text in embedded fonts and its lines as lines;
// `title` becomes the document's title, as a print job's would.
// EQRError when it cannot write; a file not written to its end is removed.
void WritePreparedPagesToPdf(const TQRPageStore& pages, const String& fileName, const String& title = {},
                             size_t first = 0, size_t last = SIZE_MAX);
