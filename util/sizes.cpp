#include "util/sizes.h"

#include <cstdint>

FittedSize FitSize(int w, int h, int boxW, int boxH) {
  if (w <= 0 || h <= 0) return {};
  // Products in 64 bits and the comparison at full width: a tall picture's
  // height at the box's width may exceed 16 bits, and truncated it would
  // wrongly seem to fit.
  const int64_t height = int64_t{h} * boxW / w;
  if (boxH < height) return {static_cast<int>(int64_t{w} * boxH / h), boxH};
  return {boxW, static_cast<int>(height)};
}

Bounds CenterRect(int w, int h, int boxW, int boxH, int tolerance) {
  FittedSize fitted = FitSize(w, h, boxW, boxH);
  int left = (boxW - fitted.Width) / 2;
  int top = (boxH - fitted.Height) / 2;
  if (left < boxW * tolerance / 100) {
    left = 0;
    fitted.Width = boxW;
  }
  if (top < boxH * tolerance / 100) {
    top = 0;
    fitted.Height = boxH;
  }
  return {left, top, left + fitted.Width, top + fitted.Height};
}
