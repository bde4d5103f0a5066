// TMusicPlayer, the media player of the gift's MIDI tune, and the main window's
// music commands on top of it. The player plays a file from its start and
// reports each playback's end on the user-interface thread only: the audio
// thread merely hands a task to the poster it was given, and a Stop is reported
// as aborted, never as an end. A MIDI tune is bounded (audio/midi.h) before the
// synthesiser meets it, and the synthesiser's log is limited, so a tune of more
// notes than it can play neither floods stderr nor holds up a Stop. The player
// synthesises a MIDI tune itself, into the mixer's music hook, with a
// synthesiser set up for the memory it holds while the tune plays. A failure
// is told in the player's own sentence; the audio system's text goes to stderr,
// except for a missing device, whose text is kept. No toolkit.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi.h"

class Host;
typedef struct _Mix_Music Mix_Music;

// The player's sentences for a music file it cannot play, shown as they are.
inline const std::string MusicFileUnreadableText =
    "The music of this jigsaw could not be played: its file cannot be read.";
inline const std::string TuneUnreadableText =
    "The music of this jigsaw could not be played: it is not a tune the player can read.";
inline const std::string TuneNotStartedText =
    "The music of this jigsaw could not be played: the sound system would not start it.";

// How a playback ended: it reached its end, a later Play replaced it, or it was stopped.
enum class TMediaNotify { Successful, Superseded, Aborted };

class TMusicPlayer {
public:
  // Hands a task to the user-interface thread. It is called from the audio
  // thread as well, so it must be safe to call from any thread.
  using PostToUi = std::function<void(std::function<void()>)>;

  // SDL has one music stream, so only one player may exist at a time.
  explicit TMusicPlayer(PostToUi post);
  ~TMusicPlayer();
  TMusicPlayer(const TMusicPlayer&) = delete;
  TMusicPlayer& operator=(const TMusicPlayer&) = delete;

  // Closes an open file first; false, with LastError set, when the audio
  // device or the file cannot be opened: the device's text, or the player's
  // sentence for the file (TuneUnreadableText when it is no tune it can play).
  bool Open(const std::string& fileName);
  // Plays the open file from its start; its end is reported through OnNotify.
  bool Play();
  void Stop();
  void Close();
  bool IsPlaying() const;
  const std::string& LastError() const { return FLastError; }
  // Whether the player holds the audio device (an Open has found one).
  bool HasDevice() const { return FDeviceHeld; }

  // Runs on the user-interface thread once for every playback that ends.
  std::function<void(TMediaNotify)> OnNotify;

private:
  struct Link {
    TMusicPlayer* Player;
  };
  struct Synth;
  static void MusicFinished();
  static void RenderTune(void* player, uint8_t* stream, int length);
  static void CountPlayedFrames(void* player, uint8_t* stream, int length);
  void PostEnd(uint32_t playId, bool reachedEnd);
  void HandleEnd(uint32_t playId, bool reachedEnd);
  void Halt();

  PostToUi FPost;
  std::shared_ptr<Link> FLink;
  std::vector<uint8_t> FImage;   // the file's bytes, read while the music lives
  Mix_Music* FMusic = nullptr;   // a tune the mixer plays, or
  std::unique_ptr<Synth> FSynth; // a MIDI tune the player synthesises
  bool FHooked = false;          // FSynth feeds the mixer's music hook
  std::string FLastError;
  bool FDeviceHeld = false;
  bool FPlayRequested = false; // a Play that was neither stopped nor reported ended
  uint32_t FReportedId = 0;    // the last playback whose end OnNotify heard
  int FBytesPerFrame = 4;

  // Shared with the audio thread.
  std::atomic<uint32_t> FPlayId{0};
  std::atomic<bool> FHalting{false};
  std::atomic<bool> FEndArmed{false};
  std::atomic<uint64_t> FFramesPlayed{0};
  std::atomic<uint64_t> FEndFrames{0};
  std::atomic<bool> FTuneDone{false}; // FSynth's playback reached its end or was stopped
};

// The first installed General MIDI soundfont of the usual Debian places, the
// small one before the full one, or "".
std::string FindSoundFont();
// Points the MIDI synthesiser at FindSoundFont() unless SDL_SOUNDFONTS is set.
void UseInstalledSoundFont();

inline constexpr const char* NoSoundDeviceText =
    "No sound device is available, so the music cannot play.";

// Plays MusicFile when Options > Music is checked; without the file it unchecks
// Music and tells the user. A player failure shows its sentence in an error box.
void PlayMusic(Host& host, TMusicPlayer& player);
// The music at the start of play: as PlayMusic where there is an audio
// device; without one, a checked Music with a tune goes off and the status
// line says why, once, with no box.
void StartMusic(Host& host, TMusicPlayer& player);
// A playback that reached its end starts again; others end the music.
void MediaPlayer1Notify(Host& host, TMusicPlayer& player, TMediaNotify notify);
// The first step of shutting down: the music stops if it is playing.
void StopMusicAtClose(Host& host, TMusicPlayer& player);
