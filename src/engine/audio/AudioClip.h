// AudioClip: one decoded sound (a WAV or OGG file; the game's are under resources/Sound/).
//
// Load returns null after an error line naming the file and the reason when the file is missing, is
// not a WAV or OGG file, or cannot be decoded; callers skip the sound and go on. With the audio device
// open the clip is decoded for it and can play; without one it is checked and measured only (its
// Length is exact for WAV, 0 for OGG, which can only be measured by decoding) and keeps its bytes, so it
// can play once a device opens. Clips are shared
// (std::shared_ptr) between the sources that play them and own their sample data. The run's thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
  // From a file path.
  [[nodiscard]] static std::shared_ptr<AudioClip> Load(const std::string& path);
  // From bytes already read (the resource store's reader); `name` is used in log lines.
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadFromMemory(std::span<const std::byte> data, std::string name);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] float Length() const { return m_length; } // seconds, >= 0
  // Decoded for the device that is open now (a clip loaded before the device opened is decoded here, once).
  [[nodiscard]] bool IsPlayable() const { return Chunk() != nullptr; }
  [[nodiscard]] Mix_Chunk* Chunk() const;

private:
  AudioClip() = default;

  std::string m_name;
  // Decodes the kept bytes for the open device; false (logged) when they cannot be.
  bool Decode(std::span<const std::byte> data) const;

  mutable float m_length = 0;
  mutable Mix_Chunk* m_chunk = nullptr;       // owned; null when loaded without a device
  mutable unsigned m_generation = 0;          // AudioDevice::Generation() at decoding
  mutable std::vector<std::byte> m_undecoded; // the file, kept while no device has decoded it
};

} // namespace engine
