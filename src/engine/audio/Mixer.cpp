/*
 * Sums the playing voices into 16-bit output, one block at a time. Play claims a free slot and
 * returns its index, which Halt, SetVolume and Playing take; Mix frees the slot when an unlooped
 * sound ends. An index names a slot, not a sound, so a stale one reaches whatever plays there now.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr std::size_t kBlock = 512; // samples summed at a time, on the stack (the audio thread allocates nothing)

float ClampVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }
} // namespace

Mixer::Mixer(int voices) : m_voices(static_cast<std::size_t>(std::max(voices, 1))) {}

int Mixer::Play(std::shared_ptr<const PcmSamples> samples, bool loop, float volume) {
  // Mix reads a sample before it checks for the end, so an empty clip must never become a voice.
  if (!samples || samples->empty()) {
    return -1;
  }
  for (std::size_t i = 0; i < m_voices.size(); ++i) {
    Voice& voice = m_voices[i];
    if (!voice.playing) {
      // Replacing the whole voice drops the slot's previous samples here, on the caller's thread.
      voice = Voice{std::move(samples), 0, ClampVolume(volume), loop, true};
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Mixer::Halt(int voice) {
  if (voice >= 0 && static_cast<std::size_t>(voice) < m_voices.size()) {
    m_voices[static_cast<std::size_t>(voice)].playing = false;
  }
}

void Mixer::SetVolume(int voice, float volume) {
  if (voice >= 0 && static_cast<std::size_t>(voice) < m_voices.size()) {
    m_voices[static_cast<std::size_t>(voice)].volume = ClampVolume(volume);
  }
}

bool Mixer::Playing(int voice) const {
  return voice >= 0 && static_cast<std::size_t>(voice) < m_voices.size() &&
         m_voices[static_cast<std::size_t>(voice)].playing;
}

void Mixer::Mix(std::span<std::int16_t> out) {
  std::array<float, kBlock> sum{};
  for (std::size_t start = 0; start < out.size(); start += kBlock) {
    // The last block may be short: 1200 samples go as 512, 512 and 176.
    const std::size_t count = std::min(kBlock, out.size() - start);
    std::fill_n(sum.begin(), count, 0.0f);
    for (Voice& voice : m_voices) {
      if (!voice.playing) {
        continue;
      }
      const PcmSamples& samples = *voice.samples;
      for (std::size_t i = 0; i < count && voice.playing; ++i) {
        sum[i] += static_cast<float>(samples[voice.position]) * voice.volume;
        // A loop wraps mid-block without a gap; otherwise the cleared flag ends the inner loop.
        if (++voice.position == samples.size()) {
          voice.position = 0;
          voice.playing = voice.loop;
        }
      }
    }
    constexpr float kLow = std::numeric_limits<std::int16_t>::min();
    constexpr float kHigh = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < count; ++i) {
      // Clamping comes after summing: two voices at 30000 make 60000, written as 32767.
      out[start + i] = static_cast<std::int16_t>(std::lround(std::clamp(sum[i], kLow, kHigh)));
    }
  }
}

} // namespace engine
