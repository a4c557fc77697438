// A walk of a live list while its steps change the list: each case runs one walk over A, B, C (and D, E ready
// to be added), lets the visit of B do one change, and compares what was visited, what the list holds after,
// and what the next walk visits.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/LiveList.h"

namespace engine {
namespace {

struct Item {
  char name;
};
using List = LiveList<Item>;

struct Items {
  Item a{'A'}, b{'B'}, c{'C'}, d{'D'}, e{'E'};
};

std::string Names(std::span<Item* const> items) {
  std::string names;
  for (const Item* item : items) {
    names += item->name;
  }
  return names;
}

std::string Walk(const std::function<void(Item&)>& extra = {}) {
  std::string visited;
  List::ForEach([&](Item& item) {
    visited += item.name;
    if (extra) {
      extra(item);
    }
  });
  return visited;
}

struct WalkCase {
  const char* what;
  std::function<void(Items&)> onB; // what the visit of B does to the list
  const char* visited;
  const char* after;    // the list after the walk
  const char* nextWalk; // what the next walk visits
};

TEST(LiveListTest, AWalkVisitsWhatWasThereAndStillIs) {
  const std::vector<WalkCase> cases = {
      {"nothing changes", [](Items&) {}, "ABC", "ABC", "ABC"},
      {"B removes itself", [](Items& i) { List::Remove(&i.b); }, "ABC", "AC", "AC"},
      {"B removes the next", [](Items& i) { List::Remove(&i.c); }, "AB", "AB", "AB"},
      {"B removes an earlier one", [](Items& i) { List::Remove(&i.a); }, "ABC", "BC", "BC"},
      {"B removes itself and the next",
       [](Items& i) {
         List::Remove(&i.b);
         List::Remove(&i.c);
       },
       "AB", "A", "A"},
      {"B adds one", [](Items& i) { List::Add(&i.d); }, "ABC", "ABCD", "ABCD"},
      {"B adds one and removes itself",
       [](Items& i) {
         List::Add(&i.d);
         List::Remove(&i.b);
       },
       "ABC", "ACD", "ACD"},
      {"B disables and enables the next",
       [](Items& i) {
         List::Remove(&i.c);
         List::Add(&i.c);
       },
       "AB", "ABC", "ABC"},
      {"B disables and enables itself",
       [](Items& i) {
         List::Remove(&i.b);
         List::Add(&i.b);
       },
       "ABC", "ACB", "ACB"},
      {"B adds two and removes the first added",
       [](Items& i) {
         List::Add(&i.d);
         List::Add(&i.e);
         List::Remove(&i.d);
       },
       "ABC", "ABCE", "ABCE"},
  };
  for (const WalkCase& row : cases) {
    SCOPED_TRACE(row.what);
    Items items;
    for (Item* item : {&items.a, &items.b, &items.c}) {
      List::Add(item);
    }
    bool changed = false; // B changes the list once, even when it is visited again
    EXPECT_EQ(Walk([&](Item& item) {
                if (&item == &items.b && !changed) {
                  changed = true;
                  row.onB(items);
                }
              }),
              row.visited);
    EXPECT_EQ(Names(List::All()), row.after);
    EXPECT_EQ(Walk(), row.nextWalk);
    for (Item* item : {&items.a, &items.b, &items.c, &items.d, &items.e}) {
      List::Remove(item);
    }
  }
}

TEST(LiveListTest, ANestedWalkKeepsTheOuterWalksPlace) {
  Items items;
  for (Item* item : {&items.a, &items.b, &items.c}) {
    List::Add(item);
  }
  std::string inner;
  const std::string outer = Walk([&](Item& item) {
    if (&item == &items.a) {
      // The inner walk removes A (the outer walk's current item) and B (its next).
      inner = Walk([&](Item& innerItem) {
        if (&innerItem == &items.b) {
          List::Remove(&items.a);
          List::Remove(&items.b);
        }
      });
    }
  });
  EXPECT_EQ(inner, "ABC");
  EXPECT_EQ(outer, "AC");
  EXPECT_EQ(Names(List::All()), "C");
}

} // namespace
} // namespace engine
