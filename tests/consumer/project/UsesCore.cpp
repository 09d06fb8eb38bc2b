// Sorts a string list: the core library links and its headers are found.
#include <cstdio>

#include "platform/core/StringList.h"

int main() {
  TStringList list;
  list.Add("pear");
  list.Add("apple");
  list.Sort();
  std::printf("%s %s\n", list[0].c_str(), list[1].c_str());
  return list[0] == "apple" ? 0 : 1;
}
