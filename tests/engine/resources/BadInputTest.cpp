// Bad templates: each case is a few small files in memory, the template to load, the one line the log
// must hold, and whether the load still yields a template (warnings) or nothing (errors).
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Probe.h"
#include "engine/resources/ResourceStore.h"

namespace engine::test {
namespace {

// Feeds broken or doubtful template files to a ResourceStore and checks both the result of the
// load and what was logged. A table row becomes a MemoryFileSystem, which the store takes over
// together with a registry that knows the Probe component; the row's template is then loaded while
// a LogCapture records messages. Templates that load in spite of a warning are also instantiated.
// Two separate tests cover repeated requests for one path and several errors in one file. The
// registry must be filled and the LogCapture must exist before the load is made.
struct BadInputCase {
  const char* name;
  // Keyed by path with its .json ending, while `load` is written without one. Empty where the load
  // has to fail without finding a file.
  std::map<std::string, std::string> files;
  const char* load;
  LogLevel level;
  // May be just part of the message: many field rows start at "field 'count'" and leave out the
  // file and object in front of it.
  const char* line; // must appear in one log line at that level
  // Stored apart from the level because a warning does not settle it: the unknown-field row warns
  // and loads, MissingFile warns and yields null.
  bool loads;
};

// A probe on the root with the given fields, as a file body.
std::string WithProbe(const std::string& fields) {
  // The fields are pasted in unparsed, so a row can pass text that no JSON writer would produce,
  // such as 1e400. They must not be empty, or the comma after the type would be left dangling.
  return R"({ "name": "A", "components": [ { "type": "Probe", )" + fields + " } ] }";
}

// Children nested `depth` levels below the root.
std::string Nested(int depth) {
  // The root stays open here so that the loop can append to it.
  std::string text = R"({ "name": "A")";
  for (int i = 0; i < depth; ++i) {
    // Opens a list and one child and closes neither, so the next pass lands inside that child.
    text += R"(, "children": [ { "name": "N")";
  }
  // Closes child and list once per level opened above. A depth of 1 gives { "name": "A",
  // "children": [ { "name": "N" } ] }.
  for (int i = 0; i < depth; ++i) {
    text += " } ]";
  }
  return text + " }";
}

const BadInputCase kCases[] = {
    {"MalformedJsonReportsLineAndColumn",
     {{"Prefab/A.json", "{\n  \"name\": \"A\",\n  \"layer\": 1,,\n}"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: line 3, column 14: JSON syntax error: syntax error while parsing object key",
     false},
    {"TruncatedFile",
     {{"Prefab/A.json", "{ \"name\": \"A\",\n  \"children\": [\n"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: line 3, column 1: JSON syntax error",
     false},
    {"NumberTooLargeForJson",
     {{"Prefab/A.json", WithProbe(R"("big": 1e400)")}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: number overflow parsing '1e400'",
     false},
    {"FileIsNotAnObject",
     {{"Prefab/A.json", "[1, 2]"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: a template file holds one object",
     false},
    {"UnknownComponentType",
     {{"Prefab/A.json",
       R"({ "name": "A", "children": [ { "name": "Body", "components": [ { "type": "Nope" } ] } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A/Body': unknown component type 'Nope'",
     false},
    {"UnknownFieldIsOnlyAWarning",
     {{"Prefab/A.json", WithProbe(R"("cuont": 3, "count": 4)")}},
     "Prefab/A",
     LogLevel::Warning,
     "Prefab/A.json: object 'A', component Probe: unknown field 'cuont' (ignored)",
     true},
    {"UnknownObjectKeyIsOnlyAWarning",
     {{"Prefab/A.json", R"({ "name": "A", "chidlren": [] })"}},
     "Prefab/A",
     LogLevel::Warning,
     "Prefab/A.json: object 'A': unknown key 'chidlren' (ignored)",
     true},
    {"WrongFieldType",
     {{"Prefab/A.json", WithProbe(R"("speed": "fast")")}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A', component Probe, field 'speed': expected a number in [0, 20], found \"fast\"",
     false},
    {"IntOutOfDeclaredRange",
     {{"Prefab/A.json", WithProbe(R"("count": 101)")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'count': expected an integer in [-5, 100], found 101",
     false},
    {"IntBeyondTheIntType",
     {{"Prefab/A.json", WithProbe(R"("count": 99999999999)")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'count': expected an integer in [-5, 100], found 99999999999, which does not fit an int",
     false},
    {"HugeFloatForAnInt",
     {{"Prefab/A.json", WithProbe(R"("count": 1e30)")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'count': expected an integer in [-5, 100], found 1e+30",
     false},
    {"FractionForAnInt",
     {{"Prefab/A.json", WithProbe(R"("count": 2.5)")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'count': expected an integer in [-5, 100], found 2.5",
     false},
    {"NumberBeyondFloat",
     {{"Prefab/A.json", WithProbe(R"("point": [1e39, 0, 0])")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'point': expected [x, y, z], found a list of 3",
     false},
    {"UnknownEnumName",
     {{"Prefab/A.json", WithProbe(R"("mood": "Angry")")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'mood': expected one of Calm, Busy, Asleep, found \"Angry\"",
     false},
    {"BadColour",
     {{"Prefab/A.json", WithProbe(R"("tint": "#GG0000")")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'tint': expected a colour",
     false},
    {"SignedColourDigits",
     {{"Prefab/A.json", WithProbe(R"("tint": "#-10000")")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'tint': expected a colour",
     false},
    {"ColourChannelAboveOne",
     {{"Prefab/A.json", WithProbe(R"("tint": [2, 0, 0])")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'tint': expected a colour",
     false},
    {"BadListElementNamesItsIndex",
     {{"Prefab/A.json", WithProbe(R"("counts": [1, "two"])")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'counts[1]': expected an integer in [0, 9], found \"two\"",
     false},
    {"LayerOutOfRange",
     {{"Prefab/A.json", R"({ "name": "A", "layer": 40 })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A', key 'layer': expected an integer in [0, 31], found 40",
     false},
    {"ReferenceToNoObject",
     {{"Prefab/A.json", WithProbe(R"("target": "Nope")")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'target': no object at 'Nope': there is no child 'Nope' there",
     false},
    {"ReferenceAboveTheRoot",
     {{"Prefab/A.json", WithProbe(R"("owner": "..")")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'owner': no object at '..': it climbs above the template's root",
     false},
    {"ReferenceOfWrongType",
     {{"Prefab/A.json", WithProbe(R"("objects": "A")")}},
     "Prefab/A",
     LogLevel::Error,
     "field 'objects': expected a list of an object path (text) or null, found \"A\"",
     false},
    {"IncludeCycle",
     {{"Prefab/A.json", R"({ "children": [ { "include": "Prefab/B" } ] })"},
      {"Prefab/B.json", R"({ "children": [ { "include": "Prefab/A" } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/B.json: include cycle: Prefab/A -> Prefab/B -> Prefab/A",
     false},
    {"IncludeOfItself",
     {{"Prefab/A.json", R"({ "children": [ { "include": "Prefab/A" } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: include cycle: Prefab/A -> Prefab/A",
     false},
    {"MissingInclude",
     {{"Prefab/A.json", R"({ "children": [ { "name": "Leg", "include": "Prefab/Gone" } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A/Leg': the included template 'Prefab/Gone' could not be loaded",
     false},
    {"IncludeEscapingTheRoot",
     {{"Prefab/A.json", R"({ "children": [ { "include": "../../etc/passwd" } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Refused to load the template '../../etc/passwd': '..' segments may not leave the resource folder",
     false},
    {"OverrideOfMissingChild",
     {{"Prefab/A.json",
       R"({ "children": [ { "include": "Prefab/B", "overrides": { "Legg": { "active": false } } } ] })"},
      {"Prefab/B.json", R"({ "children": [ { "name": "Leg" } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A/B', key 'overrides': there is no object 'Legg' in the included template 'Prefab/B'",
     false},
    {"OverrideOfMissingComponent",
     {{"Prefab/A.json",
       R"({ "children": [ { "include": "Prefab/B", "overrides": { "": { "components": { "Probe": {} } } } } ] })"},
      {"Prefab/B.json", R"({ "name": "B" })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A/B': there is no component Probe on this object to override",
     false},
    {"OverrideWithWrongFieldType",
     {{"Prefab/A.json",
       R"({ "children": [ { "include": "Prefab/B", "overrides": { "": { "components": { "Probe": { "flag": 1 } } } } } ] })"},
      {"Prefab/B.json", R"({ "name": "B", "components": [ { "type": "Probe" } ] })"}},
     "Prefab/A",
     LogLevel::Error,
     "Prefab/A.json: object 'A/B', component Probe, field 'flag': expected true or false, found 1",
     false},
    {"NestedTooDeep",
     {{"Prefab/A.json", Nested(100)}},
     "Prefab/A",
     LogLevel::Error,
     "objects are nested more than 64 levels deep",
     false},
    {"MissingFile",
     {},
     "Prefab/Missing",
     LogLevel::Warning,
     "No template 'Prefab/Missing': found no Prefab/Missing.json in memory",
     false},
    {"AbsolutePath",
     {},
     "/etc/passwd",
     LogLevel::Error,
     "Refused to load the template '/etc/passwd': absolute paths are not allowed",
     false},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInputCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const BadInputCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: the test body builds its own registry, store and scene for each row, so rows
// share none of these.
class BadInputTest : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, IsLoggedAndTheLoadGoesOn) {
  const BadInputCase& c = GetParam();
  ComponentRegistry registry;
  // Without this the Probe rows would fail on an unknown component type and never reach the field
  // checks.
  RegisterTestComponents(registry);
  auto files = std::make_unique<MemoryFileSystem>();
  for (const auto& [path, text] : c.files) {
    files->Add(path, text);
  }
  // The store takes ownership of the files, so they are all added before this point.
  ResourceStore store(std::move(files), registry);
  Scene scene;
  // The scene is a local of this test, so the active pointer set here must be cleared before the
  // function ends.
  Scene::SetActive(&scene);
  LogCapture log;

  std::shared_ptr<const Template> loaded = store.LoadTemplate(c.load);
  // Compared as two booleans, so a template that loads when it should not fails just like one that
  // is missing.
  EXPECT_EQ(loaded != nullptr, c.loads);
  EXPECT_TRUE(log.Contains(c.level, c.line))
      << "expected: " << c.line << "\nlogged:\n"
      << [&] {
           // gtest evaluates streamed text only when the check fails, so passing rows never build
           // this dump. The level is printed too, which shows when the right text was logged at
           // the wrong level.
           std::string all;
           for (const auto& line : log.Lines()) {
             all += "  [" + std::string(LogLevelName(line.level)) + "] " + line.message + "\n";
           }
           return all;
         }();
  // Error rows end with null and have nothing to instantiate.
  if (loaded) {
    EXPECT_NE(Instantiate(loaded, nullptr), nullptr); // a warning leaves a usable template
  }
  // Clears the pointer before `scene` is destroyed. The checks above are EXPECTs, which do not
  // return early, so this line is reached after a failed check too; an ASSERT above it would skip
  // it.
  Scene::SetActive(nullptr);
}

// The row name becomes the end of the test name, as in
// Templates/BadInputTest.IsLoggedAndTheLoadGoesOn/MissingFile. gtest needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Templates, BadInputTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

// Loads one path three times through the same store, twice with a bad file and once after its text
// was replaced.
TEST(BadInput, AFailedLoadIsNotCachedAndAFixedFileLoads) {
  ComponentRegistry registry;
  RegisterTestComponents(registry);
  auto owned = std::make_unique<MemoryFileSystem>();
  // Keeps access to the files after the pointer is moved into the store. The object itself does
  // not move, so the reference holds for as long as the store keeps it.
  MemoryFileSystem& files = *owned;
  files.Add("Prefab/A.json", WithProbe(R"("count": "many")"));
  ResourceStore store(std::move(owned), registry);
  LogCapture log;
  EXPECT_EQ(store.LoadTemplate("Prefab/A"), nullptr);
  EXPECT_EQ(store.LoadTemplate("Prefab/A"), nullptr);
  EXPECT_EQ(log.Count("field 'count'"), 2); // reported on each request, not remembered as "missing"

  // Adding under the same path replaces the earlier text, and the store is told nothing about it:
  // the next request has to read the file again.
  files.Add("Prefab/A.json", WithProbe(R"("count": 5)"));
  auto fixed = store.LoadTemplate("Prefab/A");
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(fixed, nullptr);
  // The one component is the Probe that WithProbe writes.
  EXPECT_EQ(fixed->Root().components.size(), 1u);
}

// Guards against a loader that stops at the first bad field: the log would then lack at least one
// of the three names.
TEST(BadInput, EveryErrorOfAFileIsReportedInOneLoad) {
  ComponentRegistry registry;
  RegisterTestComponents(registry);
  auto files = std::make_unique<MemoryFileSystem>();
  // Each value is wrong in its own way: text for an int, a number below the range [0, 20], and a
  // number where a name is expected. The 3 is refused although it is the value of Mood::Busy.
  files->Add("Prefab/A.json", WithProbe(R"("count": "x", "speed": -1, "mood": 3)"));
  ResourceStore store(std::move(files), registry);
  LogCapture log;
  EXPECT_EQ(store.LoadTemplate("Prefab/A"), nullptr);
  EXPECT_TRUE(log.Contains("field 'count'"));
  EXPECT_TRUE(log.Contains("field 'speed'"));
  EXPECT_TRUE(log.Contains("field 'mood'"));
}

} // namespace
} // namespace engine::test
