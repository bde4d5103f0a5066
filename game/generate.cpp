#include "game/jigsaw.h"

void TJigsaw::BuildPuzzle() {
  LoadPicture(FPicture);
  FFullPicture = FPicture;
}
