#include "audio/midi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "audio_capture.h"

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

// An event of a track after its delta, as a message for Track().
void Put(std::vector<uint8_t>& track, uint32_t delta, std::initializer_list<int> bytes) {
  std::vector<uint8_t> groups{uint8_t(delta & 0x7F)};
  while (delta >>= 7)
    groups.push_back(uint8_t(0x80 | (delta & 0x7F)));
  track.insert(track.end(), groups.rbegin(), groups.rend());
  track.insert(track.end(), bytes.begin(), bytes.end());
}

// An event as a strict reader of the file meets it: its track, its tick, its
// status (also under running status, which a meta or system exclusive event
// ends) and its bytes after the status.
struct Heard {
  int Track;
  uint64_t Tick;
  int Status;
  std::vector<uint8_t> Data;
  bool operator==(const Heard&) const = default;
};

// Every event of a file the tests made or BoundTune wrote, track by track;
// fails the test on anything else.
std::vector<Heard> Read(const std::vector<uint8_t>& file) {
  std::vector<Heard> heard;
  std::size_t at = 0;
  auto byte = [&]() -> int {
    if (at >= file.size()) throw std::runtime_error("past the end at " + std::to_string(at));
    return file[at++];
  };
  auto word = [&](int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value = (value << 8) | uint32_t(byte());
    return value;
  };
  auto quantity = [&] {
    uint32_t value = 0;
    for (int b = 0x80; b & 0x80;)
      value = (value << 7) | ((b = byte()) & 0x7F);
    return value;
  };
  try {
    if (word(4) != 0x4D546864 || word(4) != 6) throw std::runtime_error("no header");
    word(2);
    const int tracks = int(word(2));
    word(2);
    for (int track = 0; track < tracks; ++track) {
      if (word(4) != 0x4D54726B) throw std::runtime_error("no track");
      const std::size_t chunkLength = word(4);
      const std::size_t end = at + chunkLength;
      uint64_t tick = 0;
      int running = 0;
      while (at < end) {
        tick += quantity();
        int status = byte();
        std::vector<uint8_t> data;
        if (status < 0x80) {
          if (!running) throw std::runtime_error("running status without a status");
          data.push_back(uint8_t(status));
          status = running;
        }
        std::size_t length = 0;
        if (status == 0xFF) {
          data.push_back(uint8_t(byte()));
          length = quantity();
          running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
          length = quantity();
          running = 0;
        } else {
          running = status;
          length = ((status & 0xE0) == 0xC0 ? 1 : 2) - data.size();
        }
        for (std::size_t i = 0; i < length; ++i)
          data.push_back(uint8_t(byte()));
        heard.push_back({track, tick, status, data});
        if (status == 0xFF && data[0] == 0x2F) at = end;
      }
      if (at != end) throw std::runtime_error("a track's events overrun it");
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unreadable: " << e.what();
  }
  return heard;
}

bool IsNoteOn(const Heard& e) {
  return (e.Status & 0xF0) == 0x90 && e.Data[1] > 0;
}
bool IsNoteOff(const Heard& e) {
  return (e.Status & 0xF0) == 0x80 || ((e.Status & 0xF0) == 0x90 && e.Data[1] == 0);
}

// The events by tick, and at one tick track by track, as they are played.
std::vector<Heard> InPlayingOrder(std::vector<Heard> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const Heard& a, const Heard& b) { return a.Tick < b.Tick; });
  return events;
}

// The keys sounding after each event, as the synthesiser holds them: a
// note-on starts its key, the first note-off ends it, all notes off ends its
// channel's.
struct Sounding {
  std::array<bool, 16 * 128> On{};
  int Count = 0;
  void Hear(const Heard& e) {
    const int channel = e.Status & 0x0F;
    if (e.Status >= 0xF0) return;
    if (IsNoteOn(e) || IsNoteOff(e)) {
      Set(channel * 128 + e.Data[0], IsNoteOn(e));
    } else if ((e.Status & 0xF0) == 0xB0 && (e.Data[0] == 120 || e.Data[0] == 123)) {
      for (int key = 0; key < 128; ++key)
        Set(channel * 128 + key, false);
    }
  }
  void Set(int key, bool on) {
    Count += int(on) - int(On[key]);
    On[key] = on;
  }
};

// What a bounded tune keeps of its input, for a tune at 960 ticks a second:
// events at their own tracks and ticks, in their order, every meta event;
// never more than TuneNoteBound keys sounding, nor as many note-ons starting
// within TuneReleaseSeconds, nor more messages than TuneMessageBound in a
// TuneMessageWindow; and no key left sounding that the input ends.
void ExpectBoundedFrom(const std::vector<uint8_t>& input, const BoundedTune& bounded) {
  const std::vector<Heard> in = Read(input), out = Read(bounded.File);
  std::size_t next = 0;
  std::size_t notesLeftOut = 0, metaLeftOut = 0;
  for (const Heard& e : out) {
    const std::size_t found = std::find(in.begin() + next, in.end(), e) - in.begin();
    ASSERT_LT(found, in.size()) << "an event of the bounded tune that is not in its input, in its "
                                   "track, at its tick, after the one before it: track "
                                << e.Track << " tick " << e.Tick << " status " << e.Status;
    for (std::size_t i = next; i < found; ++i) {
      notesLeftOut += IsNoteOn(in[i]);
      metaLeftOut += in[i].Status == 0xFF;
    }
    next = found + 1;
  }
  for (std::size_t i = next; i < in.size(); ++i) {
    notesLeftOut += IsNoteOn(in[i]);
    metaLeftOut += in[i].Status == 0xFF;
  }
  EXPECT_EQ(notesLeftOut, bounded.NotesLeftOut);
  EXPECT_EQ(metaLeftOut, 0u);
  EXPECT_EQ(MidiSeconds(bounded.File), MidiSeconds(input));

  constexpr double TicksPerSecond = 960;
  Sounding sounding, unbounded;
  std::vector<uint64_t> starts, messages;
  int mostSounding = 0;
  for (const Heard& e : InPlayingOrder(out)) {
    sounding.Hear(e);
    mostSounding = std::max(mostSounding, sounding.Count);
    if (IsNoteOn(e))
      starts.push_back(e.Tick);
    else if (!IsNoteOff(e) && e.Status != 0xFF)
      messages.push_back(e.Tick);
  }
  EXPECT_LE(mostSounding, TuneNoteBound);
  auto mostWithin = [](const std::vector<uint64_t>& ticks, double seconds) {
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; last < ticks.size(); ++last) {
      while (double(ticks[last] - ticks[first]) >= seconds * TicksPerSecond)
        ++first;
      most = std::max(most, last - first + 1);
    }
    return most;
  };
  EXPECT_LE(mostWithin(starts, TuneReleaseSeconds), std::size_t(TuneNoteBound));
  EXPECT_LE(mostWithin(messages, TuneMessageWindow), std::size_t(TuneMessageBound));
  for (const Heard& e : InPlayingOrder(in))
    unbounded.Hear(e);
  for (std::size_t key = 0; key < sounding.On.size(); ++key)
    EXPECT_FALSE(sounding.On[key] && !unbounded.On[key])
        << "channel " << key / 128 << " key " << key % 128 << " is left sounding";
}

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

TEST(MidiSeconds, DamagedFilesHaveNoLengthAndNoBoundedTune) {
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
      {"status byte where a key belongs", Smf(0, 480, {Bytes({0, 0x90, 0x90, 100, END_OF_TRACK})})},
  };
  for (const auto& [name, file] : cases) {
    EXPECT_FALSE(MidiSeconds(file).has_value()) << name;
    EXPECT_FALSE(BoundTune(file).has_value()) << name;
  }
}

TEST(BoundTune, LeavesATuneWithinItsBoundsByteForByte) {
  // Sixteen channels set up at time 0 as a General MIDI tune does.
  std::vector<uint8_t> setup;
  Put(setup, 0, {0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  for (int ch = 0; ch < 16; ++ch) {
    for (int cc : {0, 32, 7, 10, 11, 64, 91, 93, 101, 100, 6, 38, 101, 100})
      Put(setup, 0, {0xB0 | ch, cc, cc == 6 ? 2 : 0});
    Put(setup, 0, {0xC0 | ch, ch * 7});
    Put(setup, 0, {0x90 | ch, 60, 90});
    Put(setup, 0, {0xE0 | ch, 0, 64});
  }
  for (int ch = 0; ch < 16; ++ch)
    Put(setup, ch ? 0 : 960, {0x80 | ch, 60, 0});
  Put(setup, 0, {0xFF, 0x2F, 0});

  // As many keys as may sound, struck at once and held.
  std::vector<uint8_t> chord;
  Put(chord, 0, {0x90, 0, 80});
  for (int key = 1; key < TuneNoteBound; ++key)
    Put(chord, 0, {key, 80});
  Put(chord, 1920, {0xB0, 123, 0, 0, 0xFF, 0x2F, 0});

  // A fast run of short notes, 80 a second.
  std::vector<MidiNote> run;
  for (int i = 0; i < 240; ++i)
    run.push_back({i / 80.0, 1 / 80.0, 40 + i % 48});

  // A held note bent at every other tick.
  std::vector<uint8_t> bend;
  Put(bend, 0, {0x90, 60, 100, 0, 0xE0, 0, 64});
  for (int i = 1; i < 1000; ++i)
    Put(bend, 2, {i % 128, 64 + (i / 128) % 8});
  Put(bend, 0, {0x80, 60, 0, 0, 0xFF, 0x2F, 0});

  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"a chord, then a note", OrganTune({{0, 1, 60}, {0, 1, 64}, {0, 1, 67}, {1, 0.5, 72}}, 2)},
      {"a set-up of sixteen channels", Smf(0, 480, {setup})},
      {"a held chord of as many notes as may sound", Smf(0, 480, {chord})},
      {"a fast run", OrganTune(run, 3.5)},
      {"a bent note", Smf(0, 480, {bend})},
      {"a tempo track and two tracks in running status",
       Smf(1, 480,
           {Bytes({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, END_OF_TRACK}),
            Bytes({0, 0x90, 60, 100, 0, 64, 100, D960, 60, 0, 0, 64, 0, 0, END_OF_TRACK}),
            Bytes(
                {0, 0xF0, 3, 0x7E, 0x7F, 0xF7, 0, 0x91, 48, 100, D960, 48, 0, 0, END_OF_TRACK})})},
      {"a track that ends without its end event", Smf(0, 480, {Bytes({D960, 0x90, 60, 100})})},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    std::optional<BoundedTune> bounded = BoundTune(file);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(bounded->NotesLeftOut, 0u);
    EXPECT_EQ(bounded->MessagesLeftOut, 0u);
    EXPECT_TRUE(bounded->File == file);
  }
}

TEST(BoundTune, ThinsATuneToWhatTheSynthesiserCanPlayAtOnce) {
  // Short notes, struck and ended at one tick.
  std::vector<uint8_t> pairs;
  Put(pairs, 0, {0x90, 36, 100, 0, 36, 0});
  for (int i = 1; i < 170000; ++i)
    Put(pairs, 0, {36 + i % 72, 100, 0, 36 + i % 72, 0});
  Put(pairs, 0, {0xFF, 0x2F, 0});

  // The same, one a tick: 960 a second.
  std::vector<uint8_t> stream;
  Put(stream, 0, {0x90, 36, 100, 0, 36, 0});
  for (int i = 1; i < 4000; ++i)
    Put(stream, 1, {36 + i % 72, 100, 0, 36 + i % 72, 0});
  Put(stream, 0, {0xFF, 0x2F, 0});

  // A note-off running on the status of a note-on left out, of another
  // channel than the last note kept: the bounded tune must spell its status.
  std::vector<uint8_t> running;
  Put(running, 0, {0x91, 50, 100});
  Put(running, 0, {0x90, 0, 80});
  for (int key = 1; key < TuneNoteBound - 1; ++key)
    Put(running, 0, {key, 80});
  Put(running, 10, {0x91, 51, 100, 0, 50, 0});
  Put(running, 10, {0xB0, 123, 0, 0, 0xFF, 0x2F, 0});

  // A crowd over two tracks, after a track of tempo events (of the tempo
  // the checks count ticks at).
  auto crowd = [](int channel) {
    std::vector<uint8_t> track;
    for (int i = 0; i < 300; ++i)
      Put(track, 0, {0x90 | channel, i % 128, 100});
    for (int i = 0; i < 300; ++i)
      Put(track, i ? 0 : 960, {0x80 | channel, i % 128, 0});
    Put(track, 0, {0xFF, 0x2F, 0});
    return track;
  };
  std::vector<uint8_t> tempo;
  Put(tempo, 0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
  Put(tempo, 480, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0});

  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"170,000 notes at time 0", CrowdedTune(170000, 2.0)},
      {"170,000 short notes at time 0", Smf(0, 480, {pairs})},
      {"a short note every tick", Smf(0, 480, {stream})},
      {"a note-off running on a status left out", Smf(0, 480, {running})},
      {"crowds on two tracks", Smf(1, 480, {tempo, crowd(0), crowd(1)})},
      {"300,000 controller changes at time 0", BusyControllerTune(300000, 2.0)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    std::optional<BoundedTune> bounded = BoundTune(file);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_GT(bounded->NotesLeftOut + bounded->MessagesLeftOut, 0u);
    ExpectBoundedFrom(file, *bounded);
  }
}

TEST(BoundTune, TellsWhetherTheTuneSendsReverbOrChorus) {
  // Controllers 91 and 93 set to zero, as a General MIDI set-up does, send nothing.
  std::vector<uint8_t> zero;
  for (int ch = 0; ch < 16; ++ch)
    Put(zero, 0, {0xB0 | ch, 91, 0, 0, 93, 0});
  Put(zero, 0, {0x90, 60, 100});
  Put(zero, 960, {0x80, 60, 0, 0, END_OF_TRACK});

  // A depth set in running status on a later channel and tick.
  auto sending = [](int controller) {
    std::vector<uint8_t> track;
    Put(track, 0, {0x90, 60, 100});
    Put(track, 480, {0xB5, 7, 100, 0, controller, 40});
    Put(track, 480, {0x80, 60, 0, 0, END_OF_TRACK});
    return track;
  };

  // A depth among the controller changes the message bound leaves out.
  std::vector<uint8_t> flood;
  Put(flood, 0, {0xB0, 7, 100});
  for (int i = 1; i < 3 * TuneMessageBound; ++i)
    Put(flood, 0, {7, 100});
  Put(flood, 0, {91, 100});
  Put(flood, 960, {END_OF_TRACK});

  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    bool Reverb, Chorus;
  };
  const Case cases[] = {
      {"no controllers", OrganTune({{0, 1, 60}}, 2), false, false},
      {"both depths zero on every channel", Smf(0, 480, {zero}), false, false},
      {"a reverb depth", Smf(0, 480, {sending(91)}), true, false},
      {"a chorus depth", Smf(0, 480, {sending(93)}), false, true},
      {"both, on two tracks", Smf(1, 480, {sending(91), sending(93)}), true, true},
      {"a reverb depth left out", Smf(0, 480, {flood}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::optional<BoundedTune> bounded = BoundTune(c.File);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(bounded->SendsReverb, c.Reverb);
    EXPECT_EQ(bounded->SendsChorus, c.Chorus);
  }
}
