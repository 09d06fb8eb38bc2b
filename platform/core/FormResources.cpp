/*
 * Keeps a mutex-guarded table of description texts by class name and reads the matching one into
 * an instance.
 */
#include "platform/core/FormResources.h"

#include <map>
#include <mutex>

namespace {

struct DescriptionTable {
  std::mutex lock;
  std::map<String, const char*> byClass;  // upper-case class names
};

// Built on first use, so static TFormDescription objects can register in whatever order the source
// files are initialized.
DescriptionTable& Descriptions() {
  static DescriptionTable descriptions;
  return descriptions;
}

}  // namespace

void RegisterFormDescription(const String& ClassName, const char* Text) {
  DescriptionTable& d = Descriptions();
  std::lock_guard<std::mutex> guard(d.lock);
  d.byClass[UpperCase(ClassName)] = Text;
}

const char* FindFormDescription(const String& ClassName) {
  DescriptionTable& d = Descriptions();
  std::lock_guard<std::mutex> guard(d.lock);
  auto it = d.byClass.find(UpperCase(ClassName));
  return it == d.byClass.end() ? nullptr : it->second;
}

bool ReadComponentRes(TComponent* Instance) {
  const TClassInfo* info = GetClassInfo(Instance);
  const char* text = FindFormDescription(info != nullptr ? info->Name() : Instance->ClassName());
  if (text == nullptr) return false;
  // The table's lock is already released here, so code run by the read may look up descriptions
  // itself.
  ReadComponentFromText(text, Instance);
  return true;
}
