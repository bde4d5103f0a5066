// TPieceSizeChooser: the piece size and shape dialog without its window. It
// owns the dialog's chosen style, its changed flag and the preview of one
// piece, keeps the bars, labels and lamps in the "PieceSizeDlg." controls, and
// cuts the jigsaw again only on Apply or OK. A scale whose cells would be under
// 8 or over 640 pixels never reaches the cut; a cut that fails falls back to 100 %.
#pragma once
#include <string>

#include "gfx/bitmap.h"
#include "host/host.h"
#include "util/jiginfo.h"

namespace gfx {
class Canvas;
}
class TJigsaw;

// The scale bar's and the oddness bar's ranges and steps.
inline constexpr int ScaleBarMin = 10, ScaleBarMax = 300;
inline constexpr int ScaleBarSmallChange = 10, ScaleBarLargeChange = 20;
inline constexpr int OddnessBarMax = 10;
// The size of the preview's paint box.
inline constexpr int PreviewWidth = 213, PreviewHeight = 194;
// A cell of the preview is refused below or above these sides.
inline constexpr int MinPreviewCell = 8, MaxPreviewCell = 640;

// The style buttons and their lamps in CutStyle order 1 .. 6.
inline constexpr const char* StyleButtons[6] = {"BtnClassic", "BtnBlip",  "BtnSquare",
                                                "BtnStar",    "BtnRound", "BtnMix"};
inline constexpr const char* StyleLamps[6] = {"LEDClassic", "LEDBlip",  "LEDSquare",
                                              "LEDStar",    "LEDRound", "LEDMix"};

// The message of a re-cut that failed, before the cut at 100 %.
inline constexpr const char* RecutFailedText =
    "Insufficient graphics resources to set such a large piece size - reducing the number of "
    "Windows desktop colors may help.  Setting scale factor back to 100%...";

// The last scale the preview accepted: 100 at the start, kept between openings.
extern int LastGoodScale;
void ResetLastGoodScale();

// One piece of a cellWidth x cellHeight cell in a style (1 .. 6) and with an
// oddness (0 .. 10), filled red on canvas, its cell's top-left corner a
// quarter cell in from the origin to leave room for the knobs. Mixture shows
// Blip, Classic, Stars and Bubbles on the top, left, bottom and right sides.
// No random draw is made.
void DrawPreviewPiece(gfx::Canvas& canvas, int cellWidth, int cellHeight, int style, int oddness);

// Whether a cell of the jigsaw's grid (info's columns and rows over its
// picture) at scale percent lies within the preview's limits; with a canvas,
// the piece is drawn there too.
bool PreviewPiece(gfx::Canvas* canvas, const TJigInfo& info, int scale, int style, int oddness);

class TPieceSizeChooser {
public:
  explicit TPieceSizeChooser(Host& host);

  // The commands' sequence: filled from the jigsaw's settings, shown
  // modally ("PieceSizeDlg"), and on OK applied when something changed.
  Answer Run(TJigsaw& jigsaw);

  // The bars as the user moves them: clamped to their range; a position that
  // differs runs the change (a new preview, or the scale springs back).
  void SetScalePosition(int position);
  void SetOddnessPosition(int position);
  // A style button: its lamp alone lit and a new preview; nothing is cut.
  void StyleClick(int style);
  // Cuts the jigsaw again at the bars' settings and the chosen style; a
  // failure shows RecutFailedText and cuts at 100 %.
  void ApplyClick();

  int ScalePosition() const;
  int OddnessPosition() const;
  int ChosenStyle() const { return FChosenStyle; }
  bool Changed() const { return FChanged; }
  // What the paint box shows: the preview at the current settings.
  const gfx::Bitmap& Preview() const { return FPreview; }

private:
  void FormShow();
  void OKClick();
  void ScrollBarChange();
  void LightLamp(int style);
  // The paint box cleared to its colour, then the piece when the scale is allowed.
  bool DrawPreview();

  Host& FHost;
  TJigsaw* FJigsaw = nullptr;
  int FChosenStyle = 1;
  bool FChanged = false;
  gfx::Bitmap FPreview;
};
