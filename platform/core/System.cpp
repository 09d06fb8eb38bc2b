#include "platform/core/System.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

String TObject::ClassName() const {
  // A class that does not name itself is named by its C++ type, without namespaces.
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  String name = status == 0 && demangled ? demangled.get() : typeid(*this).name();
  auto colon = name.rfind("::");
  return colon == String::npos ? name : name.substr(colon + 2);
}
