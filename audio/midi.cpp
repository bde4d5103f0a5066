#include "audio/midi.h"

#include <algorithm>
#include <array>
#include <deque>

namespace {

// Bounds-checked big-endian reading of a MIDI file; every read reports failure
// instead of passing the end.
class MidiReader {
public:
  explicit MidiReader(std::span<const uint8_t> data) : FData(data) {}
  bool AtEnd() const { return FPos == FData.size(); }
  std::size_t Position() const { return FPos; }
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

constexpr uint8_t MetaEvent = 0xFF;
constexpr uint8_t EndOfTrack = 0x2F;
constexpr uint8_t SetTempo = 0x51;
constexpr uint32_t LargestQuantity = 0x0FFFFFFF;
constexpr uint8_t ReverbDepth = 91;
constexpr uint8_t ChorusDepth = 93;

// One event of a track, where its bytes lie in the track (after its delta).
struct TrackEvent {
  uint64_t Tick;
  uint32_t At;       // the status byte, or the first data byte under running status
  uint32_t End;      // one past the last byte
  uint8_t Status;    // the message's status, also when running status left it out
  bool Running;      // the status byte was left out
  uint8_t Data1 = 0; // a channel message's data; a meta event's type
  uint8_t Data2 = 0;
  uint32_t Tempo = 0; // microseconds a quarter note, for a tempo event
};

struct TrackScan {
  std::size_t Begin;  // the chunk's data, in the file
  std::size_t Length; // of the chunk's data
  std::vector<TrackEvent> Events;
  uint64_t EndTick = 0;
};

struct MidiScan {
  uint16_t Division = 0;
  std::vector<TrackScan> Tracks;
};

// A track's events, up to and with its end-of-track event; the tick of its
// last event is kept in the scan.
bool ScanTrack(std::span<const uint8_t> track, TrackScan& scan) {
  MidiReader r(track);
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!r.AtEnd()) {
    std::optional<uint32_t> delta = r.Quantity();
    const auto at = static_cast<uint32_t>(r.Position());
    std::optional<uint8_t> first = delta ? r.Byte() : std::nullopt;
    if (!first) return false;
    tick += *delta;
    TrackEvent event{tick, at, 0, *first, false};
    if (event.Status < 0x80) {
      // Running status: the byte read is the first data byte of a repeated message.
      if (running == 0) return false;
      event.Status = running;
      event.Running = true;
      r.Unread();
    }
    bool ended = false;
    if (event.Status == MetaEvent) {
      std::optional<uint8_t> type = r.Byte();
      std::optional<uint32_t> length = type ? r.Quantity() : std::nullopt;
      if (!length || !r.Has(*length)) return false;
      std::span<const uint8_t> data = r.Take(*length);
      event.Data1 = *type;
      ended = *type == EndOfTrack;
      if (*type == SetTempo && data.size() == 3)
        event.Tempo = (uint32_t(data[0]) << 16) | (uint32_t(data[1]) << 8) | data[2];
    } else if (event.Status == 0xF0 || event.Status == 0xF7) {
      std::optional<uint32_t> length = r.Quantity();
      if (!length || !r.Skip(*length)) return false;
    } else if (event.Status >= 0xF0) {
      return false; // system messages have no place in a file
    } else {
      running = event.Status;
      const int kind = event.Status & 0xF0;
      const bool oneByte = kind == 0xC0 || kind == 0xD0; // program change, channel pressure
      std::optional<uint8_t> data1 = r.Byte();
      std::optional<uint8_t> data2 = oneByte ? std::optional<uint8_t>(0) : r.Byte();
      // A status byte where data belongs would be read as a message of its
      // own by some readers: the tune could not be bounded as it is played.
      if (!data1 || !data2 || *data1 >= 0x80 || *data2 >= 0x80) return false;
      event.Data1 = *data1;
      event.Data2 = *data2;
    }
    event.End = static_cast<uint32_t>(r.Position());
    scan.Events.push_back(event);
    if (ended) break;
  }
  scan.EndTick = tick; // also for a track that ends without its end-of-track event
  return true;
}

std::optional<MidiScan> ScanMidi(std::span<const uint8_t> file) {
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

  MidiScan scan;
  scan.Division = static_cast<uint16_t>(*division);
  while (scan.Tracks.size() < *trackCount) {
    std::optional<uint32_t> type = r.BigEndian(4);
    std::optional<uint32_t> length = r.BigEndian(4);
    if (!length || !r.Has(*length)) return std::nullopt;
    TrackScan track{r.Position(), *length, {}};
    std::span<const uint8_t> chunk = r.Take(*length);
    if (*type != 0x4D54726B) continue; // not "MTrk": a chunk players skip
    if (!ScanTrack(chunk, track)) return std::nullopt;
    scan.Tracks.push_back(std::move(track));
  }
  return scan;
}

// Seconds from a tune's start at a tick, with the tempo changes met so far.
class TuneClock {
public:
  explicit TuneClock(uint16_t division) {
    if (division & 0x8000) {
      // SMPTE time: frames a second (a negative byte) times ticks a frame; tempo does not apply.
      const int framesPerSecond = -static_cast<int8_t>(division >> 8);
      const int ticksPerFrame = division & 0xFF;
      if (framesPerSecond > 0 && ticksPerFrame > 0)
        FSecondsPerTick = 1.0 / (framesPerSecond * ticksPerFrame);
    } else if (division > 0) {
      FTicksPerQuarter = division;
      FSecondsPerTick = 0.5 / division; // 120 beats a minute until told otherwise
    }
  }
  // False for a division that gives no time.
  bool Valid() const { return FSecondsPerTick > 0; }
  double At(uint64_t tick) const {
    return FBaseSeconds + double(tick - FBaseTick) * FSecondsPerTick;
  }
  // A tempo change at tick (no earlier than the last one).
  void Change(uint64_t tick, uint32_t microsPerQuarter) {
    if (FTicksPerQuarter == 0 || microsPerQuarter == 0) return;
    FBaseSeconds = At(tick);
    FBaseTick = tick;
    FSecondsPerTick = double(microsPerQuarter) / 1e6 / FTicksPerQuarter;
  }

private:
  uint16_t FTicksPerQuarter = 0;
  double FSecondsPerTick = 0;
  double FBaseSeconds = 0;
  uint64_t FBaseTick = 0;
};

struct EventRef {
  uint64_t Tick;
  uint32_t Track;
  uint32_t Index;
};

// Every event of the tune in the order the synthesiser meets them: by tick,
// and at one tick track by track.
std::vector<EventRef> PlayingOrder(const MidiScan& scan) {
  std::vector<EventRef> order;
  std::size_t total = 0;
  for (const TrackScan& track : scan.Tracks)
    total += track.Events.size();
  order.reserve(total);
  for (uint32_t t = 0; t < scan.Tracks.size(); ++t)
    for (uint32_t i = 0; i < scan.Tracks[t].Events.size(); ++i)
      order.push_back({scan.Tracks[t].Events[i].Tick, t, i});
  std::stable_sort(order.begin(), order.end(),
                   [](const EventRef& a, const EventRef& b) { return a.Tick < b.Tick; });
  return order;
}

// Which events a bounded tune keeps. A key of a channel sounds as the
// synthesiser plays it: a note-on starts it (a second one restarts it, the
// first fading), the first note-off ends it, all-notes-off ends all of them.
class TuneBounds {
public:
  // Whether to keep the event, at the given seconds from the start.
  bool Keep(const TrackEvent& e, double now) {
    if (e.Status >= 0xF0) return e.Status == MetaEvent || KeepMessage(now);
    const int channel = e.Status & 0x0F;
    const int kind = e.Status & 0xF0;
    if (kind == 0x90 && e.Data2 > 0) return KeepNoteOn(channel * 128 + e.Data1, now);
    if (kind == 0x80 || kind == 0x90) return KeepNoteOff(channel * 128 + e.Data1, now);
    if (!KeepMessage(now)) return false;
    if (kind == 0xB0 && (e.Data1 == 120 || e.Data1 == 123)) {
      // All sound off and all notes off end the channel's notes.
      for (int key = channel * 128; key < channel * 128 + 128; ++key)
        if (FKeys[key] != KeyState::Off) KeepNoteOff(key, now);
    }
    return true;
  }
  std::size_t NotesLeftOut = 0;
  std::size_t MessagesLeftOut = 0;

private:
  enum class KeyState : uint8_t { Off, Kept, LeftOut };

  bool KeepNoteOn(int key, double now) {
    while (!FFading.empty() && FFading.front() + TuneReleaseSeconds <= now)
      FFading.pop_front();
    if (FHeld + FFading.size() >= std::size_t(TuneNoteBound)) {
      // A key already sounding sounds on; its note-off ends it as before.
      if (FKeys[key] == KeyState::Off) FKeys[key] = KeyState::LeftOut;
      ++NotesLeftOut;
      return false;
    }
    if (FKeys[key] == KeyState::Kept) {
      FFading.push_back(now);
    } else {
      FKeys[key] = KeyState::Kept;
      ++FHeld;
    }
    return true;
  }
  bool KeepNoteOff(int key, double now) {
    const KeyState state = FKeys[key];
    FKeys[key] = KeyState::Off;
    if (state == KeyState::Kept) {
      --FHeld;
      FFading.push_back(now);
      return true;
    }
    // The note-off of a note left out goes with it; one of a silent key is a
    // message like any other.
    return state == KeyState::Off && KeepMessage(now);
  }
  bool KeepMessage(double now) {
    while (!FMessages.empty() && FMessages.front() + TuneMessageWindow <= now)
      FMessages.pop_front();
    if (FMessages.size() >= std::size_t(TuneMessageBound)) {
      ++MessagesLeftOut;
      return false;
    }
    FMessages.push_back(now);
    return true;
  }

  std::array<KeyState, 16 * 128> FKeys{};
  std::size_t FHeld = 0;
  std::deque<double> FFading;   // when each fading note ended, earliest first
  std::deque<double> FMessages; // when each message of the last window came
};

void PutQuantity(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = uint8_t(value & 0x7F);
    value >>= 7;
  } while (value && n < 4);
  while (n > 1)
    out.push_back(uint8_t(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(value >> shift));
}

// A track's kept events, at their own ticks, then whatever followed its end.
void WriteTrack(std::span<const uint8_t> track, const TrackScan& scan,
                const std::vector<bool>& keep, std::vector<uint8_t>& out) {
  uint64_t tick = 0;
  uint8_t status = 0; // the running status a reader has, 0 for none
  for (std::size_t i = 0; i < scan.Events.size(); ++i) {
    if (!keep[i]) continue;
    const TrackEvent& e = scan.Events[i];
    uint64_t delta = e.Tick - tick;
    tick = e.Tick;
    // Left-out events may leave a gap too long for one delta: empty text
    // events carry it.
    while (delta > LargestQuantity) {
      PutQuantity(out, LargestQuantity);
      out.insert(out.end(), {MetaEvent, 0x01, 0x00});
      delta -= LargestQuantity;
      status = 0;
    }
    PutQuantity(out, static_cast<uint32_t>(delta));
    // A left-out message may have carried the status this one runs on.
    if (e.Running && e.Status != status) out.push_back(e.Status);
    out.insert(out.end(), track.begin() + e.At, track.begin() + e.End);
    // Some readers end running status at a meta or system exclusive event.
    status = e.Status < 0xF0 ? e.Status : 0;
  }
  const std::size_t end = scan.Events.empty() ? 0 : scan.Events.back().End;
  out.insert(out.end(), track.begin() + end, track.end());
}

} // namespace

std::optional<double> MidiSeconds(std::span<const uint8_t> file) {
  std::optional<MidiScan> scan = ScanMidi(file);
  if (!scan) return std::nullopt;
  TuneClock clock(scan->Division);
  if (!clock.Valid()) return std::nullopt;
  uint64_t endTick = 0;
  for (const TrackScan& track : scan->Tracks)
    endTick = std::max(endTick, track.EndTick);
  // The first track's tempo times the longest track: every track's tempo
  // changes count, in the order they are played.
  for (const EventRef& ref : PlayingOrder(*scan)) {
    const TrackEvent& e = scan->Tracks[ref.Track].Events[ref.Index];
    if (e.Tick >= endTick) break;
    if (e.Tempo) clock.Change(e.Tick, e.Tempo);
  }
  return clock.At(endTick);
}

std::optional<BoundedTune> BoundTune(std::span<const uint8_t> file) {
  std::optional<MidiScan> scan = ScanMidi(file);
  if (!scan) return std::nullopt;
  TuneClock clock(scan->Division);
  if (!clock.Valid()) return std::nullopt;

  std::vector<std::vector<bool>> keep;
  for (const TrackScan& track : scan->Tracks)
    keep.emplace_back(track.Events.size(), true);
  TuneBounds bounds;
  BoundedTune bounded;
  for (const EventRef& ref : PlayingOrder(*scan)) {
    const TrackEvent& e = scan->Tracks[ref.Track].Events[ref.Index];
    if (!bounds.Keep(e, clock.At(e.Tick))) {
      keep[ref.Track][ref.Index] = false;
    } else if ((e.Status & 0xF0) == 0xB0 && e.Data2 > 0) {
      bounded.SendsReverb |= e.Data1 == ReverbDepth;
      bounded.SendsChorus |= e.Data1 == ChorusDepth;
    }
    if (e.Tempo) clock.Change(e.Tick, e.Tempo);
  }

  bounded.NotesLeftOut = bounds.NotesLeftOut;
  bounded.MessagesLeftOut = bounds.MessagesLeftOut;
  if (bounded.NotesLeftOut == 0 && bounded.MessagesLeftOut == 0) {
    bounded.File.assign(file.begin(), file.end());
    return bounded;
  }
  // The header and any chunk that is not a scanned track stay as they are.
  std::vector<uint8_t>& out = bounded.File;
  out.reserve(file.size());
  std::size_t copied = 0;
  for (std::size_t t = 0; t < scan->Tracks.size(); ++t) {
    const TrackScan& track = scan->Tracks[t];
    out.insert(out.end(), file.begin() + copied, file.begin() + (track.Begin - 4));
    const std::size_t lengthAt = out.size();
    PutBigEndian(out, 0);
    WriteTrack(file.subspan(track.Begin, track.Length), track, keep[t], out);
    const std::size_t length = out.size() - lengthAt - 4;
    for (int i = 0; i < 4; ++i)
      out[lengthAt + i] = uint8_t(length >> (24 - 8 * i));
    copied = track.Begin + track.Length;
  }
  out.insert(out.end(), file.begin() + copied, file.end());
  return bounded;
}
