/*
 * Works the piece size and shape dialog and draws the sample piece it shows. Run fills the
 * controls from the jigsaw, waits for the modal answer and on OK applies pending changes. The bar
 * positions live in the controls' Tag values, not in the chooser; a moved bar or a clicked style
 * goes through ScrollBarChange, which redraws the sample and records the change. Only ApplyClick
 * cuts the jigsaw again, and both it and the preview need the jigsaw pointer that Run holds while
 * the dialog is open.
 */
#include "game/scale.h"

#include <algorithm>
#include <new>
#include <vector>

#include "game/jigsaw.h"
#include "gfx/canvas.h"
#include "pieces/bezier.h"
#include "pieces/edges.h"
#include "util/colors.h"
#include "util/error.h"
#include "util/jiginfo.h"

int LastGoodScale = 100;

void ResetLastGoodScale() {
  LastGoodScale = 100;
}

namespace {

const std::string P = "PieceSizeDlg.";

// The curve drawer's pen on a canvas.
class TCanvasPen : public TCurveCanvas {
public:
  explicit TCanvasPen(gfx::Canvas& canvas) : FCanvas(canvas) {}
  void MoveTo(int x, int y) override { FCanvas.MoveTo(x, y); }
  void LineTo(int x, int y) override { FCanvas.LineTo(x, y); }

private:
  gfx::Canvas& FCanvas;
};

// The shoulders and bulbs of one direction, sized from the oddness alone
// (the cut draws them at random), scaled back when they overlap.
void TabSizes(int t, int half, int quarter, int room, int32_t& shoulderA, int32_t& bulbA,
              int32_t& shoulderB, int32_t& bulbB) {
  // t is half the cell side times ten times the oddness. A side of 100 at oddness 5 gives t = 50 *
  // 50 = 2500, so shoulderA = 50 + 16 = 66 and bulbA = 25 - 12 = 13.
  shoulderA = half + t / 150;
  bulbA = quarter - t / 200;
  shoulderB = half + t / 250;
  bulbB = quarter - t / 300;
  // At oddness 0 each shoulder is half the side, so together they stay below the room of side + 1
  // and are not scaled.
  if (room < shoulderA + shoulderB) {
    shoulderA = shoulderA * room / (shoulderA + shoulderB);
    shoulderB = shoulderB * room / (shoulderA + shoulderB);
  }
}

// Fills the 4-connected area around (x, y) up to pixels of the border
// colour, as a canvas's flood fill to a border does.
void FillToBorder(gfx::Bitmap& bitmap, int x, int y, uint32_t border, uint32_t fill) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // Marks filled pixels apart from their colour, so the loop also ends when the fill differs from
  // the border colour.
  std::vector<bool> done(static_cast<size_t>(w) * h, false);
  std::vector<gfx::Point> seeds{{x, y}};
  auto open = [&](int px, int py) {
    return !done[static_cast<size_t>(py) * w + px] && bitmap.Pixel(px, py) != border;
  };
  while (!seeds.empty()) {
    const gfx::Point seed = seeds.back();
    seeds.pop_back();
    // Neighbouring spans can push one pixel several times before it is popped; the repeats are
    // dropped here.
    if (!open(seed.X, seed.Y)) continue;
    int left = seed.X, right = seed.X;
    while (left > 0 && open(left - 1, seed.Y))
      --left;
    while (right < w - 1 && open(right + 1, seed.Y))
      ++right;
    for (int px = left; px <= right; ++px) {
      done[static_cast<size_t>(seed.Y) * w + px] = true;
      bitmap.SetPixel(px, seed.Y, fill);
      for (int py : {seed.Y - 1, seed.Y + 1})
        if (py >= 0 && py < h && open(px, py)) seeds.push_back({px, py});
    }
  }
}

} // namespace

void DrawPreviewPiece(gfx::Canvas& canvas, int b, int d, int style, int oddness) {
  const int v = oddness * 10;
  TCanvasPen pen(canvas);
  TBezier curves;
  curves.SetupCurves(nullptr, b, &pen, 1, d);
  TEdgeGenerator edges(curves, style, v);
  TEdgeParams& e = edges.FEdge;
  e.HThird = b / 3;
  e.VDepth = b >> 2;
  e.VThird = d / 3;
  e.HDepth = d >> 2;
  const int halfW = b >> 1, quarterW = b >> 2, halfH = d >> 1, quarterH = d >> 2;

  // The cell's corners; above an oddness of 1 the bottom-right one leans out
  // and the tabs grow, as the cut's jitter would make them.
  const int f = e.VDepth, g = e.HDepth, r = f + b, o = g + d;
  // f and g were taken before the depths grow, so the top-left corner stays put. With b = 100 and
  // oddness 10, v is 100: l moves from 125 to 150 and VDepth rises from 25 to 37.
  int l = r, h = o;
  if (v > 10) {
    l = r + b * v / 400;
    h = o + d * v / 400;
    e.VDepth += b * v / 800;
    e.HDepth += d * v / 800;
  }
  TabSizes(halfW * v, halfW, quarterW, b + 1, e.HShoulderA, e.HBulbA, e.HShoulderB, e.HBulbB);
  TabSizes(halfH * v, halfH, quarterH, d + 1, e.VShoulderA, e.VBulbA, e.VShoulderB, e.VBulbB);

  canvas.SetPenColor(clRed);
  if (style == csMixture) {
    edges.EdgeBlip(f, g, r, g, false);
    edges.EdgeStar(f, o, l, h, false);
    edges.EdgeClassic(f, g, f, o, true);
    edges.EdgeBubble(r, g, l, h, true);
  } else if (style >= csClassic && style < csMixture) {
    edges.DrawEdge(f, g, r, g, false);
    edges.DrawEdge(f, o, l, h, false);
    edges.DrawEdge(f, g, f, o, true);
    edges.DrawEdge(r, g, l, h, true);
  }
  // Both edges end in the bottom-right corner, which a canvas line leaves out.
  curves.DrawLine(l, h, l - 1, h + 1);
  // The fill stops only at red pixels or the bitmap's edge, so the outline has to be closed first.
  // The cell begins a quarter side in, so half a side lies inside it: 50 in a cell from 25 to 125.
  FillToBorder(canvas.Target(), b / 2, d / 2, gfx::PixelFromColor(clRed),
               gfx::PixelFromColor(clRed));
}

bool PreviewPiece(gfx::Canvas* canvas, const TJigInfo& info, int scale, int style, int oddness) {
  // Without a grid there is no cell to show.
  if (info.Columns == 0 || info.Rows == 0) return false;
  // Both divisions round down: 1000 pixels at 10 % over 12 columns give 100 / 12 = 8, just
  // accepted, while 13 columns give 7 and are refused.
  const int64_t b = int64_t{scale} * info.PictureWidth / 100 / info.Columns;
  const int64_t d = int64_t{scale} * info.PictureHeight / 100 / info.Rows;
  if (b < MinPreviewCell || d < MinPreviewCell || b > MaxPreviewCell || d > MaxPreviewCell)
    return false;
  if (canvas) DrawPreviewPiece(*canvas, static_cast<int>(b), static_cast<int>(d), style, oddness);
  return true;
}

TPieceSizeChooser::TPieceSizeChooser(Host& host)
    : FHost(host), FPreview(PreviewWidth, PreviewHeight) {}

Answer TPieceSizeChooser::Run(TJigsaw& jigsaw) {
  // Clears the pointer on every way out, an exception from the modal window included.
  struct Forget {
    TJigsaw*& Jigsaw;
    ~Forget() { Jigsaw = nullptr; }
  } forget{FJigsaw};
  FJigsaw = &jigsaw;
  FormShow();
  const Answer answer = FHost.ShowModal("PieceSizeDlg");
  if (answer == Answer::Ok) OKClick();
  return answer;
}

int TPieceSizeChooser::ScalePosition() const {
  return FHost.Ctl().Get(P + "ScrollBarScale").Tag;
}

int TPieceSizeChooser::OddnessPosition() const {
  return FHost.Ctl().Get(P + "ScrollBarOdd").Tag;
}

void TPieceSizeChooser::SetScalePosition(int position) {
  position = std::clamp(position, ScaleBarMin, ScaleBarMax);
  // An unmoved bar changes nothing, which also ends the recursion when ScrollBarChange springs the
  // scale back.
  if (position == ScalePosition()) return;
  FHost.Ctl().Change(P + "ScrollBarScale", [&](ControlState& s) { s.Tag = position; });
  ScrollBarChange();
}

void TPieceSizeChooser::SetOddnessPosition(int position) {
  position = std::clamp(position, 0, OddnessBarMax);
  if (position == OddnessPosition()) return;
  FHost.Ctl().Change(P + "ScrollBarOdd", [&](ControlState& s) { s.Tag = position; });
  ScrollBarChange();
}

void TPieceSizeChooser::FormShow() {
  Controls& c = FHost.Ctl();
  const TJigInfo& info = FJigsaw->Info();
  SetScalePosition(info.Scale);
  SetOddnessPosition(info.Oddness);
  // The setters return early when a bar already stands at the jigsaw's value, so the labels are
  // written here as well.
  c.SetCaption(P + "LabelScale", std::to_string(ScalePosition()) + "%");
  c.SetCaption(P + "LabelOdd", std::to_string(OddnessPosition()));
  LightLamp(info.CutStyle);
  FChosenStyle = std::clamp(info.CutStyle, int32_t{csClassic}, int32_t{csMixture});
  DrawPreview();
  // The setters above may have set the flag; it is cleared last, or OK on an untouched dialog
  // would cut again.
  FChanged = false;
}

void TPieceSizeChooser::ScrollBarChange() {
  // A scale whose cells the preview refuses springs back, which runs this again.
  if (!DrawPreview()) SetScalePosition(LastGoodScale);
  // Read back from the bar, not from the requested value. If 300 is refused after 100, the nested
  // call restores 100 and this outer pass records 100 too.
  LastGoodScale = ScalePosition();
  Controls& c = FHost.Ctl();
  c.SetCaption(P + "LabelScale", std::to_string(ScalePosition()) + "%");
  c.SetCaption(P + "LabelOdd", std::to_string(OddnessPosition()));
  FChanged = true;
}

void TPieceSizeChooser::LightLamp(int style) {
  for (int k = 0; k < 6; ++k)
    FHost.Ctl().SetChecked(P + StyleLamps[k], k + 1 == style);
}

void TPieceSizeChooser::StyleClick(int style) {
  LightLamp(style);
  FChosenStyle = style;
  ScrollBarChange();
}

bool TPieceSizeChooser::DrawPreview() {
  uint32_t color = FHost.Ctl().Get(P + "PaintBox1").Color;
  // A set top bit marks a system colour, whose index is in the low byte.
  if (color & 0x80000000u) color = FHost.SystemColor(static_cast<int>(color & 0xFF));
  gfx::Canvas canvas(FPreview);
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  // Cleared before the size check, so a refused scale leaves no old piece behind.
  canvas.Rectangle(0, 0, PreviewWidth, PreviewHeight);
  return PreviewPiece(&canvas, FJigsaw->Info(), ScalePosition(), FChosenStyle, OddnessPosition());
}

void TPieceSizeChooser::ApplyClick() {
  ZODU_ASSERT(FJigsaw != nullptr);
  FChosenStyle = std::clamp(FChosenStyle, int{csClassic}, int{csMixture});
  bool failed = false;
  // A refused or unallocatable cut; a broken contract travels on.
  try {
    FJigsaw->SetCutOptions(OddnessPosition(), FChosenStyle);
    FJigsaw->Recut(ScalePosition());
  } catch (const ZoduError&) {
    failed = true;
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) {
    FHost.Message(MessageKind::Error, RecutFailedText, MessageButtons::Ok);
    // Outside the try block, so an error from this second cut reaches the caller.
    FJigsaw->Recut(100);
  }
  FChanged = false;
}

void TPieceSizeChooser::OKClick() {
  // ApplyClick clears the flag, so OK straight after Apply does not cut twice.
  if (FChanged) ApplyClick();
}
