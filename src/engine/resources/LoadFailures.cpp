/*
 * Keeps the notes in a module of the current engine context, so Note appends to the very list that
 * Notes returns.
 */
#include "engine/resources/LoadFailures.h"

#include "engine/core/EngineContext.h"

namespace engine::LoadFailures {

namespace {

struct RunNotes {
  std::vector<std::string> lines;
};

RunNotes& Run() { return EngineContext::Current().Module<RunNotes>(); }

} // namespace

void Note(std::string line) { Run().lines.push_back(std::move(line)); }

const std::vector<std::string>& Notes() { return Run().lines; }

} // namespace engine::LoadFailures
