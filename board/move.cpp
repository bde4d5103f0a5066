#include "board/move.h"

#include "gfx/raster.h"
#include "host/host.h"
#include "pieces/config.h"

namespace {

// The hourglass for the duration of a rebuild, the default cursor afterwards
// also when the rebuild fails.
class THourglass {
public:
  explicit THourglass(Host& host) : FHost(host) { FHost.SetScreenCursor(CursorKind::Hourglass); }
  ~THourglass() { FHost.SetScreenCursor(CursorKind::Default); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

private:
  Host& FHost;
};

} // namespace

TMove::TMove(Host& host) : TBoxes(host), FMural(host) {
  const ControlState& box = host.Ctl().Get("PaintBox1");
  FMural.SetSize(box.Width, box.Height);
  FMural.Render(false, FPicture, MainColor(), 0);
}

TMove::~TMove() = default;

uint32_t TMove::MainColor() const {
  return FHost.Ctl().Get("MainForm").Color;
}

void TMove::ResetDirty() {
  FDirty.Reset(FBoardBuffer);
}

void TMove::InvalidateBoardRect(const gfx::Rect& rect) {
  const gfx::Rect r = gfx::Intersect(rect, FBoardBuffer.Bounds());
  if (r.IsEmpty()) return;
  gfx::CopyRect(FHost.Screen(), {r.Left, r.Top}, FBoardBuffer, r, gfx::CopyMode::SrcCopy);
  FHost.Invalidate(r);
}

void TMove::RedrawRect(const gfx::Rect& rect) {
  // The clip is an argument of every drawing call, so nothing needs
  // restoring when drawing fails half-way.
  const gfx::Rect r = gfx::Intersect(rect, FBoardBuffer.Bounds());
  if (r.IsEmpty()) return;
  FMural.PaintTo(r, FBoardBuffer);
  DrawTrays(FHost, FBoardBuffer, &r);
  FDirty.Commit(r);
}

void TMove::RepaintRect(const gfx::Rect& rect) {
  RedrawRect(rect);
  InvalidateBoardRect(rect);
}

void TMove::DrawBoard() {
  FMural.PaintTo(FBoardBuffer.Bounds(), FBoardBuffer);
  DrawTrays(FHost, FBoardBuffer, nullptr);
  ResetDirty();
}

void TMove::PaintBoard(bool playing, const gfx::Rect& area, const std::function<void()>& recut) {
  if (!playing) {
    PaintBeforeGame(area);
    return;
  }
  Controls& c = FHost.Ctl();
  TJigConfig& config = Config();
  const bool ghost = c.Checked("Ghostpicture");
  if (ghost != config.GhostPicture || FGhostIntensity != config.GhostIntensity) {
    config.GhostPicture = ghost;
    config.GhostIntensity = FGhostIntensity;
    FMural.Render(ghost, FPicture, MainColor(), FGhostIntensity);
    DrawBoard();
  }
  const int style = c.Get("Outlines").Tag;
  if (style != config.OutlineStyle) {
    const bool wasWood = config.IsWoodOutline();
    config.OutlineStyle = style;
    BuildOutlineSprites(FMaskBuffer);
    // Sprites are built for unturned shapes: turned pieces need a new cut.
    if (config.AllowRotation && style != osNone) {
      recut();
    } else if (wasWood) {
      // The wood side hung below the pieces: the board is rebuilt whole.
      const ControlState& box = c.Get("PaintBox1");
      ResizeBoard(box.Width, box.Height, true);
    } else {
      DrawBoard();
    }
  }
  const gfx::Rect r = gfx::Intersect(area, FBoardBuffer.Bounds());
  if (!r.IsEmpty())
    gfx::CopyRect(FHost.Screen(), {r.Left, r.Top}, FBoardBuffer, r, gfx::CopyMode::SrcCopy);
}

void TMove::ResizeBoard(int width, int height, bool playing) {
  // FIXME: the tray bar is laid out again on every resize (LayoutTrayBar),
  // which arrives with the tray windows.
  if (!playing) {
    FMural.SetSize(width, height);
    FMural.Render(false, FPicture, MainColor(), FGhostIntensity);
    return;
  }
  THourglass busy(FHost);
  TJigConfig& config = Config();
  config.BoardWidth = width;
  config.BoardHeight = height;
  FBoardBuffer.SetSize(width, height);
  if (HasTrays()) Board().SetBounds({0, 0, width, height});
  FMural.SetSize(width, height);
  FMural.Render(config.GhostPicture, FPicture, MainColor(), config.GhostIntensity);
  FMural.PaintTo(FBoardBuffer.Bounds(), FBoardBuffer);
  FitTraysToBoard();
  DrawTrays(FHost, FBoardBuffer, nullptr);
  ResetDirty();
}

void TMove::PaintBeforeGame(const gfx::Rect& area) {
  const gfx::Bitmap& mural = FMural.Bitmap();
  const gfx::Rect r = gfx::Intersect(area, mural.Bounds());
  if (!r.IsEmpty())
    gfx::CopyRect(FHost.Screen(), {r.Left, r.Top}, mural, r, gfx::CopyMode::SrcCopy);
}
