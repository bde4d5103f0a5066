// The project's two kinds of error. ZoduError is the user-facing kind: an
// unreadable file, a refused setting; it carries the message the user is
// shown, and whoever catches it has handled the case. InternalError is a
// broken contract, a bug: code that catches ZoduError never swallows it, and
// only the shells' last-resort handlers report it. Nothing calls exit().
#pragma once
#include <new>
#include <stdexcept>
#include <string>

class ZoduError : public std::runtime_error {
public:
  explicit ZoduError(const std::string& message) : std::runtime_error(message) {}
};

class InternalError : public std::logic_error {
public:
  explicit InternalError(const std::string& message) : std::logic_error(message) {}
};

// Internal contracts: checked in every build, cheap enough to keep on.
#define ZODU_ASSERT(condition)                                                                     \
  do {                                                                                             \
    if (!(condition)) throw InternalError(std::string("Internal check failed: ") + #condition);    \
  } while (0)

// The text a shell's box shows for an error met while doing something ("start
// this jigsaw"): a user-facing error's own message; running out of memory in
// the player's words, never the library's.
inline std::string ErrorText(const std::exception& error, const std::string& doing) {
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return "There is not enough memory to " + doing + ".  Close other programs and try again.";
  return error.what();
}
