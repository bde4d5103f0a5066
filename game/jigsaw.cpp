#include "game/jigsaw.h"

#include <filesystem>

#include "game/options.h"
#include "host/host.h"
#include "util/jiginfo.h"

namespace {

// The file's full path; a name that has none (an empty one) stays as it is.
std::string FullPath(const std::string& file) {
  std::error_code failed;
  const std::filesystem::path path = std::filesystem::absolute(file, failed);
  return failed ? file : path.lexically_normal().string();
}

const char* const CheatItems[] = {"Hint1",       "Hint2",  "RightWayUp1",
                                  "RightWayUp2", "Solve1", "Solve2"};

void EnableRotateItems(Controls& c, bool on) {
  c.SetEnabled("RotateRight", on);
  c.SetEnabled("RotateLeft", on);
}

} // namespace

// The gift's full path is known from the start, so a saved game can be
// deleted before the gift is read (Restart on a new game object).
TJigsaw::TJigsaw(Host& host, const std::string& giftFile)
    : TViewOfHost(host), TMove(FHostView), FZoduFileName(FullPath(giftFile)) {
  Controls& c = host.Ctl();
  ReadOptionsFromMenus(c, Config());
  c.Change("PaintBox1", [](ControlState& s) { s.Color = 0xFFFFFF; });
  EnableRotateItems(c, Config().AllowRotation);
  c.SetDown("SpeedSound", Config().SoundOn);
  SetCheating(false, false);
}

TJigsaw::~TJigsaw() = default;

void TJigsaw::SetSound(bool on) {
  Config().SoundOn = on;
  if (on) PlaySound(1);
}

void TJigsaw::SetShadows(bool on) {
  Config().ShowShadows = on;
}

void TJigsaw::SetCheating(bool on, bool remember) {
  if (remember) Config().AllowCheats = on;
  if (!IsPlaying()) return;
  for (const char* item : CheatItems)
    FHost.Ctl().SetEnabled(item, on);
}

bool TJigsaw::SetRotation(bool on, const std::string& question) {
  if (IsPlaying()) {
    Config().AllowRotation = on;
    if (on) {
      const Answer answer = FHost.Message(MessageKind::Confirmation,
                                          "Would you like some pieces randomly rotated now?",
                                          MessageButtons::YesNoCancel);
      if (answer == Answer::Cancel)
        on = false;
      else if (answer == Answer::Yes)
        DisarrangePieces("Rotation", true); // the board's loose pieces at random turns
    } else {
      bool turned = false;
      for (int k = 0; k < PieceTotal() && !turned; ++k)
        turned = Piece(k).Rotation != 0;
      if (turned) {
        if (FHost.Message(MessageKind::Confirmation, question, MessageButtons::YesNo) ==
            Answer::Yes)
          CheatAllRightWayUp();
        else
          on = true;
      }
    }
  }
  EnableRotateItems(FHost.Ctl(), on);
  Config().AllowRotation = on;
  return on;
}

void TJigsaw::CheatAllRightWayUp() {
  // A lifted selection is put back first, so that no piece turns while hidden.
  EndSelection();
  ++FJigInfo.CheatCount;
  for (int k = 0; k < PieceTotal(); ++k) {
    TFormPiece& piece = Piece(k);
    if (piece.Rotation == 0) continue;
    const int turns = (4 - piece.Rotation) % 4;
    // A joined piece turns its whole group now, so the rest of the group is
    // upright when its turn in the loop comes.
    if (piece.Joined)
      RotateGroup(piece, turns, false);
    else
      piece.PendingTurns = static_cast<uint8_t>(turns);
  }
  RotatePieces(AllPieces(), 0, true);
  const ControlState& box = FHost.Ctl().Get("PaintBox1");
  ResizeBoard(box.Width, box.Height, IsPlaying());
  FHost.Invalidate({0, 0, box.Width, box.Height});
}
