// The start of a jigsaw and its saved game: the one start sequence every
// shell runs, the atomic writer of the file beside the gift (or in the user's
// own folder where the gift's cannot be written), and the resume
// that checks a whole file against the puzzle just built before it applies
// anything, so a damaged save gives a message and a new game, never half a board.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "game/jigsaw.h"
#include "game/saved_game.h"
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

// FNV-1a of text: the same from build to build and machine to machine.
uint64_t NameHash(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text)
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

// The user's own folder for saved games, empty when the environment names no
// home: $XDG_DATA_HOME/pemberloft-zodu/saved-games, by default under
// ~/.local/share.
fs::path UserSaveFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return fs::path(data) / "pemberloft-zodu" / "saved-games";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return fs::path(home) / ".local" / "share" / "pemberloft-zodu" / "saved-games";
  return {};
}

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

// Writes bytes to a new temporary file in the target's folder, flushes it to
// the disk and renames it over target, so a crash at any moment leaves either
// the old file or the new one, whole. On failure the temporary file goes and
// target is untouched.
void WriteFileAtomically(const fs::path& target, const std::vector<uint8_t>& bytes) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  auto failed = [&](int error) {
    return ZoduError("Your game could not be saved in the folder \"" + folder.string() +
                     "\": " + SystemReason(error));
  };
  std::string name = (folder / (target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw failed(errno);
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
    throw failed(error);
  }
  // The rename itself reaches the disk with the folder's entry.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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
  BuildPuzzle();
  bool resumed = false;
  if (mayResume) {
    resumed = ResumeOrStart();
  } else {
    StartNewLayout();
    SetState(gsPlaying);
  }
  // The board is built for the paint box as it is now (a resumed game may
  // have asked for its saved size) and painted before anything else shows.
  const ControlState& box = FHost.Ctl().Get("PaintBox1");
  ResizeBoard(box.Width, box.Height, true);
  MarkPhase("layout and mural");
  RepaintRect({0, 0, box.Width, box.Height});
  FHost.UpdateNow("PaintBox1");
  MarkPhase("first paint");
  return resumed;
}

void TJigsaw::StartNewGame() {
  DeleteSavedGame();
  LoadZodu();
  StartJigsaw(false);
}

void TJigsaw::PaintBoardArea(const gfx::Rect& area) {
  PaintBoard(IsPlaying(), area, [this] { Recut(JigInfo.Scale); });
}

std::string TJigsaw::SavedGameName() const {
  const fs::path beside = fs::path(FZoduFileName).replace_extension(".sav");
  const fs::path folder = beside.parent_path().empty() ? fs::path(".") : beside.parent_path();
  if (::access(folder.c_str(), W_OK) == 0) return beside.string();
  // A player installed for every user carries its sample jigsaw in a folder
  // only root may write, and a gift may lie on a read-only disk: the game
  // goes to the user's own folder instead of being lost at every close, named
  // by the gift and a hash of its full path so that gifts of one name in
  // different folders keep their own games.
  const fs::path mine = UserSaveFolder();
  if (mine.empty()) return beside.string();
  std::error_code error;
  fs::path gift = fs::weakly_canonical(fs::absolute(FZoduFileName, error), error);
  if (error) gift = FZoduFileName;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(NameHash(gift.string())));
  return (mine / (beside.stem().string() + "-" + hash + ".sav")).string();
}

void TJigsaw::SaveGame() {
  JigState.BackColor = static_cast<int32_t>(FHost.Ctl().Get("MainForm").Color);
  JigState.TrayCount = static_cast<uint16_t>(TrayCount());

  TSavedGame game;
  game.Info = JigInfo;
  game.HasState = true;
  game.State = JigState;
  for (int k = 0; k < PieceTotal(); ++k) {
    TSavedPiece saved;
    CopyKeptFields(saved, Piece(k));
    game.Pieces.push_back(saved);
  }
  game.TrayRecords = SaveTrays();
  Config().SaveToFile(game.Options);
  const fs::path name = SavedGameName();
  // The user's own folder is made on the first save; a failure to make it is
  // reported by the write, with the folder's name.
  std::error_code ignored;
  fs::create_directories(name.parent_path(), ignored);
  WriteFileAtomically(name, EncodeSavedGame(game));
}

bool TJigsaw::ResumeOrStart() {
  const std::string name = SavedGameName();
  std::error_code missing;
  if (!fs::exists(fs::symlink_status(name, missing)) || missing) {
    StartNewLayout();
    SetState(gsPlaying);
    return false;
  }

  const TJigInfo giftInfo = JigInfo;
  const TJigState giftState = JigState;
  auto startNewGame = [&](const std::string& reason) {
    JigInfo = giftInfo;
    JigState = giftState;
    FHost.Message(MessageKind::Error,
                  "The saved game " + fs::path(name).filename().string() +
                      " could not be read and a new game was started: " + reason,
                  MessageButtons::Ok);
  };

  TSavedGame game;
  try {
    game = ParseSavedGame(ReadSavedFile(name));
    CheckSavedGameFits(game, {JigInfo.PieceCount, JigInfo.Columns, JigInfo.Rows,
                              JigInfo.PictureWidth, JigInfo.PictureHeight});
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
  JigInfo = game.Info;
  if (game.HasState)
    JigState = game.State;
  else
    ResetJigState(static_cast<int32_t>(FHost.Ctl().Get("MainForm").Color));
  for (int k = 0; k < PieceTotal(); ++k) {
    TFormPiece& p = Piece(k);
    CopyKeptFields(p, game.Pieces[static_cast<size_t>(k)]);
    // The cut applies the turn again to an upright piece.
    if (p.Rotation == 1 || p.Rotation == 3) std::swap(p.Width, p.Height);
  }
  LoadTrays(game.TrayRecords);
  Config().LoadFromFile(game.Options);
}

void TJigsaw::DeleteSavedGame() {
  StopSolving();
  std::error_code ignored;
  fs::remove(SavedGameName(), ignored);
}
