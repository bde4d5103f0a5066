#include "audio/sounds.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <span>

#include "host/host.h"
#include "util/resources.h"

namespace {

// A fixed device format: waves of 11025 and 22050 Hz and the synthesiser's
// output are converted to it once, when they are decoded.
constexpr int DeviceRate = 44100;
constexpr int DeviceChannels = 2;
constexpr int DeviceChunkFrames = 1024;
// Every effect plays on this one channel, so a new one replaces the last.
constexpr int EffectChannel = 0;
constexpr int WaveCount = 5;

int DeviceHolders = 0;
std::string DeviceError;

// Index 1..WaveCount; the decoded sample data stays for the program's lifetime.
std::array<Mix_Chunk*, WaveCount + 1> Waves{};
// The last effect played from a file; kept until the next effect replaces it.
Mix_Chunk* FileChunk = nullptr;
bool SoundsHoldDevice = false;

void PlayOnEffectChannel(Mix_Chunk* chunk) {
  Mix_HaltChannel(EffectChannel);
  Mix_PlayChannel(EffectChannel, chunk, 0);
}

// The entry as a decimal integer, -1 when it is not exactly one.
int SlotNumber(const std::string& entry) {
  int n = -1;
  const char* end = entry.data() + entry.size();
  auto [ptr, ec] = std::from_chars(entry.data(), end, n);
  if (entry.empty() || ec != std::errc() || ptr != end) return -1;
  return n;
}

// The mixer converts a wave in room for its longest conversion and keeps all
// of it: the samples are given just the bytes they fill (nearly 5 MB less
// for the five waves at the device's rate).
Mix_Chunk* Trimmed(Mix_Chunk* chunk) {
  if (chunk && chunk->allocated && chunk->alen > 0)
    if (auto* fitted = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen)))
      chunk->abuf = fitted;
  return chunk;
}

} // namespace

namespace {

void IgnoreSoundSystemError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool AcquireAudioDevice() {
  if (DeviceHolders > 0) {
    ++DeviceHolders;
    return true;
  }
  // Looking for a device prints the sound system's every failed lookup on
  // stderr; the one failure that matters is the audio system's error text.
  snd_lib_error_set_handler(IgnoreSoundSystemError);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DeviceError = SDL_GetError();
    return false;
  }
  // The MIDI decoder is only needed once a tune is loaded; its absence shows then.
  Mix_Init(MIX_INIT_MID);
  if (Mix_OpenAudio(DeviceRate, AUDIO_S16SYS, DeviceChannels, DeviceChunkFrames) != 0) {
    DeviceError = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(1);
  DeviceError.clear();
  DeviceHolders = 1;
  return true;
}

void ReleaseAudioDevice() {
  if (DeviceHolders == 0 || --DeviceHolders > 0) return;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const std::string& AudioDeviceError() {
  return DeviceError;
}

void LoadSounds() {
  if (SoundsHoldDevice) FreeSounds();
  SoundsHoldDevice = AcquireAudioDevice();
  if (!SoundsHoldDevice) return;
  for (int i = 1; i <= WaveCount; ++i) {
    std::span<const uint8_t> image = FindResource("Wave" + std::to_string(i), "WAVDATA");
    if (image.empty()) continue;
    SDL_RWops* source = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
    Waves[i] = source ? Trimmed(Mix_LoadWAV_RW(source, 1)) : nullptr;
  }
}

void FreeSounds() {
  if (!SoundsHoldDevice) return;
  // The mixer may still be reading a wave: silence it before the memory goes.
  Mix_HaltChannel(-1);
  for (Mix_Chunk*& wave : Waves) {
    if (wave) Mix_FreeChunk(wave);
    wave = nullptr;
  }
  if (FileChunk) Mix_FreeChunk(FileChunk);
  FileChunk = nullptr;
  SoundsHoldDevice = false;
  ReleaseAudioDevice();
}

bool WaveLoaded(int n) {
  return n >= 1 && n <= WaveCount && Waves[n] != nullptr;
}

void PlaySoundSlot(int slot, const std::vector<std::string>& soundSlots) {
  if (slot < 1 || slot > static_cast<int>(soundSlots.size())) return;
  const std::string& entry = soundSlots[slot - 1];
  const int n = SlotNumber(entry);
  if (n >= 1 && n <= WaveCount) {
    PlayWave(n);
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_regular_file(entry, ec)) PlayWaveFile(entry);
}

void PlayWave(int n) {
  if (WaveLoaded(n)) PlayOnEffectChannel(Waves[n]);
}

void PlayWaveFile(const std::string& name) {
  if (!SoundsHoldDevice) return;
  Mix_Chunk* chunk = Trimmed(Mix_LoadWAV(name.c_str()));
  if (!chunk) return;
  // Halting first lets the previous file's samples go while nothing reads them.
  Mix_HaltChannel(EffectChannel);
  if (FileChunk) Mix_FreeChunk(FileChunk);
  FileChunk = chunk;
  PlayOnEffectChannel(FileChunk);
}
