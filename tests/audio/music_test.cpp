#include "audio/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "audio/sounds.h"
#include "audio_capture.h"

namespace fs = std::filesystem;

namespace {

// Options > Music as the window runs it: the session flips the check and the
// speed button, then the window's music player plays or stops.
void MusicClick(Host& host, TMusicPlayer& player) {
  const bool on = !host.Ctl().Checked("Music");
  host.Ctl().SetChecked("Music", on);
  host.Ctl().SetDown("SpeedMusic", on);
  if (on)
    PlayMusic(host, player);
  else
    player.Stop();
}

const std::string NoMusicText = "No music was included in this jigsaw gift file.";

// A player posting to a queue the test runs, recording every notice it hears
// and whether the test's own thread heard it.
struct PlayerRig {
  PlayerRig() {
    Player = std::make_unique<TMusicPlayer>(
        [this](std::function<void()> task) { Queue.Post(std::move(task)); });
    Player->OnNotify = [this](TMediaNotify notify) {
      Notices.push_back(notify);
      if (std::this_thread::get_id() != TestThread) NoticeOffThread = true;
      MediaPlayer1Notify(Host, *Player, notify);
    };
  }

  AudioHost Host;
  UiQueue Queue;
  std::unique_ptr<TMusicPlayer> Player;
  std::vector<TMediaNotify> Notices;
  bool NoticeOffThread = false;
  std::thread::id TestThread = std::this_thread::get_id();
};

// Music recorded by the disk driver; the player holds the device from its
// first Open until it is destroyed.
class MusicTest : public testing::Test {
protected:
  void Start(const std::vector<MidiNote>& notes, double endSeconds) {
    Rig.Host.SetMusicFile((Disk.Folder / "tune.mid").string());
    WriteFile(Rig.Host.MusicFile(), OrganTune(notes, endSeconds));
    ASSERT_TRUE(Rig.Host.Ctl().Checked("Music"));
    PlayMusic(Rig.Host, *Rig.Player);
    ASSERT_TRUE(Rig.Host.Messages.empty()) << Rig.Host.Messages.front();
    ASSERT_TRUE(Rig.Player->IsPlaying());
    Disk.NoteFormat();
  }
  Recording Finish() {
    Rig.Player.reset();
    return Disk.Read();
  }

  DiskAudio Disk;
  PlayerRig Rig;
};

// The one-note tune of the loop: well below hearing again before its end.
const std::vector<MidiNote> ShortNote = {{0.0, 0.3}};

// The threads of this process.
int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const fs::directory_entry& task : fs::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

} // namespace

// The synthesiser has no thread of its own, nor one to load its samples with.
// The first test to play a tune: threads a synthesiser started are kept for
// the next, which would count them as there before.
TEST(MusicPlayer, TheTuneIsSynthesisedOnTheAudioThreadAlone) {
  UseAudioDriver("dummy");
  ASSERT_TRUE(AcquireAudioDevice());
  const int threads = ThreadCount();
  {
    PlayerRig rig;
    rig.Host.SetMusicFile((TestFolder() / "tune.mid").string());
    WriteFile(rig.Host.MusicFile(), OrganTune({{0.0, 0.3}, {0.2, 0.3, 67}}, 1.0));
    PlayMusic(rig.Host, *rig.Player);
    ASSERT_TRUE(rig.Player->IsPlaying());
    rig.Queue.Pump(0.5);
    EXPECT_EQ(ThreadCount(), threads);
  }
  ReleaseAudioDevice();
}

TEST_F(MusicTest, LoopsByReopeningAtTheEndOnTheInterfaceThread) {
  Start(ShortNote, 1.0);
  const auto played = std::chrono::steady_clock::now();
  ASSERT_TRUE(Rig.Queue.PumpUntil([&] { return !Rig.Notices.empty(); }, 5.0));
  const std::chrono::duration<double> endAfter = std::chrono::steady_clock::now() - played;
  ASSERT_EQ(Rig.Notices, std::vector<TMediaNotify>{TMediaNotify::Successful});
  Rig.Queue.Pump(0.7);
  MusicClick(Rig.Host, *Rig.Player);
  Rig.Queue.Pump(0.2);
  Recording r = Finish();

  // The end comes with the tune's last event, not when the synthesiser
  // calls it done, two seconds after that.
  EXPECT_GT(endAfter.count(), 0.9);
  EXPECT_LT(endAfter.count(), 2.5);
  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 2u) << "the tune is heard once and again after its end";
  EXPECT_GT(bursts[1].Start - bursts[0].Start, 0.95);
  EXPECT_EQ(Rig.Notices,
            (std::vector<TMediaNotify>{TMediaNotify::Successful, TMediaNotify::Aborted}));
  EXPECT_TRUE(Rig.Queue.PostedFromAnotherThread()) << "the natural end comes from the audio thread";
  EXPECT_FALSE(Rig.NoticeOffThread);
}

TEST_F(MusicTest, MusicOffStopsItForGood) {
  Start({{0.0, 1.2}}, 1.5);
  Rig.Queue.Pump(0.4);
  MusicClick(Rig.Host, *Rig.Player);
  EXPECT_FALSE(Rig.Host.Ctl().Checked("Music"));
  EXPECT_FALSE(Rig.Host.Ctl().Get("SpeedMusic").Down);
  EXPECT_FALSE(Rig.Player->IsPlaying());
  // Past the tune's end, where a loop would start it again.
  Rig.Queue.Pump(1.5);
  Recording r = Finish();

  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_LT(bursts[0].End - bursts[0].Start, 0.8) << "the held note sounded on after Music off";
  EXPECT_EQ(Rig.Notices, std::vector<TMediaNotify>{TMediaNotify::Aborted});
}

TEST_F(MusicTest, MusicOffAndOnStartsAgainFromTheBeginning) {
  // A long rest after the first note: played on from where it stopped, the
  // tune would stay silent through the time the test listens.
  Start({{0.0, 0.3}, {1.6, 0.3, 67}}, 2.0);
  Rig.Queue.Pump(0.6);
  MusicClick(Rig.Host, *Rig.Player);
  Rig.Queue.Pump(0.3);
  MusicClick(Rig.Host, *Rig.Player);
  EXPECT_TRUE(Rig.Host.Ctl().Checked("Music"));
  EXPECT_TRUE(Rig.Host.Ctl().Get("SpeedMusic").Down);
  Rig.Queue.Pump(0.6);
  Recording r = Finish();

  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 2u);
  EXPECT_NEAR(bursts[1].End - bursts[1].Start, bursts[0].End - bursts[0].Start, 0.15)
      << "the first note again";
}

// Reverb rings on after a note where the tune sends it (controller 91), and
// nowhere else: the synthesiser's reverb is on only for such a tune. A
// soundfont's own small reverb send rings on far below the level of a burst.
TEST(MusicPlayer, ReverbRingsOnlyWhereTheTuneSendsIt) {
  constexpr int Whisper = 4;
  std::map<int, double> ringing; // seconds from the note's start to the last whisper, by depth
  for (const int depth : {0, 127}) {
    SCOPED_TRACE("reverb depth " + std::to_string(depth));
    // An organ note, at the depth from time 0; it ends 288 ticks (0.3 s)
    // later, and the tune 1152 ticks (1.2 s) after that.
    std::vector<uint8_t> track = {0, 0xC0, 16, 0, 0xB0, 91, uint8_t(depth), 0, 0x90, 60, 100};
    track.insert(track.end(), {0x82, 0x20, 0x80, 60, 0, 0x89, 0x00, 0xFF, 0x2F, 0x00});
    DiskAudio disk;
    PlayerRig rig;
    rig.Host.SetMusicFile((disk.Folder / "tune.mid").string());
    WriteFile(rig.Host.MusicFile(), OneTrackTune(track));
    PlayMusic(rig.Host, *rig.Player);
    ASSERT_TRUE(rig.Player->IsPlaying());
    disk.NoteFormat();
    rig.Queue.Pump(1.2);
    rig.Player.reset();
    const Recording r = disk.Read();
    const std::vector<Burst> bursts = r.Bursts();
    ASSERT_EQ(bursts.size(), 1u);
    std::size_t last = 0;
    for (std::size_t i = 0; i < r.Peaks.size(); ++i)
      if (r.Peaks[i] > Whisper) last = i;
    ringing[depth] = double(last) / r.Rate - bursts[0].Start;
  }
  EXPECT_LT(ringing[0], 0.7) << "a note of a tune without reverb rang on";
  EXPECT_GT(ringing[127], 0.9) << "the reverb the tune sends was not heard";
}

TEST(MusicPlayer, ShutDownStopsPlayingMusicAndLateNoticesFindNoPlayer) {
  const fs::path folder = TestFolder();
  UseAudioDriver("dummy");
  PlayerRig rig;
  rig.Host.SetMusicFile((folder / "tune.mid").string());
  WriteFile(rig.Host.MusicFile(), OrganTune(ShortNote, 1.0));
  PlayMusic(rig.Host, *rig.Player);
  ASSERT_TRUE(rig.Player->IsPlaying());

  StopMusicAtClose(rig.Host, *rig.Player);
  EXPECT_FALSE(rig.Player->IsPlaying());
  EXPECT_TRUE(rig.Host.Ctl().Checked("Music")) << "closing leaves the option as it was";
  rig.Queue.Pump(0.1);
  EXPECT_EQ(rig.Notices, std::vector<TMediaNotify>{TMediaNotify::Aborted});
  EXPECT_FALSE(rig.Player->IsPlaying()) << "the stop's notice started the music again";

  PlayMusic(rig.Host, *rig.Player);
  StopMusicAtClose(rig.Host, *rig.Player);
  // This stop's notice is still queued when the main window goes.
  rig.Player.reset();
  rig.Queue.RunPending();
  EXPECT_EQ(rig.Notices.size(), 1u);
}

TEST(MusicPlayer, AGiftWithoutMusicUnchecksMusicAndSaysSo) {
  const fs::path folder = TestFolder();
  for (const std::string& musicFile :
       {std::string(), (folder / "gone.mid").string(), folder.string()}) {
    SCOPED_TRACE("MusicFile \"" + musicFile + "\"");
    PlayerRig rig;
    rig.Host.SetMusicFile(musicFile);
    // As loading such a gift leaves them.
    rig.Host.Ctl().SetChecked("Music", false);
    rig.Host.Ctl().SetDown("SpeedMusic", false);
    PlayMusic(rig.Host, *rig.Player);
    EXPECT_TRUE(rig.Host.Messages.empty()) << "nothing is said while Music is off";

    MusicClick(rig.Host, *rig.Player);
    EXPECT_EQ(rig.Host.Messages, std::vector<std::string>{NoMusicText});
    EXPECT_EQ(rig.Host.MessageKinds, std::vector<MessageKind>{MessageKind::Information});
    EXPECT_FALSE(rig.Host.Ctl().Checked("Music"));
    EXPECT_FALSE(rig.Host.Ctl().Get("SpeedMusic").Down);
  }
}

TEST(MusicPlayer, FailuresShowThePlayersSentenceAndKeepTheCheck) {
  const fs::path folder = TestFolder();
  WriteFile(folder / "noise.mid", std::vector<uint8_t>(64, 0x5A));
  std::vector<uint8_t> cut = OrganTune(ShortNote, 1.0);
  cut.resize(cut.size() - 3);
  WriteFile(folder / "cut.mid", cut);
  struct Case {
    fs::path File;
    std::string Stderr; // what stderr says, for a bug report
    bool LibraryWords;  // followed by the audio system's own
  };
  const Case cases[] = {
      {folder / "noise.mid",
       "zodu: the music file " + (folder / "noise.mid").string() +
           " cannot be played; the audio system says: ",
       true},
      {folder / "cut.mid",
       "zodu: the music file " + (folder / "cut.mid").string() + " is a damaged standard MIDI file",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.string());
    UseAudioDriver("dummy");
    PlayerRig rig;
    rig.Host.SetMusicFile(c.File.string());
    rig.Host.Ctl().SetChecked("Music", false);

    CapturedStderr capture(folder / "stderr.txt");
    MusicClick(rig.Host, *rig.Player);
    const std::string said = capture.Release();
    ASSERT_EQ(rig.Host.Messages.size(), 1u);
    EXPECT_EQ(rig.Host.Messages[0], TuneUnreadableText);
    EXPECT_EQ(rig.Player->LastError(), TuneUnreadableText);
    EXPECT_EQ(rig.Host.MessageKinds, std::vector<MessageKind>{MessageKind::Error});
    // The library's own words reach stderr, and only there.
    const std::size_t at = said.find(c.Stderr);
    ASSERT_NE(at, std::string::npos) << said;
    const std::size_t from = at + c.Stderr.size();
    const std::string reason = said.substr(from, said.find('\n', from) - from);
    if (c.LibraryWords) {
      EXPECT_NE(reason, "");
      EXPECT_EQ(rig.Host.Messages[0].find(reason), std::string::npos) << reason;
    }
    EXPECT_TRUE(rig.Host.Ctl().Checked("Music"));
    EXPECT_TRUE(rig.Host.Ctl().Get("SpeedMusic").Down);
    EXPECT_FALSE(rig.Player->IsPlaying());

    MusicClick(rig.Host, *rig.Player); // and off again: nothing to stop, nothing said
    StopMusicAtClose(rig.Host, *rig.Player);
    EXPECT_EQ(rig.Host.Messages.size(), 1u);
  }
}

// Tunes of far more than the synthesiser can play at once, made here: it
// once warned for every note it had no voice for, tens of megabytes on
// stderr, with the audio lock held, so that a Stop waited seconds for it.
TEST(MusicPlayer, ATuneOfTooManyNotesPlaysQuietlyAndStopsAtOnce) {
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"170,000 notes at time 0", CrowdedTune(170000, 3.0)},
      {"300,000 controller changes at time 0", BusyControllerTune(300000, 3.0)},
  };
  for (const auto& [name, tune] : cases) {
    SCOPED_TRACE(name);
    ASSERT_GT(tune.size(), 900000u);
    DiskAudio disk;
    PlayerRig rig;
    rig.Host.SetMusicFile((disk.Folder / "crowd.mid").string());
    WriteFile(rig.Host.MusicFile(), tune);
    double stopSeconds = 0, closeSeconds = 0;
    CapturedStderr capture(disk.Folder / "stderr.txt");
    PlayMusic(rig.Host, *rig.Player);
    const bool playing = rig.Player->IsPlaying();
    if (playing) {
      disk.NoteFormat();
      // Past the start of the synthesis of time 0, where every note comes at once.
      rig.Queue.Pump(0.4);
      using Clock = std::chrono::steady_clock;
      const auto stopping = Clock::now();
      StopMusicAtClose(rig.Host, *rig.Player);
      stopSeconds = std::chrono::duration<double>(Clock::now() - stopping).count();
      rig.Player.reset();
      closeSeconds = std::chrono::duration<double>(Clock::now() - stopping).count();
    }
    const std::string said = capture.Release();
    ASSERT_TRUE(playing) << said.substr(0, 2000);
    EXPECT_TRUE(rig.Host.Messages.empty());

    EXPECT_LT(stopSeconds, 0.25);
    EXPECT_LT(closeSeconds, 1.0);
    EXPECT_LT(said.size(), 4096u) << said.substr(0, 2000);
    EXPECT_NE(said.find("notes and "), std::string::npos) << "what was left out is told: " << said;
    EXPECT_FALSE(disk.Read().Bursts().empty()) << "what the synthesiser can play is heard";
  }
}

TEST(MusicPlayer, TheSynthesisersWarningsAreToldOnceAndFewInAll) {
  // Banks the soundfont lacks, another at every tick on each channel in turn:
  // the synthesiser warns of every stand-in it takes, about a thousand times
  // a second, many alike.
  std::vector<uint8_t> track;
  for (int i = 0; i < 4000; ++i)
    track.insert(track.end(), {uint8_t(i ? 1 : 0), uint8_t(0xB0 | i % 16), 0, uint8_t(i % 127 + 1),
                               0, uint8_t(0xC0 | i % 16), uint8_t(i % 128)});
  track.insert(track.end(), {0, 0xFF, 0x2F, 0});
  const fs::path folder = TestFolder();
  UseAudioDriver("dummy");
  PlayerRig rig;
  rig.Host.SetMusicFile((folder / "kits.mid").string());
  WriteFile(rig.Host.MusicFile(), OneTrackTune(track));
  CapturedStderr capture(folder / "stderr.txt");
  PlayMusic(rig.Host, *rig.Player);
  rig.Queue.Pump(1.0);
  StopMusicAtClose(rig.Host, *rig.Player);
  const std::string said = capture.Release();
  ASSERT_TRUE(rig.Host.Messages.empty()) << rig.Host.Messages.front();

  std::vector<std::string> lines;
  for (std::size_t at = 0; (at = said.find("fluidsynth: ", at)) != std::string::npos; ++at)
    lines.push_back(said.substr(at, said.find('\n', at) - at));
  EXPECT_LE(lines.size(), 33u) << said.substr(0, 2000);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "a warning told twice";
}

TEST(MusicPlayer, WithoutASoundDeviceMusicGoesOffWithOnePlainMessage) {
  UseAudioDriver("zodu-no-such-driver");
  PlayerRig rig;
  rig.Host.SetMusicFile((TestFolder() / "tune.mid").string());
  WriteFile(rig.Host.MusicFile(), OrganTune(ShortNote, 1.0));
  rig.Host.Ctl().SetChecked("Music", false);
  rig.Host.Ctl().SetDown("SpeedMusic", false);
  MusicClick(rig.Host, *rig.Player);
  EXPECT_EQ(rig.Host.Messages,
            std::vector<std::string>{"No sound device is available, so the music cannot play."});
  EXPECT_FALSE(rig.Host.Ctl().Checked("Music"));
  EXPECT_FALSE(rig.Host.Ctl().Get("SpeedMusic").Down);
  EXPECT_FALSE(rig.Player->IsPlaying());
}

TEST(MusicPlayer, AtTheStartWithoutASoundDeviceMusicGoesOffOnTheStatusLineOnly) {
  UseAudioDriver("zodu-no-such-driver");
  LoadSounds(); // the device is tried as the window is made
  ASSERT_NE(AudioDeviceError(), "");
  for (const bool withTune : {true, false}) {
    SCOPED_TRACE(withTune ? "with a tune" : "without a tune");
    PlayerRig rig;
    if (withTune) {
      rig.Host.SetMusicFile((TestFolder() / "tune.mid").string());
      WriteFile(rig.Host.MusicFile(), OrganTune(ShortNote, 1.0));
    }
    rig.Host.Ctl().SetChecked("Music", true);
    rig.Host.Ctl().SetDown("SpeedMusic", true);
    StartMusic(rig.Host, *rig.Player);
    EXPECT_TRUE(rig.Host.Messages.empty()) << rig.Host.Messages.front();
    EXPECT_EQ(rig.Host.Ctl().Checked("Music"), !withTune);
    EXPECT_EQ(rig.Host.Ctl().Get("SpeedMusic").Down, !withTune);
    EXPECT_EQ(rig.Host.StatusTexts,
              withTune ? std::vector<std::string>{NoSoundDeviceText} : std::vector<std::string>{});
  }
  FreeSounds();
}

TEST(MusicPlayer, NoDeviceErrorIsTheAudioSystemsOwn) {
  UseAudioDriver("zodu-no-such-driver");
  PlayerRig rig;
  const fs::path tune = TestFolder() / "tune.mid";
  WriteFile(tune, OrganTune(ShortNote, 1.0));
  EXPECT_FALSE(rig.Player->Open(tune.string()));
  EXPECT_EQ(rig.Player->LastError(), AudioDeviceError());
  EXPECT_NE(rig.Player->LastError().find("zodu-no-such-driver"), std::string::npos)
      << rig.Player->LastError();
}
