// Emitter life (how long a one-shot effect stays alive, Stop, children), what particles do while they
// live, and repeatability from the seed.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {
namespace {

// Steps particle emitters through known spans of time and checks their life, particle counts,
// motion and repeatability. Most tests create a stopped emitter through the helper, fill in its
// settings, start it with Play or Emit and call Advance by hand, so that no frame loop affects the
// timing. The last one registers the particle step with a real loop instead. Random numbers come
// from global state, seeded in the constructor and again wherever two runs must match.
class ParticleSystemTest : public testing::Test {
protected:
  ParticleSystemTest() {
    Scene::SetActive(&m_scene);
    Random::Seed(7);
  }
  ~ParticleSystemTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  ParticleSystem& Emitter(const char* name, Transform* parent = nullptr) {
    auto& system = m_scene.CreateGameObject(name, parent).AddComponent<ParticleSystem>();
    system.Stop(false, true); // played on enable; each test starts it itself
    return system;
  }

  Scene m_scene;
};

TEST_F(ParticleSystemTest, OneShotBurstIsAliveForDurationPlusLifetime) {
  // Bursts at the start and at the very end of a 1 s cycle, particles living 0.5 s: the last particles
  // are born at 1.0 s, so the effect is alive until 1.5 s, as the game's recycle wait assumes.
  ParticleSystem& fx = Emitter("Fx_Income");
  fx.settings.duration = 1;
  fx.settings.startLifetime = 0.5f;
  fx.settings.rate = 0;
  fx.settings.bursts = {{0.0f, 5}, {1.0f, 5}};
  fx.Play();
  struct Row {
    float time;
    bool alive;
    bool emitting;
    int particles;
  };
  // At 0.5 s the first burst has reached the end of its life, but the cycle is still on, so the
  // effect is alive with no particles. At 1.0 s the second burst is born just as emission ends,
  // and it dies at 1.5 s. Steps of 0.25 are exact in binary, so the limits are hit exactly.
  const Row rows[] = {{0.25f, true, true, 5},  {0.5f, true, true, 0},   {0.75f, true, true, 0},  {1.0f, true, false, 5},
                      {1.25f, true, false, 5}, {1.5f, false, false, 0}, {1.75f, false, false, 0}};
  for (const Row& row : rows) {
    fx.Advance(0.25f);
    EXPECT_EQ(fx.IsAlive(), row.alive) << "at " << row.time;
    EXPECT_EQ(fx.IsEmitting(), row.emitting) << "at " << row.time;
    EXPECT_EQ(fx.ParticleCount(), row.particles) << "at " << row.time;
  }
  EXPECT_FLOAT_EQ(fx.Duration() + fx.StartLifetime(), 1.5f);

  // At the game's frame time the same holds to within a frame.
  fx.Play();
  int frames = 0;
  // The frame limit keeps an effect that never dies from hanging the test.
  while (fx.IsAlive() && frames < 1000) {
    fx.Advance(1.0f / 60.0f);
    ++frames;
  }
  // 1.5 s at 60 frames per second is 90 frames. 1/60 has no exact float value, so the sum may
  // cross the limit a frame early or late.
  EXPECT_NEAR(frames, 90, 1);
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLiveParticlesFinishAndChildrenStopWithTheParent) {
  ParticleSystem& smoke = Emitter("Fx_smoke");
  ParticleSystem& puff = Emitter("puff", &smoke.transform());
  for (ParticleSystem* s : {&smoke, &puff}) {
    s->settings.looping = true;
    s->settings.rate = 20;
    s->settings.startLifetime = 1;
  }
  // Twice the parent's lifetime: one second after Stop smoke is empty while puff still has
  // particles, and a further second ends those too.
  puff.settings.startLifetime = 2;
  smoke.Play();
  for (int i = 0; i < 5; ++i) {
    smoke.Advance(0.1f);
    puff.Advance(0.1f);
  }
  // Five steps of 0.1 s at 20 per second make 10 particles, none of them old enough to die yet.
  ASSERT_EQ(smoke.ParticleCount(), 10);
  ASSERT_TRUE(puff.IsEmitting()) << "Play reaches the children";
  smoke.Stop();
  EXPECT_FALSE(puff.IsEmitting()) << "so does Stop";
  EXPECT_EQ(smoke.ParticleCount(), 10) << "live particles stay";
  for (int i = 0; i < 10; ++i) {
    smoke.Advance(0.1f);
    puff.Advance(0.1f);
  }
  EXPECT_EQ(smoke.ParticleCount(), 0);
  EXPECT_FALSE(smoke.IsAlive(false));
  EXPECT_TRUE(smoke.IsAlive()) << "its child still has particles";
  for (int i = 0; i < 10; ++i) {
    puff.Advance(0.1f);
  }
  EXPECT_FALSE(smoke.IsAlive());

  smoke.Play();
  // Gives the system particles to lose, so that the zero below comes from clearing.
  smoke.Advance(0.5f);
  smoke.Stop(true, true);
  EXPECT_EQ(smoke.ParticleCount(), 0) << "Stop with clear removes them at once";
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheConeAxisFallAndChangeOverLife) {
  ParticleSystem& fx = Emitter("jet");
  fx.transform().SetPosition({1, 2, 3});
  fx.transform().SetEulerAngles({0, 90, 0}); // +Z of the emitter points along world +X
  fx.settings.shape = EmitterShape::Cone;
  // Zero radius and angle leave one starting point and one direction, and the equal values in the
  // speed and size pairs leave nothing to chance, so the results can be worked out by hand.
  fx.settings.radius = 0;
  fx.settings.coneAngle = 0;
  fx.settings.startSpeed = {4, 4};
  fx.settings.startSize = {2, 2};
  fx.settings.gravity = 10;
  fx.settings.startLifetime = 1;
  fx.settings.sizeOverLifeEnd = 0;
  fx.settings.startColor = Color(1, 1, 1, 1);
  fx.settings.colorOverLifeEnd = Color(1, 0, 0, 0);
  fx.Emit(1);
  // Half of the 1 s life: x moves from 1 to 3, the fall speed reaches 10 * 0.5 = 5, and green and
  // alpha are halfway from 1 to 0.
  fx.Advance(0.5f);
  ASSERT_EQ(fx.ParticleCount(), 1);
  const Particle& p = fx.Particles()[0];
  EXPECT_NEAR(p.position.x, 1 + 4 * 0.5f, 1e-4f);
  EXPECT_NEAR(p.position.z, 3, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -5, 1e-4f);
  // The exact drop depends on how a step is integrated: 1.25 by the closed formula, 2.5 if the new
  // velocity is applied to the whole step. Only the direction is checked.
  EXPECT_LT(p.position.y, 2);
  EXPECT_FLOAT_EQ(p.size, 1) << "halfway from size 2 to 0";
  EXPECT_FLOAT_EQ(p.color.g, 0.5f);
  EXPECT_FLOAT_EQ(p.color.a, 0.5f);
}

TEST_F(ParticleSystemTest, RateCapAndSeedMakeRunsRepeatable) {
  auto run = [this](const char* name) {
    // Seeding again before the emitter exists gives both runs the same sequence from the start.
    // The first emitter stays in the scene but isn't advanced during the second run.
    Random::Seed(42);
    ParticleSystem& fx = Emitter(name);
    fx.settings.looping = true;
    fx.settings.rate = 10;
    // Longer than the one-second run, so no particle dies and the count equals the number emitted.
    fx.settings.startLifetime = 5;
    fx.settings.shape = EmitterShape::Sphere;
    fx.settings.startSpeed = {1, 3};
    fx.Play();
    for (int i = 0; i < 60; ++i) {
      fx.Advance(1.0f / 60.0f);
    }
    return std::vector<Particle>(fx.Particles().begin(), fx.Particles().end());
  };
  const auto first = run("a");
  const auto second = run("b");
  ASSERT_EQ(first.size(), 10u) << "10 per second for one second";
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].position, second[i].position);
  }

  ParticleSystem& capped = Emitter("capped");
  capped.settings.maxParticles = 3;
  // Ten at once against a cap of three.
  capped.settings.bursts = {{0, 10}};
  capped.settings.rate = 0;
  capped.Play();
  capped.Advance(0.1f);
  EXPECT_EQ(capped.ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, FrameLoopStepsActiveEmittersAndDeactivationClears) {
  // RunFrame works with the global time, which this fixture doesn't reset, so the test does it at
  // both ends.
  Time::Reset();
  FrameLoop loop(m_scene);
  loop.AddSystem(FramePhase::Animation, &ParticleSystem::AdvanceAll);
  GameObject& effect = m_scene.CreateGameObject("Fx_smoke_Unlock");
  auto& fx = effect.AddComponent<ParticleSystem>(); // plays when enabled
  // The emitter is already playing here; the new settings still count because no time has passed
  // yet.
  fx.settings.rate = 0;
  fx.settings.bursts = {{0, 4}};
  loop.RunFrame(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 4);
  effect.SetActive(false);
  EXPECT_FALSE(fx.IsAlive());
  loop.RunFrame(0.1f);
  effect.SetActive(true); // back from the pool: plays afresh
  loop.RunFrame(0.1f);
  // Four again, not eight or zero: the old particles are gone and the burst at time 0 has fired
  // anew.
  EXPECT_EQ(fx.ParticleCount(), 4);
  Time::Reset();
}

} // namespace
} // namespace engine
