// Any text as a design table: the parser and every row class's readers must log and go on, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefLanguage.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"

namespace {

template <class TKey, class TValue> void BuildRows(const game::ParsedTable& table) {
  game::RefMap<TKey, TValue> rows;
  FUZZ_CHECK(game::D2TableMgr::LoadByTable(rows, table));
  FUZZ_CHECK(rows.Count() <= table.Count());
  FUZZ_CHECK(game::RefBase::lineValue == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = StartFuzzRun();
  (void)started;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::ParsedTable table = game::D2TableMgr::LoadTableByText("fuzz", text, 2, 3);
  BuildRows<std::int32_t, game::RefShop>(table);
  BuildRows<std::int32_t, game::RefUnits>(table);
  BuildRows<std::int32_t, game::RefSign>(table);
  BuildRows<std::int32_t, game::RefTask>(table);
  BuildRows<std::string, game::RefLanguage>(table);
  // The separated-list reader on the raw text.
  (void)game::RefBase::GetList<game::TaskType>(text, ';');
  (void)game::RefBase::GetList<float>(text, '\t');
  return 0;
}
