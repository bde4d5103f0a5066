// What the audio tests need around the player: a folder per test with SDL's
// disk driver recording into it, the recording read back as bursts of sound,
// a host that sounds its slots for real, a queue standing in for the
// interface thread, and small wave and MIDI files made on the spot.
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/headless_host.h"

// A stretch of sound in a recording, in seconds from the device's opening.
struct Burst {
  double Start;
  double End;
};

// The device's output as the loudest sample of each frame.
struct Recording {
  int Rate = 0;
  std::vector<int> Peaks;

  // Runs of audible frames; gaps shorter than mergeGap seconds join two runs.
  std::vector<Burst> Bursts(double mergeGap = 0.05) const;
  double AudibleSeconds() const;
  double Seconds() const { return Rate ? double(Peaks.size()) / Rate : 0; }
};

// A quieter sample than this counts as silence: one step of an 8-bit wave is 256.
constexpr int AudibleLevel = 200;

// Points SDL at the disk driver writing to a fresh file in a folder of the
// test's own; the device must be closed before Read.
class DiskAudio {
public:
  DiskAudio();
  std::filesystem::path Folder;
  std::filesystem::path OutFile;
  // Reads the recording; the device's format is asked for while it is open.
  void NoteFormat();
  Recording Read() const;

private:
  int FRate = 0, FChannels = 0;
};

// A folder of the test's own (no recording), for tests that need no output.
std::filesystem::path TestFolder();

// Sets SDL_AUDIODRIVER for the next opening of the device.
void UseAudioDriver(const std::string& name);

// Stands in for the interface thread's message queue: any thread posts, the
// test's thread runs what was posted.
class UiQueue {
public:
  void Post(std::function<void()> task);
  void RunPending();
  // Runs posted tasks for the given time, as a message loop would.
  void Pump(double seconds);
  // Runs posted tasks until done() holds; false when it still fails after timeout seconds.
  bool PumpUntil(const std::function<bool()>& done, double timeout);
  // Threads that posted, other than the test's own.
  bool PostedFromAnotherThread() const;

private:
  mutable std::mutex FLock;
  std::deque<std::function<void()>> FTasks;
  bool FForeignPost = false;
  std::thread::id FOwner = std::this_thread::get_id();
};

// A host whose sound slots play for real, recording the message kinds too.
class AudioHost : public HeadlessHost {
public:
  AudioHost();
  void PlaySoundSlot(int slot) override;
  Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override;
  std::vector<std::string> SoundSlots{"1", "2", "3", "4", "5"};
  std::vector<MessageKind> MessageKinds;
};

void Sleep(double seconds);

// Sends stderr to a file until Release, which puts it back and gives what was
// written; the destructor puts it back too.
class CapturedStderr {
public:
  explicit CapturedStderr(const std::filesystem::path& file);
  ~CapturedStderr();
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;
  std::string Release();

private:
  std::filesystem::path FFile;
  int FSaved = -1;
};

// An 8-bit mono PCM wave of a square tone.
void WriteToneWave(const std::filesystem::path& file, double seconds, int rate = 11025);
// The playing time of a RIFF wave image, from its format and data chunks.
double WaveSeconds(const std::vector<uint8_t>& image);

// A format 0 MIDI file at 120 beats a minute: organ notes and the end of track.
struct MidiNote {
  double Start, Length;
  int Key = 60;
};
std::vector<uint8_t> OrganTune(const std::vector<MidiNote>& notes, double endSeconds);
// A format 0 file at 480 ticks a quarter note of one track's events.
std::vector<uint8_t> OneTrackTune(const std::vector<uint8_t>& track);
// More than the synthesiser can play, in a format 0 file at 120 beats a minute
// with its end at endSeconds. A crowd of piano notes at time 0 on keys 36 to
// 107, each ended a second later, all in running status: 170,000 notes make
// 1 MB.
std::vector<uint8_t> CrowdedTune(int notes, double endSeconds);
// As many volume and pan changes at time 0, under 32 organ notes held for a second.
std::vector<uint8_t> BusyControllerTune(int changes, double endSeconds);
void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
