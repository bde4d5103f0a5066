#include "host/controls.h"

#include "util/error.h"

void Controls::Define(const std::string& name, const ControlState& state) {
  FStates[name] = state;
}

bool Controls::Has(const std::string& name) const {
  return FStates.count(name) != 0;
}

const ControlState& Controls::Get(const std::string& name) const {
  auto it = FStates.find(name);
  if (it == FStates.end()) throw ZoduError("Unknown control: " + name);
  return it->second;
}

void Controls::Set(const std::string& name, const ControlState& state) {
  auto it = FStates.find(name);
  if (it == FStates.end()) throw ZoduError("Unknown control: " + name);
  if (it->second == state) return;
  it->second = state;
  if (OnChange) OnChange(name, state);
}
