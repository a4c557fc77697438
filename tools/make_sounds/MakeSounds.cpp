// make_sounds: synthesises Millstone Mine's sounds — short effects and one music loop — as 16-bit mono WAV
// files at 22,050 Hz.
//
//   make_sounds resources/Sound      writes resources/Sound/<name>.wav for every recipe below
//
// Every sound is built from a few voices: a sine, square or noise source with a pitch glide and an
// attack-decay envelope, mixed and limited. The music is a short chord progression with a bass and a
// plucked melody whose length is a whole number of bars, so it loops without a seam. Nothing is sampled.
// Exit code 0 when every file was written, 1 otherwise (each failure is reported).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Noise };

struct Voice {
  Wave wave = Wave::Sine;
  float start = 0;     // seconds into the sound
  float length = 0.1f; // seconds
  float fromHz = 440;
  float toHz = 440; // the pitch glides from fromHz to toHz over the length
  float gain = 0.5f;
  float attack = 0.005f; // seconds to full gain, then an exponential decay
  float decay = 8;       // per second
};

using Samples = std::vector<float>;

void Add(Samples& out, const Voice& v, std::minstd_rand& noise) {
  const int first = static_cast<int>(v.start * kRate);
  const int count = static_cast<int>(v.length * kRate);
  if (out.size() < static_cast<std::size_t>(first + count)) {
    out.resize(static_cast<std::size_t>(first + count), 0.0f);
  }
  std::uniform_real_distribution<float> white(-1.0f, 1.0f);
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float along = static_cast<float>(i) / static_cast<float>(std::max(count - 1, 1));
    const float hz = v.fromHz * std::pow(v.toHz / v.fromHz, along);
    phase += hz / kRate;
    const double cycle = phase - std::floor(phase);
    float s = 0;
    switch (v.wave) {
    case Wave::Sine: s = static_cast<float>(std::sin(2 * std::numbers::pi * cycle)); break;
    case Wave::Square: s = cycle < 0.5 ? 0.6f : -0.6f; break;
    case Wave::Triangle: s = static_cast<float>(4 * std::abs(cycle - 0.5) - 1); break;
    case Wave::Noise: s = white(noise); break;
    }
    const float envelope = t < v.attack ? t / v.attack : std::exp(-(t - v.attack) * v.decay);
    const float tail = std::min(1.0f, (v.length - t) * 200.0f); // no click at the end
    out[static_cast<std::size_t>(first + i)] += s * envelope * tail * v.gain;
  }
}

Samples Mix(const std::vector<Voice>& voices) {
  std::minstd_rand noise(7);
  Samples out;
  for (const Voice& v : voices) {
    Add(out, v, noise);
  }
  return out;
}

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// One bar of 4 beats at 100 beats a minute per chord: a bass note, a soft pad and a plucked arpeggio.
Samples Music() {
  constexpr float beat = 0.6f;
  const int chords[4][3] = {{-9, -5, -2}, {-14, -10, -7}, {-11, -7, -4}, {-16, -12, -9}}; // C Am F G, roughly
  std::vector<Voice> voices;
  for (int bar = 0; bar < 4; ++bar) {
    const float at = static_cast<float>(bar) * 4 * beat;
    const int* chord = chords[bar];
    voices.push_back({Wave::Triangle, at, 4 * beat, Note(chord[0] - 12), Note(chord[0] - 12), 0.22f, 0.02f, 0.5f});
    for (int n = 0; n < 3; ++n) {
      voices.push_back({Wave::Sine, at, 4 * beat, Note(chord[n]), Note(chord[n]), 0.05f, 0.3f, 0.2f});
    }
    for (int step = 0; step < 8; ++step) {
      const int note = chord[step % 3] + (step >= 4 ? 12 : 0) + 12;
      voices.push_back(
          {Wave::Sine, at + static_cast<float>(step) * beat / 2, beat / 2, Note(note), Note(note), 0.12f, 0.004f, 7});
    }
  }
  Samples out = Mix(voices);
  out.resize(static_cast<std::size_t>(16 * beat * kRate)); // exactly four bars: the loop point
  return out;
}

struct Recipe {
  std::string name;
  std::function<Samples()> make;
};

std::vector<Recipe> Recipes() {
  return {
      {"tap",
       [] {
         return Mix({{Wave::Sine, 0, 0.06f, 1400, 900, 0.5f, 0.002f, 40}});
       }},
      {"purchase",
       [] {
         return Mix({{Wave::Square, 0, 0.09f, Note(3), Note(3), 0.25f, 0.003f, 18},
                     {Wave::Square, 0.08f, 0.18f, Note(10), Note(10), 0.25f, 0.003f, 12}});
       }},
      {"refuse",
       [] {
         return Mix({{Wave::Square, 0, 0.12f, 180, 150, 0.3f, 0.003f, 10},
                     {Wave::Square, 0.13f, 0.16f, 150, 120, 0.3f, 0.003f, 10}});
       }},
      {"earn",
       [] {
         return Mix({{Wave::Sine, 0, 0.08f, Note(22), Note(24), 0.25f, 0.002f, 30}});
       }},
      {"merge",
       [] {
         return Mix(
             {{Wave::Sine, 0, 0.35f, 300, 900, 0.4f, 0.01f, 6}, {Wave::Noise, 0, 0.15f, 1, 1, 0.1f, 0.002f, 25}});
       }},
      {"levelup",
       [] {
         std::vector<Voice> v;
         const int notes[] = {3, 7, 10, 15};
         for (int i = 0; i < 4; ++i) {
           v.push_back(
               {Wave::Triangle, 0.09f * static_cast<float>(i), 0.3f, Note(notes[i]), Note(notes[i]), 0.35f, 0.003f, 8});
         }
         return Mix(v);
       }},
      {"unlock",
       [] {
         return Mix({{Wave::Sine, 0, 0.5f, Note(-2), Note(-2), 0.3f, 0.01f, 4},
                     {Wave::Sine, 0.1f, 0.5f, Note(5), Note(5), 0.3f, 0.01f, 4},
                     {Wave::Sine, 0.2f, 0.6f, Note(10), Note(10), 0.3f, 0.01f, 4}});
       }},
      {"pickup",
       [] {
         return Mix({{Wave::Noise, 0, 0.09f, 1, 1, 0.35f, 0.002f, 35}});
       }},
      {"sell",
       [] {
         return Mix({{Wave::Sine, 0, 0.08f, Note(15), Note(15), 0.3f, 0.002f, 20},
                     {Wave::Sine, 0.06f, 0.2f, Note(22), Note(22), 0.3f, 0.002f, 14}});
       }},
      {"carleave",
       [] {
         return Mix({{Wave::Square, 0, 0.7f, 70, 110, 0.2f, 0.05f, 2}, {Wave::Noise, 0, 0.7f, 1, 1, 0.08f, 0.05f, 3}});
       }},
      {"reward",
       [] {
         std::vector<Voice> v;
         for (int i = 0; i < 6; ++i) {
           v.push_back({Wave::Sine, 0.06f * static_cast<float>(i), 0.25f, Note(15 + 2 * i), Note(15 + 2 * i), 0.25f,
                        0.002f, 10});
         }
         return Mix(v);
       }},
      {"music", Music},
  };
}

void Limit(Samples& samples) {
  float peak = 0;
  for (float s : samples) {
    peak = std::max(peak, std::abs(s));
  }
  const float scale = peak > 0.9f ? 0.9f / peak : 1.0f;
  for (float& s : samples) {
    s *= scale;
  }
}

void Put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
  std::ofstream out(path, std::ios::binary);
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  Put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1); // PCM
  Put16(out, 1); // mono
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, bytes);
  for (float s : samples) {
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  }
  return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds <folder>   (writes <folder>/<name>.wav)\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  int failures = 0;
  for (const Recipe& recipe : Recipes()) {
    Samples samples = recipe.make();
    Limit(samples);
    const std::filesystem::path path = folder / (recipe.name + ".wav");
    if (!WriteWav(path, samples)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
