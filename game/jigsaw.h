// TJigsaw: the game object, top of the chain TPieces <- TBoxes <- TMove <-
// TJigsaw. It owns the gift's trailer copy and the gift file's path, reads the
// gift (LoadZodu), decodes its picture and drives the start of a jigsaw. It
// never touches a window except through the Host.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/move.h"
#include "game/zodu_file.h"

enum GameState : uint8_t { gsNotStarted = 0, gsPlaying = 2 };

class TJigsaw : public TMove {
public:
  // giftFile: the gift to play (the running program itself, or a gift named
  // on the command line); its saved game lies beside it.
  TJigsaw(Host& host, const std::string& giftFile);
  ~TJigsaw() override;

  // Reads and checks the trailer, fills the splash window, the order form's
  // distributor label, the music file, the main window's settings and TJigInfo.
  void LoadZodu();
  // Decodes the gift's picture into bitmap.
  void LoadPicture(gfx::Bitmap& bitmap);
  // Writes the gift's music to a new file and returns its name ("" without music).
  std::string ExtractMusic();
  // Fills the closing splash window from the trailer.
  void SetClosingTexts();

  // Decodes the picture and records its size; the cut follows in the piece layers.
  void BuildPuzzle();
  // Stores a new irregularity and cut style for the next cut.
  void SetCutOptions(int oddness, int cutStyle);
  // The cut of a re-cut at a new scale (0: nothing): map, masks, the stretched
  // picture and the piece images; Recut adds the turns and the board.
  void RecutPieces(int scalePercent);
  void SetState(GameState state);
  // Sound effects on or off; switching them on confirms with the join sound.
  void SetSound(bool on);
  bool IsPlaying() const { return FGameState == gsPlaying; }

  const TZoduTrailer& Trailer() const { return FTrailer; }
  const std::string& ZoduFileName() const { return FZoduFileName; }
  const gfx::Bitmap& FullPicture() const { return FFullPicture; }

private:
  // The splash memo, label and size steps shared by the start and close texts.
  void FillSplashTexts(const std::string& text, const std::string& colorName, uint8_t alignment,
                       const TZoduFont& font, bool shrinkFormFirst);

  gfx::Bitmap FFullPicture;
  GameState FGameState = gsNotStarted;
  TZoduTrailer FTrailer;
  std::string FGiftFile;
  std::string FZoduFileName;
};
