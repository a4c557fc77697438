#include "engine/core/Random.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

// The run's generator; a run that never seeds it draws the same sequence every time.
struct RunRandom {
  std::mt19937 engine{12345u};
};

} // namespace

std::mt19937& Random::Engine() { return EngineContext::Current().Module<RunRandom>().engine; }

void Random::Seed(std::uint32_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(Engine()() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() { return static_cast<float>(Engine()()) / static_cast<float>(std::mt19937::max()); }

} // namespace engine
