// The one exception type of the project. It carries the message text that the
// shell shows in its default error box; nothing in the engine calls exit().
#pragma once
#include <stdexcept>
#include <string>

class ZoduError : public std::runtime_error {
public:
  explicit ZoduError(const std::string& message) : std::runtime_error(message) {}
};

// Internal contracts: checked in every build of the tests, cheap enough to keep on.
#define ZODU_ASSERT(condition)                                                                     \
  do {                                                                                             \
    if (!(condition)) throw ZoduError(std::string("Internal check failed: ") + #condition);        \
  } while (0)
