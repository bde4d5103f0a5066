// Standard MIDI files as the music player meets them: their playing time, and
// the tune thinned to what the synthesiser can play at once, so that a tune of
// a hundred thousand notes at one instant neither floods the synthesiser's log
// nor holds the audio thread for seconds. Every read is bounds-checked; a file
// that is not one, or is damaged, gives none. No toolkit, no audio library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The playing time of a standard MIDI file up to its last event, following its
// tempo changes; none when the file is not one or is damaged.
std::optional<double> MidiSeconds(std::span<const uint8_t> file);

// The synthesiser's voices; a note of the General MIDI soundfonts takes one or two.
constexpr int SynthVoices = 64;
// At most this many notes sound at once in a bounded tune. A note sounds from
// its note-on until its note-off, and for TuneReleaseSeconds after it, as the
// synthesiser's voice fades; so no more note-ons than this start within any
// TuneReleaseSeconds either. One note a voice: for a second voice beyond them
// the synthesiser ends a sounding one, which it can do once for each voice at
// one instant; past that it warns for every note it finds no voice for.
constexpr int TuneNoteBound = SynthVoices;
constexpr double TuneReleaseSeconds = 0.25;
// At most this many other channel messages (controllers, programs, pitch
// bends, pressure), system exclusive messages and note-offs of notes that are
// not sounding, within any TuneMessageWindow seconds: each costs the
// synthesiser time for every voice of its channel.
constexpr int TuneMessageBound = 1024;
constexpr double TuneMessageWindow = 0.1;

struct BoundedTune {
  // The tune with the note-ons beyond the bound left out, each with its
  // note-off, and the messages beyond their bound; every other event keeps its
  // track and its tick. Byte for byte the input when nothing is left out.
  std::vector<uint8_t> File;
  std::size_t NotesLeftOut = 0;
  std::size_t MessagesLeftOut = 0;
  // Whether a kept event sets a channel's reverb (controller 91) or chorus
  // (controller 93) depth above zero: without, the tune asks for neither.
  bool SendsReverb = false;
  bool SendsChorus = false;
};

// The tune bounded as above; none when the file is not a standard MIDI file
// or is damaged (as MidiSeconds finds it).
std::optional<BoundedTune> BoundTune(std::span<const uint8_t> file);
