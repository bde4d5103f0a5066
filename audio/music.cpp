#include "audio/music.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/sounds.h"
#include "host/host.h"
#include "util/error.h"

namespace {

// The player whose tune SDL's single music stream carries; read by the hook.
std::atomic<TMusicPlayer*> ActivePlayer{nullptr};

// The synthesiser loads a whole soundfont into memory for every tune: the
// small General MIDI set (6 MB) comes first, the full one (148 MB, some 140 MB
// more resident while a tune plays) only where the small one is missing.
const char* const SoundFontPlaces[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",   "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// Bounds-checked big-endian reading of a MIDI file; every read reports failure
// instead of passing the end.
class MidiReader {
public:
  explicit MidiReader(std::span<const uint8_t> data) : FData(data) {}
  bool AtEnd() const { return FPos == FData.size(); }
  bool Has(std::size_t n) const { return FData.size() - FPos >= n; }
  std::optional<uint8_t> Byte() {
    if (!Has(1)) return std::nullopt;
    return FData[FPos++];
  }
  std::optional<uint32_t> BigEndian(int bytes) {
    if (!Has(bytes)) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value = (value << 8) | FData[FPos++];
    return value;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  std::optional<uint32_t> Quantity() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      std::optional<uint8_t> b = Byte();
      if (!b) return std::nullopt;
      value = (value << 7) | (*b & 0x7F);
      if ((*b & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  bool Skip(std::size_t n) {
    if (!Has(n)) return false;
    FPos += n;
    return true;
  }
  void Unread() { --FPos; }
  std::span<const uint8_t> Take(std::size_t n) {
    std::span<const uint8_t> part = FData.subspan(FPos, n);
    FPos += n;
    return part;
  }

private:
  std::span<const uint8_t> FData;
  std::size_t FPos = 0;
};

struct TempoChange {
  uint64_t Tick;
  uint32_t MicrosPerQuarter;
};

// The tick of a track's last event; its tempo changes are added to tempos.
std::optional<uint64_t> TrackTicks(std::span<const uint8_t> track,
                                   std::vector<TempoChange>& tempos) {
  MidiReader r(track);
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!r.AtEnd()) {
    std::optional<uint32_t> delta = r.Quantity();
    std::optional<uint8_t> first = delta ? r.Byte() : std::nullopt;
    if (!first) return std::nullopt;
    tick += *delta;
    uint8_t status = *first;
    if (status < 0x80) {
      // Running status: the byte read is the first data byte of a repeated message.
      if (running == 0) return std::nullopt;
      status = running;
      r.Unread();
    }
    if (status == 0xFF) {
      std::optional<uint8_t> type = r.Byte();
      std::optional<uint32_t> length = type ? r.Quantity() : std::nullopt;
      if (!length || !r.Has(*length)) return std::nullopt;
      std::span<const uint8_t> data = r.Take(*length);
      if (*type == 0x2F) return tick;
      if (*type == 0x51 && data.size() == 3) {
        uint32_t micros = (uint32_t(data[0]) << 16) | (uint32_t(data[1]) << 8) | data[2];
        if (micros > 0) tempos.push_back({tick, micros});
      }
    } else if (status == 0xF0 || status == 0xF7) {
      std::optional<uint32_t> length = r.Quantity();
      if (!length || !r.Skip(*length)) return std::nullopt;
    } else if (status >= 0xF0) {
      return std::nullopt; // system messages have no place in a file
    } else {
      running = status;
      const int dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2; // program change, channel pressure
      if (!r.Skip(dataBytes)) return std::nullopt;
    }
  }
  return tick; // a track that ends without its end-of-track event
}

double TicksToSeconds(uint64_t endTick, uint16_t ticksPerQuarter, std::vector<TempoChange> tempos) {
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.Tick < b.Tick; });
  double seconds = 0;
  uint64_t lastTick = 0;
  double microsPerTick = 500000.0 / ticksPerQuarter; // 120 beats a minute until told otherwise
  for (const TempoChange& change : tempos) {
    if (change.Tick >= endTick) break;
    seconds += double(change.Tick - lastTick) * microsPerTick / 1e6;
    lastTick = change.Tick;
    microsPerTick = double(change.MicrosPerQuarter) / ticksPerQuarter;
  }
  return seconds + double(endTick - lastTick) * microsPerTick / 1e6;
}

// A tune shorter than this is left to the synthesiser's own end, so that a
// damaged length can never make the loop spin.
constexpr double ShortestTimedTune = 0.1;

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

} // namespace

std::optional<double> MidiSeconds(std::span<const uint8_t> file) {
  MidiReader r(file);
  std::optional<uint32_t> magic = r.BigEndian(4);
  std::optional<uint32_t> headerLength = r.BigEndian(4);
  if (!magic || *magic != 0x4D546864 || !headerLength || *headerLength < 6)
    return std::nullopt; // "MThd"
  std::optional<uint32_t> format = r.BigEndian(2);
  std::optional<uint32_t> trackCount = r.BigEndian(2);
  std::optional<uint32_t> division = r.BigEndian(2);
  if (!division || *format > 2 || *trackCount == 0 || !r.Skip(*headerLength - 6))
    return std::nullopt;

  std::vector<TempoChange> tempos;
  uint64_t endTick = 0;
  uint32_t tracksRead = 0;
  while (tracksRead < *trackCount) {
    std::optional<uint32_t> type = r.BigEndian(4);
    std::optional<uint32_t> length = r.BigEndian(4);
    if (!length || !r.Has(*length)) return std::nullopt;
    std::span<const uint8_t> chunk = r.Take(*length);
    if (*type != 0x4D54726B) continue; // not "MTrk": a chunk players skip
    std::optional<uint64_t> ticks = TrackTicks(chunk, tempos);
    if (!ticks) return std::nullopt;
    endTick = std::max(endTick, *ticks);
    ++tracksRead;
  }

  if (*division & 0x8000) {
    // SMPTE time: frames a second (a negative byte) times ticks a frame; tempo does not apply.
    const int framesPerSecond = -static_cast<int8_t>(*division >> 8);
    const int ticksPerFrame = *division & 0xFF;
    if (framesPerSecond <= 0 || ticksPerFrame == 0) return std::nullopt;
    return double(endTick) / (framesPerSecond * ticksPerFrame);
  }
  if (*division == 0) return std::nullopt;
  return TicksToSeconds(endTick, static_cast<uint16_t>(*division), std::move(tempos));
}

std::string FindSoundFont() {
  for (const char* place : SoundFontPlaces) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(place, ec)) return place;
  }
  return "";
}

void UseInstalledSoundFont() {
  const char* chosen = std::getenv("SDL_SOUNDFONTS");
  if (chosen && *chosen) {
    // The mixer prefers a path set here over the variable: forget ours.
    Mix_SetSoundFonts(nullptr);
    return;
  }
  const std::string found = FindSoundFont();
  if (!found.empty()) Mix_SetSoundFonts(found.c_str());
}

TMusicPlayer::TMusicPlayer(PostToUi post)
    : FPost(std::move(post)), FLink(std::make_shared<Link>(Link{this})) {
  TMusicPlayer* none = nullptr;
  ZODU_ASSERT(ActivePlayer.compare_exchange_strong(none, this));
}

TMusicPlayer::~TMusicPlayer() {
  Close();
  if (FDeviceHeld) {
    // Both calls take the audio lock, so no hook is running once they return.
    Mix_HookMusicFinished(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    ReleaseAudioDevice();
  }
  ActivePlayer = nullptr;
  FLink->Player = nullptr; // tasks still queued for the interface thread find no player
}

bool TMusicPlayer::Open(const std::string& fileName) {
  Close();
  if (!FDeviceHeld) {
    if (!AcquireAudioDevice()) {
      FLastError = AudioDeviceError();
      return false;
    }
    FDeviceHeld = true;
    Mix_HookMusicFinished(&TMusicPlayer::MusicFinished);
    Mix_SetPostMix(&TMusicPlayer::CountPlayedFrames, this);
  }
  std::vector<uint8_t> image;
  if (!ReadWholeFile(fileName, image)) {
    FLastError = "Cannot read the music file " + fileName;
    return false;
  }
  UseInstalledSoundFont();
  SDL_RWops* source = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
  Mix_Music* music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (!music) {
    FLastError = Mix_GetError();
    return false;
  }

  // The synthesiser lingers for a while after a tune's last event; timing the
  // end ourselves keeps the loop free of that pause.
  int rate = 0, channels = 0;
  uint16_t format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  FBytesPerFrame = std::max(1, channels * int(SDL_AUDIO_BITSIZE(format)) / 8);
  std::optional<double> seconds =
      Mix_GetMusicType(music) == MUS_MID ? MidiSeconds(image) : std::nullopt;
  FEndFrames = seconds && *seconds >= ShortestTimedTune ? uint64_t(*seconds * rate) : 0;

  FMusic = music;
  FImage = std::move(image); // the same buffer, which the decoder may still read
  FLastError.clear();
  return true;
}

bool TMusicPlayer::Play() {
  if (!FMusic) {
    FLastError = "No music file is open.";
    return false;
  }
  FPlayId = FPlayId + 1;
  FFramesPlayed = 0;
  FEndArmed = FEndFrames > 0;
  FPlayRequested = true;
  if (Mix_PlayMusic(FMusic, 0) != 0) {
    FEndArmed = false;
    FPlayRequested = false;
    FLastError = Mix_GetError();
    return false;
  }
  return true;
}

void TMusicPlayer::Halt() {
  FEndArmed = false;
  FPlayRequested = false;
  FHalting = true;
  Mix_HaltMusic();
  FHalting = false;
}

void TMusicPlayer::Stop() {
  if (FMusic) Halt();
}

void TMusicPlayer::Close() {
  if (!FMusic) return;
  Halt();
  Mix_FreeMusic(FMusic);
  FMusic = nullptr;
  FImage.clear();
  FEndFrames = 0;
}

bool TMusicPlayer::IsPlaying() const {
  return FMusic && Mix_PlayingMusic();
}

// Runs with the audio lock held: on the audio thread at a tune's end, or
// inside Mix_HaltMusic on the interface thread.
void TMusicPlayer::MusicFinished() {
  TMusicPlayer* player = ActivePlayer;
  if (player) player->PostEnd(player->FPlayId, !player->FHalting);
}

void TMusicPlayer::CountPlayedFrames(void* self, uint8_t*, int length) {
  auto* player = static_cast<TMusicPlayer*>(self);
  if (!player->FEndArmed) return;
  const uint64_t played = player->FFramesPlayed += uint64_t(length) / player->FBytesPerFrame;
  if (played >= player->FEndFrames && player->FEndArmed.exchange(false)) {
    player->PostEnd(player->FPlayId, true);
  }
}

void TMusicPlayer::PostEnd(uint32_t playId, bool reachedEnd) {
  std::shared_ptr<Link> link = FLink;
  FPost([link, playId, reachedEnd] {
    if (link->Player) link->Player->HandleEnd(playId, reachedEnd);
  });
}

void TMusicPlayer::HandleEnd(uint32_t playId, bool reachedEnd) {
  // The timed end and the synthesiser's own end may both report one playback.
  if (playId == FReportedId) return;
  FReportedId = playId;
  TMediaNotify notify = TMediaNotify::Aborted;
  if (playId != FPlayId) {
    notify = TMediaNotify::Superseded;
  } else if (reachedEnd && FPlayRequested) {
    FPlayRequested = false;
    notify = TMediaNotify::Successful;
  }
  if (OnNotify) OnNotify(notify);
}

void PlayMusic(Host& host, TMusicPlayer& player) {
  if (!host.Ctl().Checked("Music")) return;
  std::error_code ec;
  if (!host.MusicFile().empty() && std::filesystem::is_regular_file(host.MusicFile(), ec)) {
    const bool opened = player.Open(host.MusicFile());
    if (!opened && !player.HasDevice()) {
      // Without a device there is nothing to play on: Music goes off with
      // one plain word, not the audio system's own text.
      host.Ctl().SetChecked("Music", false);
      host.Ctl().SetDown("SpeedMusic", false);
      host.Message(MessageKind::Error, "No sound device is available, so the music cannot play.",
                   MessageButtons::Ok);
      return;
    }
    if (!opened || !player.Play()) {
      // The audio system's text is the reason, not the message: it speaks of
      // its own calls ("Couldn't read first 12 bytes of audio data").
      const std::string& reason = player.LastError();
      host.Message(MessageKind::Error,
                   "The music in this gift could not be played" +
                       (reason.empty() ? "" : " (" + reason + ")"),
                   MessageButtons::Ok);
    }
    return;
  }
  host.Ctl().SetChecked("Music", false);
  host.Ctl().SetDown("SpeedMusic", false);
  host.Message(MessageKind::Information, "No music was included in this jigsaw gift file.",
               MessageButtons::Ok);
}

void MediaPlayer1Notify(Host& host, TMusicPlayer& player, TMediaNotify notify) {
  if (notify == TMediaNotify::Successful) PlayMusic(host, player);
}

void MusicClick(Host& host, TMusicPlayer& player) {
  const bool on = !host.Ctl().Checked("Music");
  host.Ctl().SetChecked("Music", on);
  host.Ctl().SetDown("SpeedMusic", on);
  if (on) {
    PlayMusic(host, player);
  } else {
    player.Stop();
  }
}

void StopMusicAtClose(Host& host, TMusicPlayer& player) {
  if (host.Ctl().Checked("Music") && player.IsPlaying()) player.Stop();
}
