// TDirty: the moving image's bookkeeping. It owns a clean copy of the board
// buffer (the board without the moving image) and where the image was drawn in
// the last frame and in this one; it erases the image from the clean copy,
// draws it anew and copies the merged old and new places to the screen surface.
// It never draws outside its target and records at most 16 draws a frame.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/mono_bitmap.h"

class TBoardView;

// The rectangle merge of Flush, one pass over input: every input rectangle is
// unioned with all live rectangles of output[0 .. count) that it overlaps
// (the first of them absorbs the others, which die), or appended when it
// overlaps none. A rectangle that grew is not tested again. Returns the new
// count; capacity must leave room for every input rectangle.
int MergeRects(std::span<const gfx::Rect> input, gfx::Rect* output, bool* live, int count,
               int capacity);

class TDirty {
public:
  static constexpr int MaxRects = 16;

  // Both lists emptied; target becomes the board buffer, copied whole as the clean copy.
  void Reset(gfx::Bitmap& target);
  void Clear();
  // The board buffer's rect, just redrawn, into the clean copy.
  void Commit(const gfx::Rect& rect);
  // Restores every rectangle of this frame from the clean copy; they become
  // the previous frame's rectangles.
  void Erase();
  // source of bitmap copied opaquely onto dest of the board buffer.
  void Draw(const gfx::Rect& dest, const gfx::Rect& source, const gfx::Bitmap& bitmap);
  // source of image onto dest of the board buffer where mask is black.
  void DrawMasked(const gfx::Rect& dest, const gfx::Bitmap& image, const gfx::Rect& source,
                  const gfx::MonoBitmap& mask);
  // Erase, DrawMasked of one moved image and Flush, in fewer passes: the
  // part of the old places that dest covers again is not restored first,
  // because the image is drawn there over the clean copy itself; when one old
  // place overlaps dest, their union is written in a single pass that also
  // fills the screen surface.
  void MoveMasked(const gfx::Rect& dest, const gfx::Bitmap& image, const gfx::Rect& source,
                  const gfx::MonoBitmap& mask, TBoardView& view);
  // Copies the merged previous and current rectangles from the board buffer
  // into the board view's screen surface and presents each one.
  void Flush(TBoardView& view);

  int Count() const { return FCount; }
  int PrevCount() const { return FPrevCount; }
  const gfx::Bitmap& Clean() const { return FClean; }

private:
  bool Full() const { return FTarget == nullptr || FCount == MaxRects; }

  int32_t FCount = 0;
  int32_t FPrevCount = 0;
  std::array<gfx::Rect, MaxRects> FPrev{};
  std::array<gfx::Rect, MaxRects> FCurrent{};
  std::array<gfx::Rect, 2 * MaxRects> FMerged{};
  std::array<bool, 2 * MaxRects> FLive{};
  gfx::Bitmap* FTarget = nullptr;
  gfx::Bitmap FClean;
};
