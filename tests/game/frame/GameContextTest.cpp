// The game's managers live in their run: the same one until the run clears them, then a new one, and a
// manager that asks for another while it goes leaves nothing behind that points at the dead.
#include <gtest/gtest.h>

#include "game/frame/GameContext.h"
#include "game/frame/Singleton.h"

namespace game {
namespace {

class Ledger : public Singleton<Ledger> {
public:
  int entries = 0;
};

// Asks for the ledger as it goes, as a manager that writes a last entry would.
class Closer : public Singleton<Closer> {
public:
  ~Closer() { ++Ledger::Instance().entries; }
};

TEST(GameContextTest, AManagerIsTheRunsUntilTheRunClearsIt) {
  Ledger& first = Ledger::Instance();
  first.entries = 3;
  EXPECT_EQ(&Ledger::Instance(), &first);
  GameContext::Current().Clear();
  EXPECT_EQ(Ledger::Instance().entries, 0) << "a new ledger after the clear";
}

TEST(GameContextTest, AManagerMadeWhileTheRunClearsIsNotRemembered) {
  Closer::Instance(); // made first, so it goes last, after the ledger
  Ledger::Instance().entries = 5;
  GameContext::Current().Clear(); // the closer's destructor makes a new ledger, which the clear destroys
  EXPECT_EQ(Ledger::Instance().entries, 0);
  Ledger::Instance().entries = 1;
  EXPECT_EQ(Ledger::Instance().entries, 1);
}

TEST(GameContextTest, AnotherRunHasItsOwnManagers) {
  Ledger::Instance().entries = 2;
  {
    const engine::EngineContext other;
    EXPECT_EQ(Ledger::Instance().entries, 0);
    Ledger::Instance().entries = 9;
  }
  EXPECT_EQ(Ledger::Instance().entries, 2);
}

} // namespace
} // namespace game
