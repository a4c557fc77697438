/*
 * Writes each command as one line of text through the script formatter, so the parser can read the
 * file back.
 */
#include "engine/platform/InputRecorder.h"

namespace engine {

InputRecorder::InputRecorder(const std::string& path) : m_path(path), m_file(path, std::ios::trunc) {
  m_ok = static_cast<bool>(m_file);
}

void InputRecorder::Comment(std::string_view text) { m_file << "# " << text << '\n'; }

void InputRecorder::Record(const ScriptCommand& command) { m_file << FormatScriptCommand(command) << '\n'; }

void InputRecorder::Flush() { m_file.flush(); }

} // namespace engine
