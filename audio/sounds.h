// Sound effects and the audio device they share with the music. Owns the wave
// table (the five built-in waves, decoded once at LoadSounds) and one effect
// channel, so a new effect cuts off the one playing and every call returns at
// once. Without an audio device everything stays silent and the audio system's
// error text is kept. Never reads a file to play a built-in wave; no toolkit.
#pragma once
#include <string>
#include <vector>

class Host;

// The audio device, opened by its first holder and closed by its last. All
// holders live on the user-interface thread.
bool AcquireAudioDevice();
void ReleaseAudioDevice();
// The audio system's text for the last failed open ("" after a success).
const std::string& AudioDeviceError();

// Opens the device and decodes WAVE1..WAVE5; a missing wave stays silent.
void LoadSounds();
// Stops the effect that is playing, then frees the waves and the device.
void FreeSounds();
// True when wave n (1..5) was found and decoded.
bool WaveLoaded(int n);

// Plays entry slot (counted from 1) of soundSlots: "1".."5" plays that wave,
// the name of an existing file plays the file, anything else is silent.
void PlaySoundSlot(int slot, const std::vector<std::string>& soundSlots);
void PlayWave(int n);
void PlayWaveFile(const std::string& name);
