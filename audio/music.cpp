#include "audio/music.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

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

// A tune shorter than this is left to the synthesiser's own end, so that a
// damaged length can never make the loop spin.
constexpr double ShortestTimedTune = 0.1;

// The gain the mixer gives its own synthesiser at full music volume: a tune
// sounds as loud as it did through the mixer.
constexpr double MixerGain = 1.2;
// Frames synthesised at a time, as many as the device asks for in one call.
constexpr int SynthBlockFrames = 1024;

// The synthesiser warns once for every note it finds no voice for, from the
// audio thread with the audio lock held: a tune of too many notes once wrote
// gigabytes to stderr and held up a Stop while it did. Each of its messages is
// shown once, and at most SynthLogLines of them in all.
constexpr std::size_t SynthLogLines = 32;
std::mutex SynthLogLock;
std::vector<std::string> SynthLogShown; // guarded by SynthLogLock
std::atomic<bool> SynthLogFull{false};

void LimitedSynthLog(int level, const char* message, void*) {
  // Information and debugging are for the synthesiser's own developers.
  if (level > FLUID_WARN || SynthLogFull.load(std::memory_order_relaxed)) return;
  const std::string text = message ? message : "";
  std::lock_guard<std::mutex> hold(SynthLogLock);
  if (SynthLogFull ||
      std::find(SynthLogShown.begin(), SynthLogShown.end(), text) != SynthLogShown.end())
    return;
  if (SynthLogShown.size() == SynthLogLines) {
    std::fputs("fluidsynth: further messages are left out\n", stderr);
    SynthLogFull = true;
    return;
  }
  SynthLogShown.push_back(text);
  const char* kind = level == FLUID_WARN ? "warning" : level == FLUID_ERR ? "error" : "panic";
  std::fprintf(stderr, "fluidsynth: %s: %s\n", kind, text.c_str());
}

void LimitSynthLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fluid_set_log_function(level, &LimitedSynthLog, nullptr);
  });
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic) {
  const std::size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

int LoadSoundFont(const char* path, void* synth) {
  return fluid_synth_sfload(static_cast<fluid_synth_t*>(synth), path, 1) != FLUID_FAILED;
}

// A MIDI tune bounded to what the synthesiser can play; none when it cannot be
// read. Says on stderr what was left out.
std::optional<BoundedTune> BoundMidiTune(const std::string& fileName,
                                         const std::vector<uint8_t>& image) {
  std::optional<BoundedTune> bounded = BoundTune(image);
  if (!bounded) {
    std::fprintf(stderr, "zodu: the music file %s is a damaged standard MIDI file\n",
                 fileName.c_str());
    return std::nullopt;
  }
  // A looping tune is opened again at every end: it is told of once.
  static std::string lastReported;
  const std::string report = fileName + " " + std::to_string(bounded->NotesLeftOut) + " " +
                             std::to_string(bounded->MessagesLeftOut);
  if ((bounded->NotesLeftOut || bounded->MessagesLeftOut) && report != lastReported) {
    lastReported = report;
    std::fprintf(stderr,
                 "zodu: the tune %s asks for more than the synthesiser can play at once; "
                 "%zu notes and %zu other messages are left out\n",
                 fileName.c_str(), bounded->NotesLeftOut, bounded->MessagesLeftOut);
  }
  return bounded;
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

} // namespace

// The synthesiser of a MIDI tune. The mixer's own takes the synthesiser's
// defaults: the samples of the whole soundfont in memory (5.5 MB of the small
// one), loaded by a thread for every core, 256 voices, reverb and chorus. This
// one synthesises on the audio thread alone, loads the samples of the
// instruments the tune chooses as it chooses them, has SynthVoices voices
// (about 2 MB less), and reverb and chorus only where the tune sends them.
struct TMusicPlayer::Synth {
  Synth(const BoundedTune& tune, int rate, uint16_t format, int channels) {
    Settings = new_fluid_settings();
    if (!Settings) return;
    fluid_settings_setnum(Settings, "synth.sample-rate", rate);
    fluid_settings_setnum(Settings, "synth.gain", MixerGain);
    fluid_settings_setint(Settings, "synth.cpu-cores", 1);
    fluid_settings_setint(Settings, "synth.polyphony", SynthVoices);
    fluid_settings_setint(Settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(Settings, "synth.reverb.active", tune.SendsReverb);
    fluid_settings_setint(Settings, "synth.chorus.active", tune.SendsChorus);
    // The tune's clock is the synthesis itself, not a timer thread.
    fluid_settings_setstr(Settings, "player.timing-source", "sample");
    Fluid = new_fluid_synth(Settings);
    if (!Fluid || !Mix_EachSoundFont(&LoadSoundFont, Fluid)) return;
    Stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, format, channels, rate);
  }
  ~Synth() {
    if (Player) delete_fluid_player(Player);
    if (Fluid) delete_fluid_synth(Fluid);
    if (Settings) delete_fluid_settings(Settings);
    if (Stream) SDL_FreeAudioStream(Stream);
  }
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // False when no soundfont loaded.
  bool Ready() const { return Stream != nullptr; }
  // A player of the tune from its start, in place of the last one.
  bool Restart(const std::vector<uint8_t>& tune) {
    if (Player) delete_fluid_player(Player);
    Player = new_fluid_player(Fluid);
    SDL_AudioStreamClear(Stream);
    return Player && fluid_player_add_mem(Player, tune.data(), tune.size()) == FLUID_OK &&
           fluid_player_play(Player) == FLUID_OK;
  }

  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Fluid = nullptr;
  fluid_player_t* Player = nullptr;
  // The synthesiser's stereo in the device's format and channels.
  SDL_AudioStream* Stream = nullptr;
  std::array<int16_t, 2 * SynthBlockFrames> Block{};
};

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
    std::fprintf(stderr, "zodu: cannot read the music file %s\n", fileName.c_str());
    FLastError = MusicFileUnreadableText;
    return false;
  }
  const bool midi = StartsWith(image, "MThd");
  std::optional<BoundedTune> bounded;
  if (midi) {
    bounded = BoundMidiTune(fileName, image);
    if (!bounded) {
      FLastError = TuneUnreadableText;
      return false;
    }
    image = std::move(bounded->File);
  }
  LimitSynthLog();
  UseInstalledSoundFont();
  int rate = 0, channels = 0;
  uint16_t format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  FBytesPerFrame = std::max(1, channels * int(SDL_AUDIO_BITSIZE(format)) / 8);
  if (midi) {
    auto synth = std::make_unique<Synth>(*bounded, rate, format, channels);
    // Without a soundfont the mixer's decoders try the tune as they would.
    if (synth->Ready()) {
      std::optional<double> seconds = MidiSeconds(image);
      FEndFrames = seconds && *seconds >= ShortestTimedTune ? uint64_t(*seconds * rate) : 0;
      FSynth = std::move(synth);
      FImage = std::move(image);
      FLastError.clear();
      return true;
    }
  }
  SDL_RWops* source = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
  Mix_Music* music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (music && Mix_GetMusicType(music) == MUS_MID && !midi) {
    // MIDI in a wrapping the player does not read: it could not be bounded.
    Mix_FreeMusic(music);
    std::fprintf(stderr, "zodu: the music file %s is MIDI, but not a standard MIDI file\n",
                 fileName.c_str());
    FLastError = TuneUnreadableText;
    return false;
  }
  if (!music) {
    // The audio system speaks of its own calls ("ModPlug_Load failed"):
    // its words are for a bug report, not for the box.
    std::fprintf(stderr, "zodu: the music file %s cannot be played; the audio system says: %s\n",
                 fileName.c_str(), Mix_GetError());
    FLastError = TuneUnreadableText;
    return false;
  }

  // The synthesiser lingers for a while after a tune's last event; timing the
  // end ourselves keeps the loop free of that pause.
  std::optional<double> seconds =
      Mix_GetMusicType(music) == MUS_MID ? MidiSeconds(image) : std::nullopt;
  FEndFrames = seconds && *seconds >= ShortestTimedTune ? uint64_t(*seconds * rate) : 0;

  FMusic = music;
  FImage = std::move(image); // the same buffer, which the decoder may still read
  FLastError.clear();
  return true;
}

bool TMusicPlayer::Play() {
  if (!FMusic && !FSynth) {
    FLastError = TuneNotStartedText;
    return false;
  }
  if (FHooked) {
    // As the mixer replaces a tune it plays: without a notice.
    Mix_HookMusic(nullptr, nullptr);
    FHooked = false;
  }
  FPlayId = FPlayId + 1;
  FFramesPlayed = 0;
  FEndArmed = FEndFrames > 0;
  FPlayRequested = true;
  if (FSynth) {
    if (!FSynth->Restart(FImage)) {
      FEndArmed = false;
      FPlayRequested = false;
      std::fprintf(stderr, "zodu: the music cannot start; the synthesiser would not play it\n");
      FLastError = TuneNotStartedText;
      return false;
    }
    FTuneDone = false;
    FHooked = true;
    Mix_HookMusic(&TMusicPlayer::RenderTune, this);
    return true;
  }
  if (Mix_PlayMusic(FMusic, 0) != 0) {
    FEndArmed = false;
    FPlayRequested = false;
    std::fprintf(stderr, "zodu: the music cannot start; the audio system says: %s\n",
                 Mix_GetError());
    FLastError = TuneNotStartedText;
    return false;
  }
  return true;
}

void TMusicPlayer::Halt() {
  FEndArmed = false;
  FPlayRequested = false;
  if (FHooked) {
    // Takes the audio lock: once it returns, no hook is running.
    Mix_HookMusic(nullptr, nullptr);
    FHooked = false;
    if (!FTuneDone.exchange(true)) PostEnd(FPlayId, false);
    return;
  }
  FHalting = true;
  Mix_HaltMusic();
  FHalting = false;
}

void TMusicPlayer::Stop() {
  if (FMusic || FSynth) Halt();
}

void TMusicPlayer::Close() {
  if (!FMusic && !FSynth) return;
  Halt();
  if (FMusic) Mix_FreeMusic(FMusic);
  FMusic = nullptr;
  FSynth.reset();
  FImage.clear();
  FEndFrames = 0;
}

bool TMusicPlayer::IsPlaying() const {
  if (FSynth) return FHooked && !FTuneDone;
  return FMusic && Mix_PlayingMusic();
}

// Runs on the audio thread with the audio lock held, into the stream the mixer
// has made silent.
void TMusicPlayer::RenderTune(void* self, uint8_t* stream, int length) {
  auto* player = static_cast<TMusicPlayer*>(self);
  if (player->FTuneDone) return;
  Synth& synth = *player->FSynth;
  while (length > 0) {
    const int got = SDL_AudioStreamGet(synth.Stream, stream, length);
    if (got > 0) {
      stream += got;
      length -= got;
      continue;
    }
    int16_t* block = synth.Block.data();
    if (got < 0 ||
        fluid_synth_write_s16(synth.Fluid, SynthBlockFrames, block, 0, 2, block, 1, 2) !=
            FLUID_OK ||
        SDL_AudioStreamPut(synth.Stream, block, int(sizeof synth.Block)) != 0)
      break;
  }
  // As the mixer ends its own synthesiser's playback: with the call in which
  // the tune's player stops.
  if (fluid_player_get_status(synth.Player) != FLUID_PLAYER_PLAYING &&
      !player->FTuneDone.exchange(true))
    player->PostEnd(player->FPlayId, true);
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
      host.Message(MessageKind::Error, NoSoundDeviceText, MessageButtons::Ok);
      return;
    }
    if (!opened || !player.Play())
      host.Message(MessageKind::Error, player.LastError(), MessageButtons::Ok);
    return;
  }
  host.Ctl().SetChecked("Music", false);
  host.Ctl().SetDown("SpeedMusic", false);
  host.Message(MessageKind::Information, "No music was included in this jigsaw gift file.",
               MessageButtons::Ok);
}

void StartMusic(Host& host, TMusicPlayer& player) {
  if (AudioDeviceError().empty()) {
    PlayMusic(host, player);
    return;
  }
  Controls& c = host.Ctl();
  if (!c.Checked("Music") || host.MusicFile().empty()) return;
  c.SetChecked("Music", false);
  c.SetDown("SpeedMusic", false);
  SetStatusText(host, NoSoundDeviceText);
}

void MediaPlayer1Notify(Host& host, TMusicPlayer& player, TMediaNotify notify) {
  if (notify == TMediaNotify::Successful) PlayMusic(host, player);
}

void StopMusicAtClose(Host& host, TMusicPlayer& player) {
  if (host.Ctl().Checked("Music") && player.IsPlaying()) player.Stop();
}
