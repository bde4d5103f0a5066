#include "audio/music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "audio/sounds.h"
#include "audio_capture.h"

namespace fs = std::filesystem;

namespace {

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

} // namespace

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

TEST(MusicPlayer, FailuresShowTheAudioSystemsTextAndKeepTheCheck) {
  const fs::path folder = TestFolder();
  WriteFile(folder / "tune.mid", OrganTune(ShortNote, 1.0));
  WriteFile(folder / "noise.mid", std::vector<uint8_t>(64, 0x5A));
  struct Case {
    const char* Driver;
    fs::path File;
  };
  for (const Case& c : {Case{"dummy", folder / "noise.mid"}}) {
    SCOPED_TRACE(std::string(c.Driver) + " " + c.File.string());
    UseAudioDriver(c.Driver);
    PlayerRig rig;
    rig.Host.SetMusicFile(c.File.string());
    rig.Host.Ctl().SetChecked("Music", false);

    MusicClick(rig.Host, *rig.Player);
    ASSERT_EQ(rig.Host.Messages.size(), 1u);
    // The player's own words, with the audio system's text as the reason.
    EXPECT_NE(rig.Player->LastError(), "");
    EXPECT_EQ(rig.Host.Messages[0],
              "The music in this gift could not be played (" + rig.Player->LastError() + ")");
    EXPECT_EQ(rig.Host.MessageKinds, std::vector<MessageKind>{MessageKind::Error});
    EXPECT_TRUE(rig.Host.Ctl().Checked("Music"));
    EXPECT_TRUE(rig.Host.Ctl().Get("SpeedMusic").Down);
    EXPECT_FALSE(rig.Player->IsPlaying());

    MusicClick(rig.Host, *rig.Player); // and off again: nothing to stop, nothing said
    StopMusicAtClose(rig.Host, *rig.Player);
    EXPECT_EQ(rig.Host.Messages.size(), 1u);
  }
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

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

// A standard MIDI file of the given header fields and raw track bodies.
std::vector<uint8_t> Smf(int format, int division,
                         const std::vector<std::vector<uint8_t>>& tracks) {
  std::vector<uint8_t> file = Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0,
                                     int(tracks.size()), (division >> 8) & 0xFF, division & 0xFF});
  for (const auto& track : tracks) {
    const std::size_t n = track.size();
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16),
                             uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

// 960 ticks as a variable-length quantity, and the end of track.
#define D960 0x87, 0x40
#define END_OF_TRACK 0xFF, 0x2F, 0x00

} // namespace

TEST(MidiSeconds, FollowsTempoDivisionAndEveryTrack) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    double Seconds;
  };
  const Case cases[] = {
      {"made by the tests", OrganTune({{0.0, 0.3}}, 1.0), 1.0},
      {"tempo halves after a beat",
       Smf(0, 480,
           {Bytes({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90,
                   0x83, 0x60, END_OF_TRACK})}),
       0.5 + 0.25},
      {"the first track's tempo times the longest track",
       Smf(1, 480,
           {Bytes({0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0, END_OF_TRACK}),
            Bytes({0, 0x90, 60, 100, D960, 0x80, 60, 0, 0, END_OF_TRACK})}),
       2.0},
      {"a system exclusive message, then running status",
       Smf(0, 480,
           {Bytes({0, 0xF0, 3, 0x7E, 0x7F, 0xF7, 0, 0x90, 60, 100, 0, 64, 100, D960, 60, 0, 0,
                   END_OF_TRACK})}),
       1.0},
      {"25 frames of 40 ticks a second", Smf(0, 0xE728, {Bytes({0x8B, 0x5C, END_OF_TRACK})}), 1.5},
      {"a track that ends without its end event", Smf(0, 480, {Bytes({D960, 0x90, 60, 100})}), 1.0},
  };
  for (const Case& c : cases) {
    std::optional<double> seconds = MidiSeconds(c.File);
    ASSERT_TRUE(seconds.has_value()) << c.Name;
    EXPECT_NEAR(*seconds, c.Seconds, 1e-9) << c.Name;
  }
}

TEST(MidiSeconds, DamagedFilesHaveNoLength) {
  std::vector<uint8_t> truncated = Smf(0, 480, {Bytes({D960, END_OF_TRACK})});
  truncated.resize(truncated.size() - 2);
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"not a MIDI file", Bytes({'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0})},
      {"no tracks", Smf(0, 480, {})},
      {"division zero", Smf(0, 0, {Bytes({0, END_OF_TRACK})})},
      {"track longer than the file", truncated},
      {"data byte before any status", Smf(0, 480, {Bytes({0, 60, 100, 0, END_OF_TRACK})})},
      {"quantity of five bytes",
       Smf(0, 480, {Bytes({0x81, 0x81, 0x81, 0x81, 0x01, END_OF_TRACK})})},
      {"message cut by the track's end", Smf(0, 480, {Bytes({0, 0x90, 60})})},
      {"meta event longer than its track", Smf(0, 480, {Bytes({0, 0xFF, 0x01, 0x20, 'a'})})},
      {"system message in a track", Smf(0, 480, {Bytes({0, 0xF8, 0, END_OF_TRACK})})},
  };
  for (const auto& [name, file] : cases)
    EXPECT_FALSE(MidiSeconds(file).has_value()) << name;
}
