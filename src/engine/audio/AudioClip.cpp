/*
 * Turns WAV data into 16-bit samples in the open audio device's format. Loading from a path reads
 * the whole file and hands the bytes to the in-memory loader, which checks the header, lets SDL
 * decode and works out the length. Conversion happens at load if a device is open, otherwise on
 * the first request for samples while one is. The file's samples are given up by the first
 * conversion attempt, whether it succeeds or fails.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

enum class Format { Unknown, Wav, Ogg };

// Bytes 4 to 7 of a RIFF header hold a size, so they are skipped. Ogg is told apart just to give a
// clearer error.
Format Sniff(std::span<const std::byte> data) {
  if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
    return Format::Wav;
  }
  if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0) {
    return Format::Ogg;
  }
  return Format::Unknown;
}

} // namespace

std::shared_ptr<const PcmSamples> AudioClip::Samples() const {
  if (!AudioDevice::IsOpen()) {
    return nullptr;
  }
  // The generation changes when a device opens or closes, so samples made for an earlier device
  // are not reused at the wrong rate or channel count.
  if (m_samples && m_generation == AudioDevice::Generation()) {
    return m_samples;
  }
  m_samples.reset();
  if (m_file.bytes.empty()) {
    return nullptr; // converted for a device that has closed since
  }
  return Convert() ? m_samples : nullptr;
}

bool AudioClip::Convert() const {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, m_file.format, static_cast<Uint8>(m_file.channels), m_file.frequency, AUDIO_S16SYS,
                        static_cast<Uint8>(AudioDevice::Channels()), AudioDevice::Frequency()) < 0) {
    Log::Error("Audio: cannot convert '" + m_name + "' to the device's format (" + SDL_GetError() + ")");
    // With the bytes gone, later calls stop at the empty check in Samples, so the failure is
    // logged once.
    m_file = {};
    return false;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate result, len_mult
  // times the input.
  std::vector<std::uint8_t> buffer(m_file.bytes.size() * static_cast<size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), m_file.bytes.data(), m_file.bytes.size());
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(m_file.bytes.size());
  // Stands as the result size when no conversion is needed: 1000 bytes then give 500 samples.
  cvt.len_cvt = cvt.len;
  if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
    Log::Error("Audio: cannot convert '" + m_name + "' to the device's format (" + SDL_GetError() + ")");
    m_file = {};
    return false;
  }
  auto samples = std::make_shared<PcmSamples>(static_cast<size_t>(cvt.len_cvt) / sizeof(std::int16_t));
  std::memcpy(samples->data(), buffer.data(), samples->size() * sizeof(std::int16_t));
  m_samples = std::move(samples);
  m_generation = AudioDevice::Generation();
  m_file = {}; // converted: the file's samples are no longer needed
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
  // An empty file passes here and is rejected by the header check instead.
  if (size < 0 || read != bytes.size()) {
    Log::Error("Audio: cannot read sound file '" + path + "'");
    return nullptr;
  }
  return LoadFromMemory(bytes, path);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const std::byte> data, std::string name) {
  const Format format = Sniff(data);
  if (format == Format::Ogg) {
    Log::Error("Audio: '" + name + "' is an Ogg file; the game plays WAV files only (convert it to 16-bit PCM WAV)");
    return nullptr;
  }
  if (format == Format::Unknown) {
    Log::Error("Audio: '" + name + "' is not a WAV file (" + std::to_string(data.size()) +
               " bytes); expected a RIFF/WAVE header");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw, on failure too.
  if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) {
    Log::Error("Audio: '" + name + "' is a damaged WAV file or one of an encoding the game cannot play (" +
               SDL_GetError() + ")");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->m_name = std::move(name);
  clip->m_file = {spec.freq, spec.format, spec.channels, std::vector<std::uint8_t>(buffer, buffer + length)};
  SDL_FreeWAV(buffer);
  // For 44100 Hz, 2 channels and 16 bits this is 176400, so 88200 bytes last 0.5 seconds.
  const double bytesPerSecond =
      static_cast<double>(spec.freq) * spec.channels * static_cast<double>(SDL_AUDIO_BITSIZE(spec.format) / 8);
  clip->m_length = bytesPerSecond > 0 ? static_cast<float>(length / bytesPerSecond) : 0.0f;
  if (AudioDevice::IsOpen() && !clip->Convert()) {
    return nullptr;
  }
  return clip;
}

} // namespace engine
