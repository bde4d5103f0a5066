// TJigsaw: the game object, top of the chain TPieces <- TBoxes <- TMove <-
// TJigsaw. It owns the gift's trailer copy and the gift file's path, reads the
// gift (LoadZodu), cuts its picture the same way every time from the gift's
// seed, lays out a new game, cuts again at another scale without losing the
// previous cut when that fails, and applies the player options' setters. It
// never touches a window except through the Host, which the layers below reach
// through its board view (THostView).
#pragma once
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "board/move.h"
#include "game/board_mouse.h"
#include "game/host_view.h"
#include "game/save_place.h"
#include "game/zodu_file.h"

struct TSavedGame;

enum GameState : uint8_t { gsNotStarted = 0, gsPlaying = 2 };

// The questions SetRotation asks when rotation goes off with turned pieces:
// from the menu command, and when a resumed game has turned pieces while the
// menu has rotation off.
inline constexpr const char* RotationOffQuestion =
    "Press 'Yes' to turn all pieces the right way up.";
inline constexpr const char* ResumedRotationQuestion =
    "The puzzle has rotated pieces but the rotation option is currently disabled.  Press 'Yes' to "
    "turn all pieces the right way up or 'No' to re-enable rotation.";

class TJigsaw : private TViewOfHost, public TMove {
public:
  // giftFile: the gift to play (the running program itself, or a gift named
  // on the command line); its saved game lies beside it. The options are read
  // from the menus.
  TJigsaw(Host& host, const std::string& giftFile);
  ~TJigsaw() override;

  Host& GetHost() { return FHost; }

  // Reads and checks the trailer, fills the splash window, the order form's
  // distributor label, the music file, the main window's settings and TJigInfo.
  void LoadZodu();
  // Decodes the gift's picture into bitmap.
  void LoadPicture(gfx::Bitmap24& bitmap);
  // Starts decoding the picture of the gift named, on a thread of its own,
  // before the window exists; the first LoadZodu of that gift takes it over.
  static void DecodePictureEarly(const std::string& fileName);
  // The picture's size from its header, refused as LoadPicture refuses it.
  gfx::JpegSize ReadPictureSize() const;
  // Writes the gift's music to a new file and returns its name ("" without music).
  std::string ExtractMusic();
  // Fills the closing splash window from the trailer.
  void SetClosingTexts();

  // The start of a jigsaw on a loaded gift, as the session's start,
  // a declined resume, a restart and the tools run it: the cut, the saved game
  // resumed (only when mayResume) or a new layout, the play state, the board
  // built for the paint box's size and painted at once. True when resumed.
  bool StartJigsaw(bool mayResume);
  // A declined resume and Restart: the saved game deleted, the gift read
  // again and started with a new layout.
  void StartNewGame();
  // What the board's paint event does for an area of the screen.
  void PaintBoardArea(const gfx::Rect& area);

  // Whether a jigsaw was fully started (StartJigsaw returned) and so holds a
  // game of the player's: a start that failed half-way, or one still asking
  // about a saved game it could not read, has nothing worth keeping.
  bool HasStartedGame() const { return FGameStarted; }
  // Where the next save goes: beside the gift (game/save_place.h: its designed
  // name, or its whole name when the designed one holds another gift's game),
  // or in the user's saved-games folder where the gift's folder cannot be
  // written; "" when every such place holds another gift's game.
  std::string SavedGameName() const;
  // Writes the saved game whole or not at all (a temporary file in the
  // target's folder, synced, renamed over the old one); where that fails, in
  // the user's saved-games folder. Nothing is written unless HasStartedGame(),
  // so a game that did not start never replaces a saved one. A failure in
  // both places raises ZoduError "Your game could not be saved ..." naming the
  // folders and the reasons, and leaves an older save as it was.
  void SaveGame();
  // With a saved game of this gift that fits the puzzle just built (the
  // newest of its places, beside the gift or in the user's folder):
  // everything of it restored and the puzzle cut again from its settings
  // (true). Without one, or with one that cannot be used (the user is told
  // why), a new layout (false); a save of another gift is left alone. Either
  // way the game ends in the play state.
  bool ResumeOrStart();
  // Deletes this gift's saved games, wherever they lie.
  void DeleteSavedGame();

  // Decodes the picture and cuts it at 100 % from the gift's settings: grid,
  // the reseeded generator, piece map, the board tray holding every piece,
  // masks, images and the ranked colour keys.
  void BuildPuzzle();
  // The first layout of a new game: every piece scattered over the board in
  // a new group of its own.
  void StartNewLayout();
  // After a saved game was read: the cut again at the saved scale, the board's
  // groups at their saved relative places, the saved board colour.
  void ResumeCut();
  // Cuts again at a new scale (0: nothing), reseeded, keeping every piece's
  // rotation, group and place; then the board is rebuilt. A cut that fails
  // raises its error and leaves the previous cut as it was.
  void Recut(int scalePercent);
  // Stores a new irregularity and cut style for the next cut.
  void SetCutOptions(int oddness, int cutStyle);
  // The cut of a re-cut at a new scale (0: nothing): map, masks, the stretched
  // picture and the piece images; Recut adds the turns and the board.
  void RecutPieces(int scalePercent);
  // Entering play sets the snap divisor and enables the play commands.
  void SetState(GameState state);
  bool IsPlaying() const { return FGameState == gsPlaying; }

  // The player options' setters, called by the menu commands.
  // Sound effects on or off; switching them on confirms with the join sound.
  void SetSound(bool on);
  void SetShadows(bool on);
  // With remember the option is stored; in play the six cheat items follow on.
  void SetCheating(bool on, bool remember);
  // Rotation on or off, with the questions that go with it in play; returns
  // the setting that holds afterwards, for the menu's check mark.
  bool SetRotation(bool on, const std::string& question);
  // Turns every piece the right way up (joined groups as a whole), counted
  // as a cheat, and rebuilds the board.
  void CheatAllRightWayUp();

  // ==== Play loop, texts and pictures (game/play_loop.cpp, game/pictures.cpp) ====
  // The main window's once-a-second work while a jigsaw is played: the solved
  // counter, the clock, the playing time and the completion with its
  // congratulations and zoom windows. Tolerates being entered again from
  // those modal windows.
  void TimerTick();
  // "You solved all %d pieces in %d minutes and %d seconds" and the cheat suffix.
  std::string GetSolvedText() const;
  // The about-this-jigsaw window's texts into its controls ("AboutJigDlg.").
  void FillAboutJigsaw();
  // The picture at the current scale stretched over the whole target.
  void DrawPicture(gfx::Bitmap& target) const;
  // The picture window's client size ("OverlayForm") snapped to the picture's shape.
  void FitPictureWindow();
  // The whole picture, fitted and centred on black (stretched where the
  // margins would be under 10 %), over the whole target.
  void DrawZoomPicture(gfx::Bitmap& target) const;

  TBox* CurrentTray() const { return FCurrentTray; }

  const TZoduTrailer& Trailer() const { return FTrailer; }
  const std::string& ZoduFileName() const { return FZoduFileName; }
  // The picture as decoded, at 100 % whatever the scale.
  const gfx::Bitmap24& FullPicture() const {
    return FFullPicture.IsEmpty() ? FPicture : FFullPicture;
  }

private:
  // A checked saved game into the records, the pieces, the trays and the options.
  void ApplySavedGame(const TSavedGame& game);
  // The fields that tell this gift's saved games from another's.
  TGiftIdentity GiftIdentity() const;
  // Every place a save of this gift may lie, in the order a start looks.
  std::vector<std::string> SavedGamePlaces() const;
  // The picture window keeps its client width and takes the picture's shape.
  void FitPictureWindowHeight();

  // The splash memo, label and size steps shared by the start and close texts.
  void FillSplashTexts(const std::string& text, const std::string& colorName, uint8_t alignment,
                       const TZoduFont& font, bool shrinkFormFirst);

  // The images with their sprites drawn from the masks, with the hourglass.
  void DrawPieceImages();
  // The loaded gift's picture decoded ahead on a thread of its own, while the
  // window is made and the shapes are cut; TakePicture gives it (or its error), or
  // decodes it there and then when nothing was decoded ahead.
  void DecodePictureAhead();
  // The gift's picture stream, its header read and its size checked.
  std::vector<uint8_t> ReadPictureStream(gfx::JpegSize& size) const;
  void TakePicture(gfx::Bitmap24& bitmap);

  // Empty while the scale is 100: FPicture is then the decoded picture, and a
  // second copy is made only for a cut at another scale.
  gfx::Bitmap24 FFullPicture;
  GameState FGameState = gsNotStarted;
  bool FGameStarted = false;
  // The tray that commands apply to when none is named; always a tray of the
  // current tray list (the board after every cut).
  TBox* FCurrentTray = nullptr;
  TZoduTrailer FTrailer;
  std::string FZoduFileName;
  // Declared after the fields the decode reads, so it is waited for first.
  std::future<gfx::Bitmap24> FPictureAhead;

  // ==== Board mouse, piece popup, arranging (game/mouse.cpp, board_mouse.cpp, commands.cpp) ====
public:
  // The board's mouse events as the main window forwards them while a
  // jigsaw is started: every press except one made while both the left and
  // the right button are down, every move, and the left release only.
  // rightMouseAction is the main window's RightMouseAction (1: alternative).
  void MouseDown(TMouseButton button, int x, int y, int rightMouseAction);
  // A press as the board receives it, with the buttons held (TShiftBits)
  // after it: a press while both the left and the right button are down is
  // the second half of a two-button press and is not passed on.
  void BoardMouseDown(TMouseButton button, uint8_t buttonsHeld, int x, int y, int rightMouseAction);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  // A lifted selection is put back where it lies.
  void EndSelection();
  // Every piece of the tray becomes the band selection, to be dragged together.
  void SelectAllInTray(TBox& tray);
  // Where the last press that located a tray lay.
  gfx::Point ClickPos() const { return FClickPos; }
  // While the board popup is open: the band selection its press put back,
  // which New Tray takes.
  const TPieceList& PopupSelection() const { return FPopupSelection; }
  // The status line's help for the set of keys and buttons held (TShiftBits).
  void ShowModifierHint(uint8_t shift, int rightMouseAction);
  TDragState DragState() const { return FMouse.State(); }
  TFormPiece* ClickedPiece() const { return FClickedPiece; }

  // The piece popup's commands, on the piece of the last press.
  void RotatePiece(int quarterTurns);
  void SendPieceToBack();
  void UnlockPiece();
  // The arranging commands. sender is the item clicked: the tray popup's
  // items work on the tray of the last press, every other on the board.
  void ArrangePiecesAtEdge(const std::string& sender, bool byShape, bool byColor);
  void ArrangePiecesInGrid(const std::string& sender, bool byShape, bool byColor);
  void DisarrangePieces(const std::string& sender, bool withRotation);

private:
  // The machine sets the press fields below and the current tray.
  friend class TBoardMouse;
  // The tray an arranging command works on, which becomes the current tray.
  TBox& ArrangedTray(const std::string& sender);

  gfx::Point FClickPos;
  TFormPiece* FClickedPiece = nullptr;
  TPieceList FPopupSelection;
  TBoardMouse FMouse{*this};

public:
  // The tray bar's button of the tray numbered number: a click minimises or
  // restores the tray; a right press makes it the current tray and opens
  // PopupTrayIcon at the screen point.
  void TrayButtonClick(int number);
  void TrayButtonMouseDown(int number, TMouseButton button, gfx::Point screen);
  void SetCurrentTray(TBox& tray) { FCurrentTray = &tray; }
  // ==== end of the board mouse block ====

  // ==== Cheats and auto-solve (game/cheats.cpp) ====
public:
  // Before the piece popup opens: the neighbour of the pressed piece toward
  // the press, and the popup's cheat items enabled by it and by its turn.
  void PreparePiecePopup();
  // The neighbour flashed eight times, its tray restored first when minimised.
  void CheatShowNeighbor();
  // The neighbour turned like the pressed piece, glided to it and joined.
  void CheatFetchNeighbor();
  // The pressed piece's group turned upright, joining where it then fits.
  void CheatPieceRightWayUp();
  // Two pieces that belong together flashed, from the board's largest group.
  // Nothing (and no cheat counted) once every piece is joined.
  void CheatHint();
  // Solves the rest: each pass picks a piece of the board's largest group and
  // glides a neighbour of another group to it at the solve window's speed
  // ("SolveDlg.SpeedBar"), letting the application process messages between
  // the steps; a held left button skips the joining, a press cuts a glide
  // short. Pieces that share a group without being joined get groups of
  // their own first. Returns when every piece is joined, when StopSolving was
  // called (then at the next message processing), or after a pass that could
  // join nothing and left nothing new to try. While it runs, the commands that
  // would rebuild or replace the pieces are disabled, and it cannot be
  // started a second time.
  void AutoSolve();
  // The Auto-Solve! items: the solve window shown while AutoSolve runs and
  // closed (which stops solving) when it returns.
  void AutoSolveInWindow();
  void StopSolving() { FSolving = false; }
  bool IsSolving() const { return FSolving; }
  // The grid neighbour of piece on the side of (x, y), the piece's turn
  // undone, when it lies in another group; else the first neighbour up,
  // right, down or left in another group; nullptr when there is none.
  TFormPiece* NeighbourToward(const TFormPiece& piece, int x, int y);
  // Mover's group turned like anchor, lifted and glided to where mover fits
  // against anchor; false when an abortable glide was cut short. The group
  // stays lifted for the caller's drop.
  bool GlideToNeighbour(TFormPiece& anchor, TFormPiece& mover, bool abortable, int speed);
  TFormPiece* Neighbour() const { return FNeighbour; }

private:
  // The piece of the largest group's run where the k-th open piece lies (the
  // run's last piece when there are fewer); with refresh, every piece walked
  // has its snap targets computed first, which refreshes its Surrounded.
  TFormPiece& OpenPieceOfRun(const TLargestGroup& run, uint32_t k, bool refresh);
  // The piece shown lifted and then put back, waiting ms after each.
  void FlashPiece(TFormPiece& piece, uint32_t ms);
  // The commands that must wait while auto-solve runs, enabled or disabled.
  void EnableSolveRefusals(bool enabled);

  TFormPiece* FNeighbour = nullptr;
  // ==== end of the cheats block ====
};
