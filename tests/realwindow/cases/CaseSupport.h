#pragma once
// Colours and layouts as the case programs paint them.

#include <sqlite3.h>

#include "platform/graphics/Graphics.h"
#include "tests/realwindow/RealWindow.h"
#include "tests/realwindow/apps/Layout.h"

namespace rw {

// A colour as a screenshot reads it: 0xRRGGBB.
inline uint32_t Rgb(TColor color) {
  const COLORREF c = ColorToRGB(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

inline constexpr uint32_t kYellow = 0xFFFF00;

// A point of the client area of a window on the screen.
inline std::pair<int, int> At(const WindowGeometry& w, int x, int y) { return {w.x + x, w.y + y}; }

inline std::string MoveTo(const WindowGeometry& w, int x, int y) {
  return "mousemove " + std::to_string(w.x + x) + " " + std::to_string(w.y + y);
}

// Waits for a case program's main form to be on the screen, painted in its colour at (x, y).
inline std::optional<WindowGeometry> WaitForForm(const std::string& title, uint32_t colour, int x, int y) {
  auto w = WaitForWindow(title);
  if (!w) return w;
  auto shot = WaitForScreen([&](const Screenshot& s) { return s.At(w->x + x, w->y + y) == colour; });
  if (shot.At(w->x + x, w->y + y) != colour) return std::nullopt;
  return w;
}

// The first column of the first row a query gives on a SQLite file, read as the file holds it
// now; "" for none.
inline std::string SqliteText(const std::string& file, const std::string& query) {
  sqlite3* db = nullptr;
  std::string text;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    if (const unsigned char* value = sqlite3_column_text(statement, 0)) text = reinterpret_cast<const char*>(value);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return text;
}

}  // namespace rw
