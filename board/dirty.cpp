#include "board/dirty.h"

#include "board/board_view.h"
#include "gfx/raster.h"
#include "util/error.h"

int MergeRects(std::span<const gfx::Rect> input, gfx::Rect* output, bool* live, int count,
               int capacity) {
  for (const gfx::Rect& r : input) {
    int first = -1;
    // Indexes of the overlapped live rectangles after the first, in index order.
    std::array<int, 2 * TDirty::MaxRects> others{};
    int otherCount = 0;
    for (int k = 0; k < count; ++k) {
      if (!live[k] || gfx::Intersect(output[k], r).IsEmpty()) continue;
      if (first < 0)
        first = k;
      else if (otherCount < static_cast<int>(others.size()))
        others[otherCount++] = k;
    }
    if (first < 0) {
      ZODU_ASSERT(count < capacity);
      output[count] = r;
      live[count] = true;
      ++count;
      continue;
    }
    output[first] = gfx::Union(output[first], r);
    for (int m = otherCount - 1; m >= 0; --m) {
      output[first] = gfx::Union(output[first], output[others[m]]);
      live[others[m]] = false;
    }
  }
  return count;
}

void TDirty::Reset(gfx::Bitmap& target) {
  FCount = FPrevCount = 0;
  FTarget = &target;
  FClean = target;
}

void TDirty::Clear() {
  FCount = FPrevCount = 0;
}

void TDirty::Commit(const gfx::Rect& rect) {
  if (FTarget == nullptr) return;
  gfx::CopyRect(FClean, {rect.Left, rect.Top}, *FTarget, rect, gfx::CopyMode::SrcCopy);
}

void TDirty::Erase() {
  if (FTarget == nullptr) return;
  for (int i = 0; i < FCount; ++i) {
    FPrev[i] = FCurrent[i];
    gfx::CopyRect(*FTarget, {FPrev[i].Left, FPrev[i].Top}, FClean, FPrev[i],
                  gfx::CopyMode::SrcCopy);
  }
  FPrevCount = FCount;
  FCount = 0;
}

void TDirty::Draw(const gfx::Rect& dest, const gfx::Rect& source, const gfx::Bitmap& bitmap) {
  if (Full()) return;
  gfx::CopyRect(*FTarget, {dest.Left, dest.Top}, bitmap, source, gfx::CopyMode::SrcCopy);
  FCurrent[FCount++] = dest;
}

void TDirty::DrawMasked(const gfx::Rect& dest, const gfx::Bitmap& image, const gfx::Rect& source,
                        const gfx::MonoBitmap& mask) {
  if (Full()) return;
  const gfx::Point at{dest.Left, dest.Top};
  gfx::CopyMasked(*FTarget, at, image, mask, source);
  FCurrent[FCount++] = dest;
}

void TDirty::MoveMasked(const gfx::Rect& dest, const gfx::Bitmap& image, const gfx::Rect& source,
                        const gfx::MonoBitmap& mask, TBoardView& view) {
  if (FTarget == nullptr) return;
  gfx::Bitmap& screen = view.Screen();
  const bool sameSize = screen.Width() == FTarget->Width() && screen.Height() == FTarget->Height();
  if (FCount == 1 && sameSize && !gfx::Intersect(FCurrent[0], dest).IsEmpty()) {
    // A step of a drag: the old and new places overlap and merge into their
    // union, which is written once, to the board buffer and the screen.
    FPrev[0] = FCurrent[0];
    FPrevCount = 1;
    FCurrent[0] = dest;
    const gfx::Rect both = gfx::Union(FPrev[0], dest);
    gfx::PutMaskedOver(*FTarget, screen, both, FClean, {dest.Left, dest.Top}, image, mask, source);
    const gfx::Rect shown = gfx::Intersect(both, FTarget->Bounds());
    if (!shown.IsEmpty()) view.Present(shown);
    return;
  }
  // Outside the old places the board buffer equals the clean copy; inside
  // dest every pixel is written from the clean copy or the image.
  const gfx::Rect drawn = gfx::Intersect(dest, FTarget->Bounds());
  for (int i = 0; i < FCount; ++i) {
    FPrev[i] = FCurrent[i];
    const gfx::Rect& p = FPrev[i];
    const gfx::Rect kept = gfx::Intersect(p, drawn);
    if (kept.IsEmpty()) {
      gfx::CopyRect(*FTarget, {p.Left, p.Top}, FClean, p, gfx::CopyMode::SrcCopy);
      continue;
    }
    const gfx::Rect parts[4] = {{p.Left, p.Top, p.Right, kept.Top},
                                {p.Left, kept.Bottom, p.Right, p.Bottom},
                                {p.Left, kept.Top, kept.Left, kept.Bottom},
                                {kept.Right, kept.Top, p.Right, kept.Bottom}};
    for (const gfx::Rect& r : parts)
      if (!r.IsEmpty()) gfx::CopyRect(*FTarget, {r.Left, r.Top}, FClean, r, gfx::CopyMode::SrcCopy);
  }
  FPrevCount = FCount;
  FCount = 0;
  gfx::CopyMaskedOver(*FTarget, {dest.Left, dest.Top}, FClean, image, mask, source);
  FCurrent[FCount++] = dest;
  Flush(view);
}

void TDirty::Flush(TBoardView& view) {
  if (FTarget == nullptr) return;
  int merged = MergeRects({FPrev.data(), static_cast<size_t>(FPrevCount)}, FMerged.data(),
                          FLive.data(), 0, static_cast<int>(FMerged.size()));
  merged = MergeRects({FCurrent.data(), static_cast<size_t>(FCount)}, FMerged.data(), FLive.data(),
                      merged, static_cast<int>(FMerged.size()));
  gfx::Bitmap& screen = view.Screen();
  for (int k = 0; k < merged; ++k) {
    if (!FLive[k]) continue;
    const gfx::Rect r = gfx::Intersect(FMerged[k], FTarget->Bounds());
    if (r.IsEmpty()) continue;
    gfx::CopyRect(screen, {r.Left, r.Top}, *FTarget, r, gfx::CopyMode::SrcCopy);
    view.Present(r);
  }
}
