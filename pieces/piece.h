// TFormPiece and TPieces: the piece record and the lowest layer of the game
// object. TPieces owns the jigsaw's description (TJigInfo), the master list of
// pieces (always in Index order), the
// picture at the current scale, the piece map and seeds of a cut, the mask
// buffer with its two mask sheets, the wood texture and the two sprite
// painters. It cuts the picture into
// pieces, turns pieces in their cells, ranks their colours and draws pieces
// into a given bitmap, clipped; it never draws to the screen or knows the trays,
// and reports its long steps' progress through a TWorkReport.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/jpeg.h"
#include "gfx/mono_bitmap.h"
#include "pieces/config.h"
#include "pieces/edges.h"
#include "pieces/sprites.h"
#include "pieces/work_report.h"
#include "util/jiginfo.h"

enum ShapeClassIndex : uint8_t {
  scCorner = 0,
  scTopEdge = 1,
  scRightEdge = 2,
  scBottomEdge = 3,
  scLeftEdge = 4,
  scInterior = 5
};

// The picture's size in TJigInfo, the units of a piece's relative position.
struct TPictureSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

class TFormPiece {
public:
  gfx::Rect PieceRect() const { return gfx::RectOfSize(Left, Top, Width, Height); }
  gfx::Point HomePoint() const { return {HomeX, HomeY}; }
  // The piece's box of the picture, unturned: on odd turns Width and Height
  // are the box's height and width.
  gfx::Rect HomeBox() const {
    return Rotation % 2 ? gfx::RectOfSize(HomeX, HomeY, Height, Width)
                        : gfx::RectOfSize(HomeX, HomeY, Width, Height);
  }
  void MoveBy(int dx, int dy) {
    Left += dx;
    Top += dy;
  }
  // Left and Top from the relative position inside a container (picture units
  // mapped onto the container's span), rounded half to even.
  void RelativeToBoard(const gfx::Rect& container, const TPictureSize& picture);
  // The inverse: the relative position of Left and Top inside the container.
  void BoardToRelative(const gfx::Rect& container, const TPictureSize& picture);
  void SetPosition(int x, int y, const gfx::Rect& container, const TPictureSize& picture);

  uint32_t Tray = 0;
  int32_t Index = 0;
  int32_t HomeX = 0, HomeY = 0;
  double RelX = 0, RelY = 0;
  int32_t Left = 0, Top = 0;
  int32_t SheetX = 0, SheetY = 0;
  uint16_t Width = 0, Height = 0;
  int32_t Group = 0;
  int32_t ColorKey = 0;
  uint16_t RandomKey = 0;
  uint8_t Rotation = 0;
  uint8_t PendingTurns = 0;
  bool Joined = false;
  bool Surrounded = false;
  bool Hidden = false;
  bool Placed = false;
  uint8_t ShapeClass = 0;
  TSpriteData BevelSprite; // empty while the outline style is None
  TSpriteData WoodSprite;  // empty unless the outline style is Wood
};

// True for a black (marked) pixel of a mask; pixels outside it count as white.
inline bool IsMarked(const gfx::MonoBitmap& mask, int x, int y) {
  return x >= 0 && y >= 0 && x < mask.Width() && y < mask.Height() && !mask.Bit(x, y);
}

// Lists of the master list's records, as trays and the moving selection keep them.
using TPieceList = std::vector<TFormPiece*>;

// The board position at which a's box lies in its true place next to b, given
// b's rotation; nothing for a rotation outside 0 .. 3.
std::optional<gfx::Point> FitPosition(const TFormPiece& a, const TFormPiece& b);
inline void SnapTo(TFormPiece& a, const TFormPiece& b) {
  if (auto p = FitPosition(a, b)) {
    a.Left = p->X;
    a.Top = p->Y;
  }
}
// The shape class of piece index k in a grid of count pieces and columns columns.
uint8_t ShapeClassOf(int k, int count, int columns);

// Copies of the intermediate maps of a cut, for the tools that inspect it.
struct TCutSnapshots {
  std::vector<uint8_t> PieceMap; // after the pinholes are closed
  std::vector<uint8_t> WorkMap;  // after extraction
};

// The sizes a cut settles, before they are stored in TJigInfo.
struct TCutSizes {
  int CellSize = 0;
  int PieceExtent = 0;
  int SheetWidth = 0;
  int SheetHeight = 0;
};

// The products of a cut set aside while the next cut is built, so that a cut
// which fails half-way can give the previous one back whole.
struct TCutProducts {
  gfx::Bitmap24 Picture;
  std::vector<uint8_t> MaskBuffer;
  std::vector<TFormPiece> Pieces;
  TJigInfo Info;
  uint32_t RandomState = 0;
  int32_t BevelWidth = 0;
  int32_t WoodDepth = 0;
};

struct TRotationBuffers;

class TPieces {
public:
  // report takes the progress of the long steps; it outlives the object.
  explicit TPieces(TWorkReport& report);
  virtual ~TPieces();

  TJigConfig& Config() { return *FConfig; }
  // The jigsaw's description: filled from the gift, set by every cut, saved
  // with the game.
  TJigInfo& Info() { return FJigInfo; }
  const TJigInfo& Info() const { return FJigInfo; }
  TPictureSize PictureSize() const { return {FJigInfo.PictureWidth, FJigInfo.PictureHeight}; }

  // The master list.
  void CreatePieceList();
  void FreePieceList();
  TPieceList AllPieces() const;
  TFormPiece& Piece(int index) { return *FPieces[static_cast<size_t>(index)]; }
  int PieceTotal() const { return static_cast<int>(FPieces.size()); }

  // Queries and list operations.
  bool IsInside(const TFormPiece& piece, int x, int y) const;
  static void OffsetPieces(const TPieceList& list, int dx, int dy);
  static void SetHidden(const TPieceList& list, bool value);
  static void SetPlaced(const TPieceList& list, bool value);
  // colour: a Windows colour value 0x00BBGGRR.
  static void FillArea(gfx::Bitmap& bitmap, const gfx::Rect& rect, uint32_t colour);
  // Blackens every piece's shape at its board rectangle in bitmap.
  void StampShapes(const TPieceList& list, gfx::Bitmap& bitmap) const;
  // Moves r back into area so that it overlaps by half a cell; true when it moved.
  bool KeepInArea(gfx::Rect& r, const gfx::Rect& area) const;
  // Each listed piece's ShapeClass from its Index in the whole grid, so a
  // tray's part of the pieces is classified as the whole list would be.
  void ClassifyShapes(const TPieceList& list);
  void Scatter(const TPieceList& list, const gfx::Rect& rect);

  // The cut, in order: piece map, extraction, masks, images (with outlines).
  // BuildPieceMap draws into FPieceMap at the scaled size from TJigInfo.
  void BuildPieceMap(bool oldGenerator);
  // Fills workMap piece by piece, sets every box and the cell and sheet sizes
  // in TJigInfo; returns the size of one mask in bytes.
  int ExtractPieces(std::vector<uint8_t>& workMap);
  void BuildMasks(const std::vector<uint8_t>& lineMap, const std::vector<uint8_t>& workMap,
                  std::vector<uint8_t>& maskBuffer);
  // Wraps the mask sheets, places every piece's cell and builds the outline
  // sprites. A piece's image is never stored: it is drawn from its box of the
  // picture, turned as the piece is, through its shape mask.
  void BuildPieceImages(std::vector<uint8_t>& maskBuffer);
  // The whole sequence on FPieceMap: extraction, the mask buffer, the masks;
  // then the piece map and seeds are released.
  void BuildMaskBuffer();
  // Each piece's average colour (0x00BBGGRR) from the picture, sampled every
  // fourth pixel of its box.
  void MeasureColors();
  // Measures every piece's colour from the picture and replaces it by its
  // rank along the nearest-colour chain from piece 0, with ColorRankBit set.
  void RankColors();

  // Quarter turns: every piece of the list turns clockwise by extraTurns plus
  // its PendingTurns, in its cell of the mask sheets; its box size
  // swaps on odd turns and its sprites are rebuilt from the turned shape.
  // Progress "Rotating: " only with showProgress; the hourglass only for more
  // than one piece. Pieces not reached when a step fails keep their turns.
  void RotatePieces(const TPieceList& list, int extraTurns, bool showProgress);
  // Without random every piece's Rotation becomes pending on freshly cut
  // images; with random every piece that is not Joined draws Random(4). Then
  // the turns are applied, with progress when rotation is allowed.
  void SetupRotations(const TPieceList& list, bool random);

  // The current cut's products moved aside (the layer holds no cut after
  // this), and given back after a failed cut.
  TCutProducts SetCutAside();
  void RestoreCut(TCutProducts&& saved);

  // Outlines.
  void BuildOutlineSprites(std::vector<uint8_t>& maskBuffer);
  void BuildBevelSprite(TFormPiece& piece, const gfx::MonoBitmap& mask, int x0, int y0,
                        std::vector<uint8_t>& work);
  void BuildWoodSprite(TFormPiece& piece, const gfx::MonoBitmap& mask, int x0, int y0,
                       std::vector<uint8_t>& work);
  void DrawPiece(const TFormPiece& piece, gfx::Bitmap& bitmap, const gfx::Rect* clip) const;
  void DrawWoodSide(const TFormPiece& piece, gfx::Bitmap& bitmap, const gfx::Rect* clip) const;
  void DrawPieces(const TPieceList& list, gfx::Bitmap& bitmap, const gfx::Rect* clip) const;

  // The products of a cut, for the layers above and the tools.
  const gfx::Bitmap24& Picture() const { return FPicture; }
  gfx::Bitmap24& Picture() { return FPicture; }
  // Every piece's image in its cell of a sheet of the mask sheets' layout,
  // turned as the piece is, black outside its shape: what the pieces look
  // like, for the tools and the tests (the game keeps no such sheet).
  gfx::Bitmap24 ImageSheet() const;
  const std::vector<uint8_t>& PieceMap() const { return FPieceMap; }
  std::vector<uint8_t>& PieceMap() { return FPieceMap; }
  const std::vector<uint8_t>& MaskBuffer() const { return FMaskBuffer; }
  const gfx::MonoBitmap& OutlineMask() const { return FOutlineMask; }
  const gfx::MonoBitmap& ShapeMask() const { return FShapeMask; }
  TSeeds& Seeds() { return FSeeds; }
  int BevelWidth() const { return FBevelWidth; }
  int WoodDepth() const { return FWoodDepth; }

  // zodu-tool's choice of edge generator for the next cuts (true: the older
  // one); nothing lets the game's state and format decide.
  void ForceOldGenerator(std::optional<bool> old) { FForcedOldGenerator = old; }
  // While set, the next cuts copy their maps there (nil: no copies).
  void KeepCutMaps(TCutSnapshots* snapshots) { FCutSnapshots = snapshots; }

  // Bevel width and wood depth for a style and the cell sizes.
  static int BevelWidthFor(int outlineStyle, int cellSize);
  static int WoodDepthFor(int pieceExtent);

protected:
  // Decodes the wood texture resource "SOLID" and gives its palette to the
  // wood painter; a missing or damaged resource fails the construction.
  void LoadWoodTexture();
  // One piece of a rotation pass: it touches only the piece, its cells of the
  // mask sheets and buffers, so pieces may turn side by side.
  void RotateOne(TFormPiece& piece, int extraTurns, TRotationBuffers& buffers);
  // One piece's average colour, into its ColorKey.
  void MeasureColor(TFormPiece& piece) const;

  TWorkReport& FReport;
  TJigInfo FJigInfo;
  std::unique_ptr<TJigConfig> FConfig;
  int32_t FBevelWidth = 0;
  bool FJoinPending = false;
  int32_t FWoodDepth = 0;
  std::vector<std::unique_ptr<TFormPiece>> FPieces;
  // The picture at the current scale, 24-bit: the largest block of the game,
  // only ever read into 32-bit bitmaps.
  gfx::Bitmap24 FPicture;
  gfx::MonoBitmap FOutlineMask; // wraps the first half of the mask buffer
  gfx::MonoBitmap FShapeMask;   // wraps the second half
  gfx::Bitmap FBoardBuffer;
  gfx::PaletteImage FWoodTexture;
  TSprite FBevelPainter{true, 0};
  TSprite FWoodPainter{false, 0};
  TSeeds FSeeds;
  std::vector<uint8_t> FPieceMap;
  std::vector<uint8_t> FMaskBuffer;
  TCutSnapshots* FCutSnapshots = nullptr;
  std::optional<bool> FForcedOldGenerator;
};
