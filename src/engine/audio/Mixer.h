// Mixer: the voices the sound device plays and the sum of them in the device's buffer. Our own, not a
// library's: the game plays short WAV clips and one music loop, which needs no codecs or synthesisers, and a
// mixer library would bring about 18 shared libraries into every start (and its code into the web download).
//
// A voice plays one clip's samples (16-bit, interleaved, already in the device's rate and channel count) once
// or looping, at a volume 0..1; voices add up and clip at the 16-bit range. The mixer has no lock of its own:
// the device calls Mix from its audio thread while holding its lock, and AudioDevice takes the same lock
// around every other call. A voice keeps its samples alive (shared) until it is reused or the mixer goes,
// so the audio thread never frees memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

using PcmSamples = std::vector<std::int16_t>;

class Mixer {
public:
  explicit Mixer(int voices);

  // Starts the samples on the first free voice; returns its index, or -1 when every voice is busy or there
  // is nothing to play.
  int Play(std::shared_ptr<const PcmSamples> samples, bool loop, float volume);
  void Halt(int voice);
  void SetVolume(int voice, float volume);
  [[nodiscard]] bool Playing(int voice) const;
  [[nodiscard]] int Voices() const { return static_cast<int>(m_voices.size()); }

  // Fills `out` (interleaved samples of the device's channels) with the sum of the playing voices; a voice
  // that reaches the end of its samples stops, unless it loops.
  void Mix(std::span<std::int16_t> out);

private:
  struct Voice {
    std::shared_ptr<const PcmSamples> samples;
    std::size_t position = 0; // next sample
    float volume = 1;
    bool loop = false;
    bool playing = false;
  };
  std::vector<Voice> m_voices;
};

} // namespace engine
