#include "audio/sounds.h"

#include <gtest/gtest.h>

#include "audio_capture.h"
#include "game/host_view.h"
#include "game/jigsaw.h"
#include "game/session.h"
#include "util/resources.h"

namespace fs = std::filesystem;

namespace {

// Effects recorded by the disk driver from LoadSounds to FreeSounds.
class EffectsTest : public testing::Test {
protected:
  void SetUp() override {
    LoadSounds();
    ASSERT_EQ(AudioDeviceError(), "");
    // The build embeds all five waves: one that cannot be found or decoded
    // is a broken build, which must fail here rather than pass quietly.
    for (int wave = 1; wave <= 5; ++wave)
      ASSERT_TRUE(WaveLoaded(wave)) << "WAVE" << wave << " is not embedded or does not decode";
    Disk.NoteFormat();
  }
  void TearDown() override { FreeSounds(); }

  Recording Finish() {
    FreeSounds();
    return Disk.Read();
  }
  std::string Tone(const std::string& name, double seconds) {
    const fs::path file = Disk.Folder / name;
    WriteToneWave(file, seconds);
    return file.string();
  }

  // An effect that follows the Sound option, as the game raises it.
  void PlayWhenOn(bool soundOn, int slot) {
    Trays.Config().SoundOn = soundOn;
    Trays.PlaySound(slot);
  }

  DiskAudio Disk;
  AudioHost Host;
  TOverHost<TBoxes> Trays{Host};
};

double EmbeddedWaveSeconds(int n) {
  std::span<const uint8_t> image = FindResource("WAVE" + std::to_string(n), "WAVDATA");
  return WaveSeconds(std::vector<uint8_t>(image.begin(), image.end()));
}

// The quiet ends of a wave fall below the audible level.
double Tolerance(double seconds) {
  return 0.02 + 0.1 * seconds;
}

} // namespace

TEST_F(EffectsTest, JoinSoundIsWaveOneAndOnlyWithSoundOn) {
  PlayWhenOn(false, 1);
  Sleep(0.3);
  PlayWhenOn(true, 1);
  Sleep(0.3);
  Recording r = Finish();

  EXPECT_EQ(Host.Sounds, std::vector<int>{1});
  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_GT(bursts[0].Start, 0.25) << "the join with Sound off made a sound";
  EXPECT_NEAR(bursts[0].End - bursts[0].Start, EmbeddedWaveSeconds(1),
              Tolerance(EmbeddedWaveSeconds(1)));
}

TEST_F(EffectsTest, SwitchingSoundOnPlaysWaveOneOnceAndOffIsSilent) {
  Host.Ctl().SetChecked("Sound", false);
  TSession session(Host, "");
  TJigsaw& game = session.Game();

  session.Run("Sound");
  Sleep(0.4);
  session.Run("Sound");
  game.PlaySound(1);
  Sleep(0.3);
  Recording r = Finish();

  EXPECT_EQ(Host.Sounds, std::vector<int>{1});
  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].End - bursts[0].Start, EmbeddedWaveSeconds(1),
              Tolerance(EmbeddedWaveSeconds(1)));
}

TEST_F(EffectsTest, SlotEntriesChooseTheirWaveOrSilence) {
  // Entry, and the wave it must sound (0: silence).
  const std::vector<std::pair<std::string, int>> cases = {{"4", 4}, {"5", 5},  {"1x", 0}, {"0", 0},
                                                          {"6", 0}, {"-1", 0}, {"", 0},   {"1", 1}};
  Host.SoundSlots.clear();
  for (const auto& c : cases)
    Host.SoundSlots.push_back(c.first);
  for (std::size_t slot = 1; slot <= cases.size(); ++slot) {
    Host.PlaySoundSlot(int(slot));
    Sleep((cases[slot - 1].second ? EmbeddedWaveSeconds(cases[slot - 1].second) : 0) + 0.2);
  }
  Recording r = Finish();

  std::vector<Burst> bursts = r.Bursts();
  std::vector<double> expected;
  for (const auto& c : cases)
    if (c.second) expected.push_back(EmbeddedWaveSeconds(c.second));
  ASSERT_EQ(bursts.size(), expected.size());
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    EXPECT_NEAR(bursts[i].End - bursts[i].Start, expected[i], Tolerance(expected[i]))
        << "burst " << i;
  }
}

TEST_F(EffectsTest, FileSlotsPlayOnlyWhenTheSoundOptionIsOn) {
  const std::string tone = Tone("tone.wav", 0.15);
  Host.SoundSlots = {tone, tone, tone, tone};
  // The join, the finished puzzle and a tray, with Sound off.
  for (int slot : {1, 2, 4})
    PlayWhenOn(false, slot);
  Sleep(0.3);
  EXPECT_TRUE(Host.Sounds.empty());
  PlayWhenOn(true, 2);
  Sleep(0.35);
  Recording r = Finish();

  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_GT(bursts[0].Start, 0.25);
  EXPECT_NEAR(bursts[0].End - bursts[0].Start, 0.15, Tolerance(0.15));
}

TEST_F(EffectsTest, SlotsOutsideTheListAndMissingFilesAreSilent) {
  const std::string tone = Tone("tone.wav", 0.15);
  const std::vector<std::string> slots = {tone, (Disk.Folder / "missing.wav").string(),
                                          Disk.Folder.string()};
  for (int slot : {0, -1, 4, 256, 2, 3})
    PlaySoundSlot(slot, slots);
  Sleep(0.3);
  PlaySoundSlot(1, slots);
  Sleep(0.35);
  Recording r = Finish();

  std::vector<Burst> bursts = r.Bursts();
  ASSERT_EQ(bursts.size(), 1u) << "only slot 1 names a wave file";
  EXPECT_GT(bursts[0].Start, 0.25);
}

TEST_F(EffectsTest, ANewEffectCutsOffTheOnePlaying) {
  ASSERT_GT(EmbeddedWaveSeconds(2), 1.0);
  Host.PlaySoundSlot(2);
  Sleep(0.3);
  Host.PlaySoundSlot(1);
  Sleep(0.4);
  Recording r = Finish();

  // 0.3 s of the long finishing wave, then the join's short one.
  EXPECT_NEAR(r.AudibleSeconds(), 0.3 + EmbeddedWaveSeconds(1), 0.1);
}

TEST_F(EffectsTest, FreeSoundsSilencesThePlayingEffect) {
  // A second holder keeps the device, so what follows FreeSounds is recorded.
  ASSERT_TRUE(AcquireAudioDevice());
  const std::vector<std::string> slots = {Tone("long.wav", 2.0)};
  PlaySoundSlot(1, slots);
  Sleep(0.3);
  FreeSounds();
  PlaySoundSlot(1, slots);
  Sleep(0.4);
  ReleaseAudioDevice();
  Recording r = Disk.Read();

  EXPECT_NEAR(r.AudibleSeconds(), 0.3, 0.1);
}

TEST(EffectsWithoutDevice, StaySilentAndKeepTheAudioSystemsText) {
  const fs::path folder = TestFolder();
  WriteToneWave(folder / "tone.wav", 0.1);
  UseAudioDriver("zodu-no-such-driver");
  LoadSounds();
  EXPECT_NE(AudioDeviceError(), "");
  EXPECT_FALSE(WaveLoaded(1));

  AudioHost host;
  host.SoundSlots = {"1", (folder / "tone.wav").string()};
  host.PlaySoundSlot(1);
  host.PlaySoundSlot(2);
  PlayWave(2);
  PlayWaveFile((folder / "tone.wav").string());
  FreeSounds();
  EXPECT_EQ(host.Sounds, (std::vector<int>{1, 2}));
}

TEST(SoundCommand, FlipsTheCheckAndTheButtonAndConfirmsOnlyWhenSwitchedOn) {
  HeadlessHost host;
  TSession session(host, "");
  TJigsaw& game = session.Game();
  ASSERT_TRUE(host.Ctl().Checked("Sound"));

  session.Run("Sound");
  EXPECT_FALSE(host.Ctl().Checked("Sound"));
  EXPECT_FALSE(host.Ctl().Get("SpeedSound").Down);
  EXPECT_FALSE(game.Config().SoundOn);
  EXPECT_TRUE(host.Sounds.empty());

  session.Run("SpeedSound"); // the speed button runs the same command
  EXPECT_TRUE(host.Ctl().Checked("Sound"));
  EXPECT_TRUE(host.Ctl().Get("SpeedSound").Down);
  EXPECT_TRUE(game.Config().SoundOn);
  EXPECT_EQ(host.Sounds, std::vector<int>{1});
}
