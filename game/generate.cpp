// Puzzle generation: the grid, the seeding of the one random generator and the
// order of the cut's steps, at the start and at a re-cut; the first layout of
// a new game, the layout of a resumed one, and the switch into play.
#include "game/jigsaw.h"

#include <system_error>

#include "gfx/stretch.h"
#include "host/host.h"
#include "pieces/grid.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"
#include "util/timing.h"

namespace {

// The older edge generator belongs to resumed games of formats 1 to 4.
bool OlderFormat(const TJigInfo& info) {
  return info.FormatVersion >= 1 && info.FormatVersion <= 4;
}

const char* const PlayItems[] = {"PieceSize", "ArrangeAtEdge", "ArrangeInGrid", "Disarrange",
                                 "Picture",   "Zoompicture",   "SpeedSize",     "SpeedEdge",
                                 "SpeedGrid", "SpeedPicture"};

} // namespace

void TJigsaw::DrawPieceImages() {
  TLongWork work(FHostView, true);
  BuildPieceImages(FMaskBuffer);
}

void TJigsaw::TakePicture(gfx::Bitmap24& bitmap) {
  if (!FPictureAhead.valid()) return LoadPicture(bitmap);
  std::future<gfx::Bitmap24> ahead = std::move(FPictureAhead);
  bitmap = ahead.get();
}

void TJigsaw::BuildPuzzle() {
  MarkPhase("until the cut");
  // The shapes need only the picture's size: they are cut while the picture
  // is still being decoded, and only the colour ranking waits for its pixels.
  const gfx::JpegSize size = ReadPictureSize();
  FPicture = gfx::Bitmap24();
  FFullPicture = gfx::Bitmap24();
  if (size.Width > 0xFFFF || size.Height > 0xFFFF)
    throw ZoduError("The picture is too large to be cut.");
  FJigInfo.PictureWidth = FJigInfo.ScaledWidth = static_cast<uint16_t>(size.Width);
  FJigInfo.PictureHeight = FJigInfo.ScaledHeight = static_cast<uint16_t>(size.Height);
  const TGrid grid = ChooseGrid(FJigInfo.PictureWidth, FJigInfo.PictureHeight,
                                static_cast<uint16_t>(FJigInfo.RequestedPieces));
  FJigInfo.Columns = static_cast<uint16_t>(grid.Columns);
  FJigInfo.Rows = static_cast<uint16_t>(grid.Rows);
  FJigInfo.PieceCount = static_cast<uint16_t>(grid.PieceCount);

  RandomState = static_cast<uint32_t>(FJigInfo.Seed);
  BuildPieceMap(FForcedOldGenerator.value_or(IsPlaying() && OlderFormat(FJigInfo)));
  CreatePieceList();
  CreateBoard();
  FCurrentTray = &Board();
  BuildMaskBuffer();
  DrawPieceImages();
  MarkPhase("cut shapes");
  TakePicture(FPicture);
  MarkPhase("decode");
  // The same stream's header: only a file changed in between gives another size.
  if (FPicture.Width() != size.Width || FPicture.Height() != size.Height)
    throw ZoduError(DamagedGiftMessage);
  RankColors();
  MarkPhase("colours");
}

void TJigsaw::StartNewLayout() {
  FCurrentTray = &Board();
  const ControlState& box = FHost.Ctl().Get("PaintBox1");
  Config().BoardWidth = box.Width;
  Config().BoardHeight = box.Height;
  FJigInfo.NextGroupId = 0;
  Scatter(AllPieces(), Board().InnerRect());
  FJoinPending = false;
  ResizeBoard(Config().BoardWidth, Config().BoardHeight, IsPlaying());
  FitPictureWindowHeight();
}

void TJigsaw::ResumeCut() {
  Recut(FJigInfo.Scale);
  FCurrentTray = &Board();
  Controls& c = FHost.Ctl();
  const ControlState& box = c.Get("PaintBox1");
  Config().BoardWidth = box.Width;
  Config().BoardHeight = box.Height;
  ClassifyShapes(AllPieces());
  LayoutTrayBar(IsPlaying());
  FitPiecesInRect(Board(), Board().InnerRect(), true);
  c.Change("MainForm",
           [this](ControlState& s) { s.Color = static_cast<uint32_t>(FJigState.BackColor); });
  ResizeBoard(Config().BoardWidth, Config().BoardHeight, IsPlaying());
  if (!c.Checked("Rotation")) c.SetChecked("Rotation", SetRotation(false, ResumedRotationQuestion));
  FitPictureWindowHeight();
}

void TJigsaw::SetCutOptions(int oddness, int cutStyle) {
  FJigInfo.Oddness = static_cast<uint16_t>(oddness);
  FJigInfo.CutStyle = cutStyle;
}

void TJigsaw::RecutPieces(int scalePercent) {
  if (scalePercent == 0) return;
  const int64_t width = static_cast<int64_t>(FJigInfo.PictureWidth) * scalePercent / 100;
  const int64_t height = static_cast<int64_t>(FJigInfo.PictureHeight) * scalePercent / 100;
  // The scaled size is a 16-bit field and the picture must keep a pixel: a
  // scale outside that is refused before anything changes.
  if (width < 1 || height < 1 || width > gfx::MaxPictureSide || height > gfx::MaxPictureSide)
    throw ZoduError("The picture cannot be cut at a scale of " + std::to_string(scalePercent) +
                    "%.");
  FJigInfo.Scale = static_cast<int16_t>(scalePercent);
  FJigInfo.ScaledWidth = static_cast<uint16_t>(width);
  FJigInfo.ScaledHeight = static_cast<uint16_t>(height);

  RandomState = static_cast<uint32_t>(FJigInfo.Seed);
  BuildPieceMap(FForcedOldGenerator.value_or(IsPlaying() && OlderFormat(FJigInfo)));
  BuildMaskBuffer();
  // At 100 % the stretch is an exact copy, so the decoded picture itself
  // serves and the second copy goes.
  if (FJigInfo.ScaledWidth == FFullPicture.Width() &&
      FJigInfo.ScaledHeight == FFullPicture.Height())
    FPicture = std::move(FFullPicture);
  else
    FPicture = gfx::Stretched(FFullPicture, FJigInfo.ScaledWidth, FJigInfo.ScaledHeight);
  DrawPieceImages();
}

void TJigsaw::Recut(int scalePercent) {
  if (scalePercent == 0) return;
  // The new cut is built while the previous one waits aside, so a failure at
  // any step (a scale whose bitmaps cannot be made) gives it back untouched.
  TCutProducts previous = SetCutAside();
  // At 100 % the picture set aside is the decoded one: it is the source.
  if (FFullPicture.IsEmpty()) FFullPicture = std::move(previous.Picture);
  try {
    RecutPieces(scalePercent);
    SetupRotations(AllPieces(), false);
  } catch (...) {
    // A failed cut at 100 % may hold the decoded picture as its own.
    if (FFullPicture.IsEmpty()) FFullPicture = std::move(FPicture);
    RestoreCut(std::move(previous));
    if (FPicture.IsEmpty()) FPicture = std::move(FFullPicture);
    throw;
  }
  previous = TCutProducts();
  const ControlState& box = FHost.Ctl().Get("PaintBox1");
  ResizeBoard(box.Width, box.Height, IsPlaying());
  FHost.Invalidate({0, 0, box.Width, box.Height});
  FHost.PictureChanged();
}

void TJigsaw::SetState(GameState state) {
  FGameState = state;
  if (state != gsPlaying) return;
  Config().SnapDivisor = PlayingSnapDivisor;
  Controls& c = FHost.Ctl();
  for (const char* item : PlayItems)
    c.SetEnabled(item, true);
  c.SetVisible("HelpAboutJigItem", true);
  if (c.Checked("ShowTimer")) c.SetVisible("TimerStatus", true);
  if (c.Checked("ShowNum")) c.SetVisible("SolvedStatus", true);
  SetCheating(Config().AllowCheats, false);
}
