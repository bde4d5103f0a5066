// Program resources embedded into the executable by the build (the waves
// WAVE1..WAVE5 of type WAVDATA and the wood texture SOLID of type JPG). Lookup
// is by name and type, ignoring case; the bytes live as long as the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ResourceEntry {
  const char* Name;
  const char* Type;
  const unsigned char* Data;
  std::size_t Size;
};

// The table the build generates (assets/); linked into every program.
extern const ResourceEntry ZoduResources[];
extern const std::size_t ZoduResourceCount;

// The resource's bytes, or an empty span when there is none of that name and type.
std::span<const uint8_t> FindResource(const std::string& name, const std::string& type);

// Fills stream with the resource's bytes; throws ZoduError("Can't load resource: " + name).
void LoadResourceStream(const std::string& name, const std::string& type,
                        std::vector<uint8_t>& stream);
