#include "audio_capture.h"

#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

#include "audio/sounds.h"

namespace fs = std::filesystem;

std::vector<Burst> Recording::Bursts(double mergeGap) const {
  std::vector<Burst> bursts;
  const std::size_t gapFrames = std::size_t(mergeGap * Rate);
  std::size_t lastAudible = 0;
  bool inBurst = false;
  for (std::size_t i = 0; i < Peaks.size(); ++i) {
    if (Peaks[i] < AudibleLevel) continue;
    if (inBurst && i - lastAudible <= gapFrames) {
      bursts.back().End = double(i + 1) / Rate;
    } else {
      bursts.push_back({double(i) / Rate, double(i + 1) / Rate});
      inBurst = true;
    }
    lastAudible = i;
  }
  return bursts;
}

double Recording::AudibleSeconds() const {
  double total = 0;
  for (const Burst& b : Bursts())
    total += b.End - b.Start;
  return total;
}

fs::path TestFolder() {
  const char* base = std::getenv("ZODU_TEST_TMP");
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '_');
  fs::path folder =
      (base && *base ? fs::path(base) : fs::temp_directory_path() / "zodu-audio-tests") / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void UseAudioDriver(const std::string& name) {
  setenv("SDL_AUDIODRIVER", name.c_str(), 1);
}

DiskAudio::DiskAudio() : Folder(TestFolder()), OutFile(Folder / "out.raw") {
  UseAudioDriver("disk");
  setenv("SDL_DISKAUDIOFILE", OutFile.c_str(), 1);
  // Real-time writing, so the recording's clock is the test's clock.
  unsetenv("SDL_DISKAUDIODELAY");
}

void DiskAudio::NoteFormat() {
  uint16_t format = 0;
  ASSERT_EQ(Mix_QuerySpec(&FRate, &format, &FChannels), 1) << "the audio device is not open";
  ASSERT_EQ(format, AUDIO_S16LSB) << "recordings are read as 16-bit little-endian samples";
}

Recording DiskAudio::Read() const {
  Recording r;
  r.Rate = FRate;
  std::ifstream in(OutFile, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t frameBytes = std::size_t(FChannels) * 2;
  if (frameBytes == 0) return r;
  for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
    int peak = 0;
    for (int c = 0; c < FChannels; ++c) {
      const auto lo = uint8_t(bytes[at + 2 * c]), hi = uint8_t(bytes[at + 2 * c + 1]);
      peak = std::max(peak, std::abs(int(int16_t(lo | (hi << 8)))));
    }
    r.Peaks.push_back(peak);
  }
  return r;
}

void UiQueue::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> hold(FLock);
  if (std::this_thread::get_id() != FOwner) FForeignPost = true;
  FTasks.push_back(std::move(task));
}

void UiQueue::RunPending() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> hold(FLock);
      if (FTasks.empty()) return;
      task = std::move(FTasks.front());
      FTasks.pop_front();
    }
    task();
  }
}

void UiQueue::Pump(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RunPending();
}

bool UiQueue::PumpUntil(const std::function<bool()>& done, double timeout) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  for (;;) {
    RunPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool UiQueue::PostedFromAnotherThread() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FForeignPost;
}

AudioHost::AudioHost() = default;

void AudioHost::PlaySoundSlot(int slot) {
  HeadlessHost::PlaySoundSlot(slot);
  ::PlaySoundSlot(slot, SoundSlots);
}

Answer AudioHost::Message(MessageKind kind, const std::string& text, MessageButtons buttons) {
  MessageKinds.push_back(kind);
  return HeadlessHost::Message(kind, text, buttons);
}

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

CapturedStderr::CapturedStderr(const fs::path& file) : FFile(file) {
  std::fflush(stderr);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    ADD_FAILURE() << "cannot write " << file;
    return;
  }
  FSaved = dup(STDERR_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
}

CapturedStderr::~CapturedStderr() {
  Release();
}

std::string CapturedStderr::Release() {
  if (FSaved < 0) return "";
  std::fflush(stderr);
  dup2(FSaved, STDERR_FILENO);
  close(FSaved);
  FSaved = -1;
  std::ifstream in(FFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(uint8_t(value >> (8 * i)));
}

void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(uint8_t(value >> (8 * i)));
}

void PutQuantity(std::vector<uint8_t>& out, uint32_t value) {
  std::vector<uint8_t> groups{uint8_t(value & 0x7F)};
  while (value >>= 7)
    groups.push_back(uint8_t(0x80 | (value & 0x7F)));
  out.insert(out.end(), groups.rbegin(), groups.rend());
}

uint32_t GetLe(const std::vector<uint8_t>& in, std::size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | in.at(at + i);
  return value;
}

} // namespace

void WriteToneWave(const fs::path& file, double seconds, int rate) {
  const uint32_t frames = uint32_t(seconds * rate);
  std::vector<uint8_t> wave;
  auto text = [&](const char* s) { wave.insert(wave.end(), s, s + 4); };
  text("RIFF");
  PutLe(wave, 36 + frames, 4);
  text("WAVE");
  text("fmt ");
  PutLe(wave, 16, 4);
  PutLe(wave, 1, 2); // PCM
  PutLe(wave, 1, 2); // mono
  PutLe(wave, rate, 4);
  PutLe(wave, rate, 4); // bytes a second
  PutLe(wave, 1, 2);    // block
  PutLe(wave, 8, 2);    // bits
  text("data");
  PutLe(wave, frames, 4);
  const uint32_t halfPeriod = uint32_t(rate / 440 / 2);
  for (uint32_t i = 0; i < frames; ++i)
    wave.push_back((i / halfPeriod) % 2 ? 0x80 + 60 : 0x80 - 60);
  WriteFile(file, wave);
}

double WaveSeconds(const std::vector<uint8_t>& image) {
  uint32_t bytesPerSecond = 0, dataBytes = 0;
  for (std::size_t at = 12; at + 8 <= image.size();) {
    const std::string id(image.begin() + at, image.begin() + at + 4);
    const uint32_t size = GetLe(image, at + 4, 4);
    if (id == "fmt ") bytesPerSecond = GetLe(image, at + 16, 4);
    if (id == "data") dataBytes = size;
    at += 8 + size + (size & 1);
  }
  return bytesPerSecond ? double(dataBytes) / bytesPerSecond : 0;
}

std::vector<uint8_t> OrganTune(const std::vector<MidiNote>& notes, double endSeconds) {
  constexpr double TicksPerSecond = 960; // 480 a quarter note at 120 a minute
  struct Event {
    uint32_t Tick;
    int Order; // note-offs before note-ons at one tick
    std::vector<uint8_t> Bytes;
  };
  std::vector<Event> events{{0, 0, {0xC0, 16}}}; // drawbar organ: it holds its level
  for (const MidiNote& n : notes) {
    events.push_back({uint32_t(n.Start * TicksPerSecond), 2, {0x90, uint8_t(n.Key), 100}});
    events.push_back(
        {uint32_t((n.Start + n.Length) * TicksPerSecond), 1, {0x80, uint8_t(n.Key), 0}});
  }
  events.push_back({uint32_t(endSeconds * TicksPerSecond), 3, {0xFF, 0x2F, 0x00}});
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.Tick, a.Order) < std::tie(b.Tick, b.Order);
  });
  std::vector<uint8_t> track;
  uint32_t tick = 0;
  for (const Event& e : events) {
    PutQuantity(track, e.Tick - tick);
    tick = e.Tick;
    track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
  }
  return OneTrackTune(track);
}

std::vector<uint8_t> OneTrackTune(const std::vector<uint8_t>& track) {
  std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
  PutBe(file, 6, 4);
  PutBe(file, 0, 2);
  PutBe(file, 1, 2);
  PutBe(file, 480, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  PutBe(file, uint32_t(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

namespace {

void PutEnd(std::vector<uint8_t>& track, double afterSecond, double endSeconds) {
  PutQuantity(track, uint32_t(std::max(0.0, endSeconds - afterSecond) * 960));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
}

} // namespace

std::vector<uint8_t> CrowdedTune(int notes, double endSeconds) {
  std::vector<uint8_t> track{0, 0xC0, 0, 0, 0x90};
  for (int i = 0; i < notes; ++i) {
    if (i > 0) track.push_back(0);
    track.insert(track.end(), {uint8_t(36 + i % 72), 100});
  }
  for (int i = 0; i < notes; ++i) {
    PutQuantity(track, i == 0 ? 960 : 0);
    track.insert(track.end(), {uint8_t(36 + i % 72), 0});
  }
  PutEnd(track, 1.0, endSeconds);
  return OneTrackTune(track);
}

std::vector<uint8_t> BusyControllerTune(int changes, double endSeconds) {
  std::vector<uint8_t> track{0, 0xC0, 16, 0, 0x90};
  for (int key = 40; key < 72; ++key)
    track.insert(track.end(), {uint8_t(key), 100, 0});
  track.push_back(0xB0);
  for (int i = 0; i < changes; ++i) {
    if (i > 0) track.push_back(0);
    track.insert(track.end(), {uint8_t(i % 2 ? 7 : 10), uint8_t(64 + i % 64)});
  }
  PutQuantity(track, 960);
  track.insert(track.end(), {0x90, 40, 0});
  for (int key = 41; key < 72; ++key)
    track.insert(track.end(), {0, uint8_t(key), 0});
  PutEnd(track, 1.0, endSeconds);
  return OneTrackTune(track);
}

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
