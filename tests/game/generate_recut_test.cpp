// A re-cut whose bitmaps cannot be allocated. This program's allocations pass
// through the operator new below, which refuses any single block of at least
// RefuseFrom bytes while that is set; it is 0 (allow all) outside these tests.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "generate_fixture.h"

// Seen by every test of this program that refuses allocations (the piece size dialog's too).
size_t RefuseFrom = 0;

// Out of line, so that the compiler never sees free() meet a pointer from new
// where it inlines a delete.
[[gnu::noinline]] void* operator new(size_t size) {
  if (RefuseFrom != 0 && size >= RefuseFrom) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
// Bitmaps' pixels come through the aligned forms.
[[gnu::noinline]] void* operator new(size_t size, std::align_val_t alignment) {
  if (RefuseFrom != 0 && size >= RefuseFrom) throw std::bad_alloc();
  const size_t align = static_cast<size_t>(alignment);
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

// Refuses large blocks for the duration of a scope.
struct Refusing {
  explicit Refusing(size_t from) { RefuseFrom = from; }
  ~Refusing() { RefuseFrom = 0; }
};

class FailingRecutTest : public GameTest {};

TEST_F(FailingRecutTest, LeavesThePreviousCutUsable) {
  // At 300 % the piece map (1800 x 1200 bytes) can still be made, the
  // stretched picture (6.5 MB) cannot: the cut fails after the map, the
  // masks and the new piece boxes were built.
  TestJigsaw& j = StartNewGame({12, 3, true});
  const CutRecord before = CutRecord::Of(j);
  const gfx::Bitmap board = j.BoardBuffer();
  {
    Refusing refusing(6 * 1000 * 1000);
    EXPECT_THROW(j.Recut(300), std::bad_alloc);
  }
  EXPECT_TRUE(CutRecord::Of(j) == before) << "the previous cut is back whole";
  EXPECT_TRUE(j.PieceMap().empty());
  EXPECT_EQ(Host.ScreenCursor, CursorKind::Default);
  EXPECT_EQ(Host.Ctl().Get("StatusLine").Caption, "");
  // Still a working game: drawn as before, and the dialog's fallback works.
  j.ResizeBoard(BoardWidth, BoardHeight, true);
  EXPECT_TRUE(j.BoardBuffer() == board);
  j.Recut(100);
  EXPECT_TRUE(CutRecord::Of(j) == before);
}

TEST_F(FailingRecutTest, FailsAtEveryStepWithoutLosingTheCut) {
  // Refused in turn: the picture (6.5 MB at 300 %), then the piece map
  // (2.2 MB) before it; wherever the cut stops, nothing of the old cut is lost.
  TestJigsaw& j = StartNewGame({12, 3, true});
  const CutRecord before = CutRecord::Of(j);
  for (size_t from : {size_t{4} << 20, size_t{2} << 20}) {
    {
      Refusing refusing(from);
      EXPECT_ANY_THROW(j.Recut(300)) << from;
    }
    EXPECT_TRUE(CutRecord::Of(j) == before) << "refusing " << from << " bytes";
  }
}

} // namespace
