// AudioClip: one sound (a WAV file; the game's are under resources/Sound/).
//
// Load returns null after an error line naming the file and the reason when the file is missing, is not a
// WAV file (an Ogg file is named as such: the game plays WAV only), or is a WAV that cannot be read
// (damaged, or an encoding SDL does not decode). The samples are read at load, so the Length is exact with
// or without a device; they are converted to the open device's format (rate, channels, 16-bit) on first
// use and the file's own samples are dropped then. A clip loaded without a device keeps them and can play
// once a device opens. Clips are shared (std::shared_ptr) between the sources that play them; a voice
// still playing keeps the converted samples alive. The run's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

class AudioClip {
public:
  // From a file path.
  [[nodiscard]] static std::shared_ptr<AudioClip> Load(const std::string& path);
  // From bytes already read (the resource store's reader); `name` is used in log lines.
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadFromMemory(std::span<const std::byte> data, std::string name);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] float Length() const { return m_length; } // seconds, >= 0
  // Converted for the device that is open now (a clip loaded before the device opened is converted here,
  // once).
  [[nodiscard]] bool IsPlayable() const { return Samples() != nullptr; }
  // The samples in the open device's format, or null (no device, or they cannot be converted: logged).
  [[nodiscard]] std::shared_ptr<const PcmSamples> Samples() const;

private:
  AudioClip() = default;

  // Converts the file's samples for the open device; false (logged) when they cannot be.
  bool Convert() const;

  std::string m_name;
  float m_length = 0;
  // The file's samples as SDL read them, kept until converted for a device.
  struct FileSamples {
    int frequency = 0;
    std::uint16_t format = 0; // SDL_AudioFormat
    int channels = 0;
    std::vector<std::uint8_t> bytes;
  };
  mutable FileSamples m_file;
  mutable std::shared_ptr<const PcmSamples> m_samples; // for the device of m_generation
  mutable unsigned m_generation = 0;                   // AudioDevice::Generation() at conversion
};

} // namespace engine
