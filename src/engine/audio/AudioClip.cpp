/*
 * Accepts sound bytes, works out how long they last and turns them into a mixer chunk, at once or
 * on first use. Load reads a file and hands its bytes to LoadFromMemory, which checks the header,
 * measures WAV data, and then decodes or, while the device is closed, stores a copy. Chunk decodes
 * that copy when first asked with a device open, and withholds a chunk whose device generation has
 * passed.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

enum class Format { Unknown, Wav, Ogg };

// The size tests come first so that memcmp stays inside the data; the WAVE tag ends at byte 12. A
// RIFF file of another kind is Unknown.
Format Sniff(std::span<const std::byte> data) {
  if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
    return Format::Wav;
  }
  if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0) {
    return Format::Ogg;
  }
  return Format::Unknown;
}

// The length of a WAV from its header and data size, decoded by SDL alone (no device needed).
bool MeasureWav(std::span<const std::byte> data, float& seconds) {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SDL_AudioSpec wavFormat;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, on failure too.
  if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length) == nullptr) {
    return false;
  }
  // 44100 Hz, 2 channels and 16 bits give 176400 bytes per second, so 88200 bytes last 0.5
  // seconds.
  const double bytesPerSecond = static_cast<double>(wavFormat.freq) * wavFormat.channels *
                                static_cast<double>(SDL_AUDIO_BITSIZE(wavFormat.format) / 8);
  seconds = bytesPerSecond > 0 ? static_cast<float>(length / bytesPerSecond) : 0.0f;
  SDL_FreeWAV(buffer);
  return true;
}

} // namespace

AudioClip::~AudioClip() {
  if (m_chunk != nullptr) {
    Mix_FreeChunk(m_chunk);
  }
}

Mix_Chunk* AudioClip::Chunk() const {
  if (!AudioDevice::IsOpen()) {
    return nullptr;
  }
  if (m_chunk != nullptr && m_generation == AudioDevice::Generation()) {
    return m_chunk;
  }
  if (m_undecoded.empty()) {
    return nullptr; // decoded for a device that has closed since
  }
  std::vector<std::byte> bytes;
  // Emptied before decoding, so bytes that fail are not tried again: the next call finds nothing
  // kept and returns null.
  bytes.swap(m_undecoded);
  return Decode(bytes) ? m_chunk : nullptr;
}

// Overwrites m_chunk without freeing it, so it may run only while m_chunk is null, as it is at
// both calls.
bool AudioClip::Decode(std::span<const std::byte> data) const {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  m_chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (m_chunk == nullptr) {
    Log::Error("Audio: cannot decode '" + m_name + "' (" + Mix_GetError() + ")");
    return false;
  }
  m_generation = AudioDevice::Generation();
  if (AudioDevice::BytesPerSecond() > 0) {
    // alen counts bytes in the device's format, hence the device's byte rate. This gives an OGG
    // its first real length.
    m_length = static_cast<float>(static_cast<double>(m_chunk->alen) / AudioDevice::BytesPerSecond());
  }
  return true;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) {
    Log::Error("Audio: cannot open sound file '" + path + "' (" + SDL_GetError() + ")");
    return nullptr;
  }
  const Sint64 size = SDL_RWsize(rw);
  std::vector<std::byte> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  const size_t read = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  // An empty file passes this test and is turned down by Sniff instead.
  if (size < 0 || read != bytes.size()) {
    Log::Error("Audio: cannot read sound file '" + path + "'");
    return nullptr;
  }
  return LoadFromMemory(bytes, path);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const std::byte> data, std::string name) {
  const Format format = Sniff(data);
  if (format == Format::Unknown) {
    Log::Error("Audio: '" + name + "' is not a WAV or OGG file (" + std::to_string(data.size()) +
               " bytes); expected a RIFF/WAVE or Ogg header");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->m_name = std::move(name);
  if (format == Format::Wav && !MeasureWav(data, clip->m_length)) {
    Log::Error("Audio: '" + clip->m_name + "' is a damaged WAV file (" + SDL_GetError() + ")");
    return nullptr;
  }
  if (!AudioDevice::IsOpen()) {
    // Copied because the span belongs to the caller; Load's buffer is gone once it returns.
    clip->m_undecoded.assign(data.begin(), data.end()); // checked and measured; silent until a device opens
    return clip;
  }
  if (!clip->Decode(data)) {
    return nullptr;
  }
  return clip;
}

} // namespace engine
