// The report's milestones found from a run's samples, and the CSV they come with.
#include <locale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/sim/SimReport.h"

namespace millstone::sim {
namespace {

Sample At(double time, int topWorker, int floors, int areas, int maps) {
  Sample s;
  s.time = time;
  if (topWorker > 0) {
    s.workers[static_cast<size_t>(topWorker - 1)] = 1;
  }
  s.floorsOpen = floors;
  s.areas = areas;
  s.mapsOpen = maps;
  return s;
}

std::optional<double> TimeOf(const std::vector<Milestone>& milestones, std::string_view name) {
  for (const Milestone& m : milestones) {
    if (m.name == name) {
      return m.time;
    }
  }
  ADD_FAILURE() << "no milestone " << name;
  return std::nullopt;
}

TEST(SimReportTest, EachMilestoneIsTheFirstSampleThatShowsIt) {
  // A merge at 10 s whose level-2 worker is merged away again later still counts from 10 s; two floors
  // open at once both date from 30 s; the second map at 50 s; level 9 and floors 3 ... 5 never come.
  const std::vector<Sample> samples = {At(0, 1, 0, 1, 1),  At(10, 2, 0, 1, 1), At(20, 1, 0, 2, 1),
                                       At(30, 5, 2, 2, 1), At(40, 5, 2, 3, 1), At(50, 6, 2, 3, 2)};
  const std::vector<Milestone> milestones = FindMilestones(samples);
  ASSERT_EQ(milestones.size(), MilestoneNames().size());
  EXPECT_EQ(TimeOf(milestones, "first merge"), 10.0);
  EXPECT_EQ(TimeOf(milestones, "level 5 worker"), 30.0);
  EXPECT_EQ(TimeOf(milestones, "level 9 worker"), std::nullopt);
  EXPECT_EQ(TimeOf(milestones, "floor 1"), 30.0);
  EXPECT_EQ(TimeOf(milestones, "floor 2"), 30.0);
  EXPECT_EQ(TimeOf(milestones, "floor 3"), std::nullopt);
  EXPECT_EQ(TimeOf(milestones, "area 2"), 20.0);
  EXPECT_EQ(TimeOf(milestones, "area 3"), 40.0);
  EXPECT_EQ(TimeOf(milestones, "second map"), 50.0);

  std::ostringstream table;
  WriteMilestones(table, "greedy", milestones);
  EXPECT_NE(table.str().find("greedy,first merge,10\n"), std::string::npos) << table.str();
  EXPECT_NE(table.str().find("greedy,level 9 worker,\n"), std::string::npos) << "unreached: no time";
}

// The group separator of the "en-US" culture the game sets for the process.
struct GroupingNumpunct : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(SimReportTest, ACsvRowHasAValueForEveryColumnAndKeepsEveryDigit) {
  Sample s = At(60, 3, 1, 2, 1);
  s.gold = 1234.5678901234567;
  s.floorLevel = {4, 0, 0, 0, 0};
  s.adverts = 1021;
  std::ostringstream csv;
  csv.imbue(std::locale(std::locale::classic(), new GroupingNumpunct)); // never groups a column's digits
  WriteCsvHeader(csv);
  WriteCsvRow(csv, s);
  const std::string text = csv.str();
  const std::string header = text.substr(0, text.find('\n'));
  const std::string row = text.substr(header.size() + 1);
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), std::count(row.begin(), row.end(), ','));
  EXPECT_EQ(row.rfind("60,1234.5678901234567,0,0,0,0,1,", 0), 0u) << row;
  EXPECT_EQ(row.substr(row.rfind(',')), ",1021\n");
}

} // namespace
} // namespace millstone::sim

// The adverts of a run come from its analytics' impression lines, by their type; other lines do not count,
// even when they name an advert.
TEST(SimReportTest, AdvertsAreCountedFromTheImpressionLinesByKind) {
  std::istringstream analytics(
      R"({"kind":"impression","name":"ad_impression","parameters":{"type":"interstitial","unit":"a"}})"
      "\n"
      R"({"kind":"impression","name":"ad_impression","parameters":{"type":"rewarded_video","unit":"b"}})"
      "\n"
      R"({"kind":"impression","name":"ad_impression","parameters":{"type":"interstitial","unit":"a"}})"
      "\n"
      R"({"kind":"impression","name":"ad_impression","parameters":{"type":"banner","unit":"c"}})"
      "\n"
      R"({"kind":"design","name":"ad_Total_Interstitial_Loaded"})"
      "\n"
      R"({"kind":"design","name":"ad_show","parameters":{"type":"interstitial"}})"
      "\n");
  const millstone::sim::AdvertCounts counts = millstone::sim::CountAdverts(analytics);
  EXPECT_EQ(counts.interstitial, 2);
  EXPECT_EQ(counts.rewarded, 1);
  EXPECT_EQ(counts.banner, 1);
}
