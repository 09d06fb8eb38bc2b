// velmora-demo-form TEMPLATE OUTPUT: writes the main form's description, with the grid's
// background picture made by the sample generator in place of @BACKGROUND_PICTURE_DATA@, as
// the hex lines a form description stores binary data in.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "demo/SampleData.h"

namespace {

String HexLines(const String& data, const String& indent) {
  static const char digits[] = "0123456789ABCDEF";
  String out;
  out.reserve(data.size() * 2 + data.size() / 32 * (indent.size() + 1) + 64);
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 32 == 0) {
      if (i) out += '\n';
      out += indent;
    }
    const auto byte = static_cast<unsigned char>(data[i]);
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora-demo-form TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "Cannot open file " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  String form = text.str();
  const String marker = "@BACKGROUND_PICTURE_DATA@";
  const auto at = form.find(marker);
  if (at == String::npos) {
    std::cerr << argv[1] << " has no " << marker << "\n";
    return 1;
  }
  form.replace(at, marker.size(), HexLines(demo::MakeBackgroundBitmap(), "      "));
  const String temporary = String(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << form)) {
      std::cerr << "Cannot create file " << temporary << "\n";
      return 1;
    }
  }
  return std::rename(temporary.c_str(), argv[2]) == 0 ? 0 : 1;
}
