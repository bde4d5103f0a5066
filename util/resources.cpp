#include "util/resources.h"

#include <cctype>

#include "util/error.h"

namespace {

bool SameIgnoringCase(const char* a, const std::string& b) {
  std::size_t k = 0;
  for (; a[k] != '\0'; ++k) {
    if (k == b.size()) return false;
    if (std::tolower(static_cast<unsigned char>(a[k])) !=
        std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  }
  return k == b.size();
}

const ResourceEntry* Lookup(const std::string& name, const std::string& type) {
  for (std::size_t k = 0; k < ZoduResourceCount; ++k) {
    const ResourceEntry& entry = ZoduResources[k];
    if (SameIgnoringCase(entry.Name, name) && SameIgnoringCase(entry.Type, type)) return &entry;
  }
  return nullptr;
}

} // namespace

std::span<const uint8_t> FindResource(const std::string& name, const std::string& type) {
  const ResourceEntry* entry = Lookup(name, type);
  if (!entry) return {};
  return {entry->Data, entry->Size};
}

void LoadResourceStream(const std::string& name, const std::string& type,
                        std::vector<uint8_t>& stream) {
  const ResourceEntry* entry = Lookup(name, type);
  if (!entry) throw ZoduError("Can't load resource: " + name);
  stream.assign(entry->Data, entry->Data + entry->Size);
}
