// Random: the game's one seeded random source.
//
// Everything random in the game draws from here, so a run is repeatable from its seed (--seed). The
// generator is std::mt19937 with our own range mapping, so the sequence is the same on every standard
// library. One generator per run (EngineContext), used by the run's thread.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
  static void Seed(std::uint32_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float Value();

private:
  static std::mt19937& Engine();
};

} // namespace engine
