// What a shell's box says for an error: the user-facing error's own words,
// and for want of memory the player's sentence, never the library's name for it.
#include <gtest/gtest.h>

#include <new>

#include "util/error.h"

namespace {

TEST(ErrorText, SaysWhatWentWrongInThePlayersWords) {
  EXPECT_EQ(
      ErrorText(ZoduError("The picture in this gift could not be read."), "start this jigsaw"),
      "The picture in this gift could not be read.");
  const std::string memory = ErrorText(std::bad_alloc(), "start this jigsaw");
  EXPECT_EQ(
      memory,
      "There is not enough memory to start this jigsaw.  Close other programs and try again.");
  // An array too long for the allocator is the same want of memory.
  EXPECT_EQ(
      ErrorText(std::bad_array_new_length(), "do that").rfind("There is not enough memory", 0), 0u);
}

} // namespace
