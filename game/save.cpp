// The start of a jigsaw and its saved game: the one start sequence every
// shell runs, the atomic writer of the file beside the gift (or in the user's
// own folder where the gift's cannot be written), and the resume
// that checks a whole file against the puzzle just built before it applies
// anything, so a damaged save gives a message and a new game, never half a board.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "game/jigsaw.h"
#include "game/options.h"
#include "game/saved_game.h"
#include "gfx/jpeg.h"
#include "host/host.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/timing.h"

namespace {

namespace fs = std::filesystem;

// The largest file a saved game of 65535 pieces and trays can be.
constexpr uint64_t MaxSavedGameSize =
    JigInfoSize + JigStateSize +
    65535ull * (PieceRecordASize + PieceRecordBSize + PieceRecordCSize) +
    65535ull * SavedTrayRecordSize + SavedOptionsSize;

std::string SystemReason(int error) {
  return std::strerror(error);
}

// The whole file, or ZoduError with the reason. A FIFO or device in the
// save's place is refused without blocking on it.
std::vector<uint8_t> ReadSavedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ZoduError(SystemReason(errno));
  struct stat info {};
  std::vector<uint8_t> bytes;
  try {
    if (::fstat(fd, &info) != 0) throw ZoduError(SystemReason(errno));
    if (!S_ISREG(info.st_mode)) throw ZoduError("it is not a regular file");
    if (static_cast<uint64_t>(info.st_size) > MaxSavedGameSize)
      throw ZoduError("the file is too large");
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ZoduError(SystemReason(errno));
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return bytes;
}

// "in the folder "F": reason", the part of a failed save's message for one place.
std::string InFolder(const fs::path& folder, const std::string& reason) {
  return "in the folder \"" + folder.string() + "\": " + reason;
}

fs::path FolderOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// Writes bytes to a new temporary file in the target's folder, flushes it to
// the disk and renames it over target, so a crash at any moment leaves either
// the old file or the new one, whole. On failure the temporary file goes,
// target is untouched and the result says where and why ("" on success).
std::string WriteFileAtomically(const fs::path& target, const std::vector<uint8_t>& bytes) {
  const fs::path folder = FolderOf(target);
  std::string name = (folder / (target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return InFolder(folder, SystemReason(errno));
  int error = 0;
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      error = errno;
    else
      done += static_cast<size_t>(n);
  }
  if (error == 0 && ::fchmod(fd, 0644) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    return InFolder(folder, SystemReason(error));
  }
  // The rename itself reaches the disk with the folder's entry.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return "";
}

// The user's saved-games folder is made on its first save.
std::string WriteInUserFolder(const fs::path& target, const std::vector<uint8_t>& bytes) {
  std::error_code made;
  fs::create_directories(target.parent_path(), made);
  if (made) return InFolder(target.parent_path(), made.message());
  return WriteFileAtomically(target, bytes);
}

// The fields a saved game keeps of a piece, copied either way between a
// piece and its saved record, which name them alike.
template <class To, class From> void CopyKeptFields(To& to, const From& from) {
  auto copy = [](auto& field, auto value) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
  };
  copy(to.HomeX, from.HomeX);
  copy(to.HomeY, from.HomeY);
  copy(to.Width, from.Width);
  copy(to.Height, from.Height);
  copy(to.ColorKey, from.ColorKey);
  copy(to.RelX, from.RelX);
  copy(to.RelY, from.RelY);
  copy(to.Group, from.Group);
  copy(to.RandomKey, from.RandomKey);
  copy(to.Rotation, from.Rotation);
  copy(to.Joined, from.Joined);
  copy(to.Surrounded, from.Surrounded);
  copy(to.Placed, from.Placed);
  copy(to.Tray, from.Tray);
}

} // namespace

bool TJigsaw::StartJigsaw(bool mayResume) {
  // Until the end of the start the game holds nothing of the player's: a
  // failure anywhere below leaves it so, and no save follows.
  FGameStarted = false;
  BuildPuzzle();
  bool resumed = false;
  if (mayResume) {
    resumed = ResumeOrStart();
  } else {
    StartNewLayout();
    SetState(gsPlaying);
  }
  // The board is built for the paint box as it is now (a resumed game may
  // have asked for its saved size, which is followed only as far as the
  // screen has room) and painted before anything else shows.
  const gfx::Point room = FHost.LargestBoard();
  FHost.Ctl().Change("PaintBox1", [&](ControlState& s) {
    s.Width = std::min(s.Width, room.X);
    s.Height = std::min(s.Height, room.Y);
  });
  const ControlState& box = FHost.Ctl().Get("PaintBox1");
  ResizeBoard(box.Width, box.Height, true);
  MarkPhase("layout and mural");
  RepaintRect({0, 0, box.Width, box.Height});
  FHost.UpdateNow("PaintBox1");
  MarkPhase("first paint");
  FGameStarted = true;
  FHost.PictureChanged();
  return resumed;
}

void TJigsaw::StartNewGame() {
  // The gift is read first: its trailer tells its saved games from another gift's.
  LoadZodu();
  DeleteSavedGame();
  StartJigsaw(false);
}

void TJigsaw::PaintBoardArea(const gfx::Rect& area) {
  PaintBoard(IsPlaying(), area, [this] { Recut(FJigInfo.Scale); });
}

TGiftIdentity TJigsaw::GiftIdentity() const {
  TGiftIdentity identity{FTrailer.Created, FTrailer.Title.substr(0, 64), FTrailer.Seed,
                         FJigInfo.PictureWidth, FJigInfo.PictureHeight};
  // A game object that has cut nothing yet (a restart's new one) reads the
  // picture's size from its header.
  if (Picture().IsEmpty()) {
    const gfx::JpegSize size = ReadPictureSize();
    identity.PictureWidth = static_cast<uint16_t>(size.Width);
    identity.PictureHeight = static_cast<uint16_t>(size.Height);
  }
  return identity;
}

std::vector<std::string> TJigsaw::SavedGamePlaces() const {
  std::vector<std::string> places = {DesignedSaveName(FZoduFileName).string()};
  const std::string whole = WholeSaveName(FZoduFileName).string();
  if (whole != places.front()) places.push_back(whole);
  const std::string mine = UserFolderSaveName(FZoduFileName).string();
  if (!mine.empty()) places.push_back(mine);
  return places;
}

std::string TJigsaw::SavedGameName() const {
  const fs::path designed = DesignedSaveName(FZoduFileName);
  // A player installed for every user carries its sample jigsaw in a folder
  // only root may write, and a gift may lie on a read-only disk: the game
  // goes to the user's own folder instead of being lost at every close. So it
  // does from a program folder the user may write (~/.local/bin).
  // A name beside the gift that holds another gift's game is passed over.
  const fs::path mine = UserFolderSaveName(FZoduFileName);
  const fs::path folder = FolderOf(designed);
  if ((::access(folder.c_str(), W_OK) != 0 || IsProgramFolder(folder)) && !mine.empty())
    return mine.string();
  const TGiftIdentity gift = GiftIdentity();
  for (const fs::path& beside : {designed, WholeSaveName(FZoduFileName)})
    if (OwnerOfSave(beside, gift) != SaveOwner::OtherGift) return beside.string();
  return mine.string();
}

void TJigsaw::SaveGame() {
  if (!FGameStarted) return;
  FJigState.BackColor = static_cast<int32_t>(FHost.Ctl().Get("MainForm").Color);
  FJigState.TrayCount = static_cast<uint16_t>(TrayCount());

  TSavedGame game;
  game.Info = FJigInfo;
  game.HasState = true;
  game.State = FJigState;
  for (int k = 0; k < PieceTotal(); ++k) {
    TSavedPiece saved;
    CopyKeptFields(saved, Piece(k));
    game.Pieces.push_back(saved);
  }
  game.TrayRecords = SaveTrays();
  SaveOptions(Config(), FHost.Ctl(), game.Options);
  const std::vector<uint8_t> bytes = EncodeSavedGame(game);

  const fs::path target = SavedGameName();
  if (target.empty())
    throw ZoduError("Your game could not be saved: the saved games beside the gift belong to other "
                    "jigsaws, and no folder of your own is known");
  const fs::path mine = UserFolderSaveName(FZoduFileName);
  std::string failure =
      target == mine ? WriteInUserFolder(target, bytes) : WriteFileAtomically(target, bytes);
  if (failure.empty()) return;
  // A full disk or a folder that refuses the file beside the gift: the
  // user's own folder keeps the game, and the next start finds it there.
  if (!mine.empty() && target != mine) {
    const std::string second = WriteInUserFolder(mine, bytes);
    if (second.empty()) return;
    failure += ", nor " + second;
  }
  throw ZoduError("Your game could not be saved " + failure);
}

bool TJigsaw::ResumeOrStart() {
  const std::vector<std::string> places = SavedGamePlaces();
  std::vector<fs::path> saves(places.begin(), places.end());
  RemoveStaleSaveTemporaries(saves);
  // This gift's newest save wins: a save that fell back to the user's folder
  // is newer than the one it could not replace beside the gift. A file no
  // gift can be told from is this gift's damaged save only when no place
  // holds a readable one; another gift's save is left alone.
  std::string name, unreadable;
  fs::file_time_type newest{};
  const TGiftIdentity gift = GiftIdentity();
  for (const std::string& place : places) {
    const SaveOwner owner = OwnerOfSave(place, gift);
    if (owner == SaveOwner::Unreadable && unreadable.empty()) unreadable = place;
    if (owner != SaveOwner::ThisGift) continue;
    std::error_code failed;
    const fs::file_time_type written = fs::last_write_time(place, failed);
    if (name.empty() || (!failed && written > newest)) {
      name = place;
      newest = written;
    }
  }
  if (name.empty()) name = unreadable;
  if (name.empty()) {
    StartNewLayout();
    SetState(gsPlaying);
    return false;
  }

  const TJigInfo giftInfo = FJigInfo;
  const TJigState giftState = FJigState;
  auto startNewGame = [&](const std::string& reason) {
    FJigInfo = giftInfo;
    FJigState = giftState;
    FHost.Message(MessageKind::Error,
                  "The saved game " + fs::path(name).filename().string() +
                      " could not be read and a new game was started: " + reason,
                  MessageButtons::Ok);
  };

  TSavedGame game;
  try {
    game = ParseSavedGame(ReadSavedFile(name));
    CheckSavedGameFits(game, {FJigInfo.PieceCount, FJigInfo.Columns, FJigInfo.Rows,
                              FJigInfo.PictureWidth, FJigInfo.PictureHeight});
  } catch (const ZoduError& e) {
    startNewGame(e.what());
    StartNewLayout();
    SetState(gsPlaying);
    return false;
  }

  try {
    ApplySavedGame(game);
    SetState(gsPlaying);
    ResumeCut();
    SetState(gsPlaying);
  } catch (const ZoduError& e) {
    // The file was sound but its cut could not be made: the gift's own
    // puzzle is built again from scratch.
    startNewGame(e.what());
    BuildPuzzle();
    StartNewLayout();
    SetState(gsPlaying);
    return false;
  }
  return true;
}

void TJigsaw::ApplySavedGame(const TSavedGame& game) {
  FJigInfo = game.Info;
  if (game.HasState)
    FJigState = game.State;
  else
    ResetJigState(FJigState, static_cast<int32_t>(FHost.Ctl().Get("MainForm").Color));
  for (int k = 0; k < PieceTotal(); ++k) {
    TFormPiece& p = Piece(k);
    CopyKeptFields(p, game.Pieces[static_cast<size_t>(k)]);
    // The cut applies the turn again to an upright piece.
    if (p.Rotation == 1 || p.Rotation == 3) std::swap(p.Width, p.Height);
  }
  LoadTrays(game.TrayRecords);
  LoadOptions(game.Options, Config(), FHost.Ctl());
}

void TJigsaw::DeleteSavedGame() {
  StopSolving();
  const TGiftIdentity gift = GiftIdentity();
  for (const std::string& place : SavedGamePlaces()) {
    if (OwnerOfSave(place, gift) != SaveOwner::ThisGift) continue;
    std::error_code ignored;
    fs::remove(place, ignored);
  }
}
