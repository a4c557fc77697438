// Reads and writes of keys that are already stored allocate nothing: the game writes preferences many
// times a frame. Allocations are counted while the test looks.
#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "support/AllocationCounter.h"

namespace {

TEST(PrefStoreAllocation, StoredKeysAreReadAndWrittenWithoutAllocating) {
  // Longer than any small-string buffer, so a temporary std::string of the key would allocate.
  constexpr std::string_view COINS = "Upgrade_Level_Income_2_Coins_Collected";
  constexpr std::string_view SPEED = "Upgrade_Level_Income_2_Porter_Speed";
  constexpr std::string_view NAME = "Upgrade_Level_Income_2_Display_Name";
  constexpr std::string_view TEXT_A = "a text longer than a small-string buffer";
  constexpr std::string_view TEXT_B = "A TEXT LONGER THAN A SMALL-STRING BUFFER";

  auto store = engine::PrefStore::InMemory();
  store->SetInt(COINS, 1);
  store->SetFloat(SPEED, 1.0f);
  store->SetString(NAME, TEXT_A);
  ASSERT_TRUE(store->Save());

  support::CountAllocations counter;
  int sum = 0;
  for (int i = 0; i < 100; ++i) {
    store->SetInt(COINS, i);
    store->SetFloat(SPEED, static_cast<float>(i));
    store->SetString(NAME, i % 2 == 0 ? TEXT_A : TEXT_B);
    sum += store->GetInt(COINS) + static_cast<int>(store->GetFloat(SPEED)) + (store->HasKey(NAME) ? 1 : 0);
    sum += store->GetInt("Upgrade_Level_Income_2_Not_Stored_At_All", 0);
    if (i % 10 == 9) {
      sum += store->Save() ? 1 : 0;
    }
  }
  const long allocations = counter.Count();

  EXPECT_EQ(allocations, 0);
  EXPECT_GT(sum, 0);
}

} // namespace
