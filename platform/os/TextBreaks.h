#pragma once
// Where text may be broken: lines where Unicode line breaking allows (libunibreak), carets and
// deletions at whole user-perceived characters, grapheme clusters (Pango). Offsets are bytes of
// UTF-8 text; a byte that does not start valid UTF-8 counts as a character of its own.

#include <cstddef>
#include <string_view>
#include <vector>

// The offsets, in increasing order, where a new line may begin (neither 0 nor the text's end).
std::vector<size_t> LineBreakOpportunities(std::string_view text);

// The boundary of whole characters after `pos` (the text's end at most) and before it (0 at
// least); the boundary at or before `pos`.
size_t NextGraphemeBoundary(std::string_view text, size_t pos);
size_t PrevGraphemeBoundary(std::string_view text, size_t pos);
size_t GraphemeStart(std::string_view text, size_t pos);
