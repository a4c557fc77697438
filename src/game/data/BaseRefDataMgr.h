// BaseRefDataMgr: the table registry's base, which loads one design table into its row class's map.
//
// LoadGeneric<TKey, TValue>(TValue::cacheMap) asks the table loader for the text of TValue's table (its name
// without "Ref", lower case: "refdata/" + "shop"), parses it (field line 2, rows from line 3) and stores one
// row object per row. It logs "LoadTable:<shop> start ..." before and "LoadTable:<shop> end !!! cnt:N" after,
// N being the entries now in the map. A table that cannot be loaded, or whose text holds no rows (empty,
// only its header, garbage), leaves the map as it was with one line saying so, and still gets its end line.
//
// The table loader takes a table name and returns the text, or nothing when there is none (after logging
// why). The default one reads "refdata/<name>" through LocalAssetMgr; tests may set their own.
// Loads are synchronous; `pendings` counts loads started and not yet finished, so it is 0 between loads.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/data/D2TableMgr.h"
#include "game/frame/LocalAssetMgr.h"
#include "game/frame/Singleton.h"

namespace game {

template <class T> class BaseRefDataMgr : public Singleton<T> {
public:
  // Table name -> table text, or nothing.
  using TableLoader = std::function<std::optional<std::string>(std::string_view name)>;

  // Replaces the table loader; an empty function restores the default one.
  void SetTableLoader(TableLoader loader) { m_tableLoader = loader ? std::move(loader) : TableLoader(LoadFromAssets); }

  template <class TKey, class TValue> void LoadGeneric(RefMap<TKey, TValue>& _table);
  // The same load as a routine that ends once no load is pending. (The load inside does not count itself
  // again: counting it twice and finishing it once would keep the routine waiting for ever.)
  template <class TKey, class TValue> engine::Routine Co_LoadGeneric(RefMap<TKey, TValue>& _table);

  // Loads started and not yet finished.
  static inline engine::RunLocal<int> pendings; // per run

protected:
  BaseRefDataMgr() = default;

private:
  // Reads, parses and stores one table; true when the rows were stored.
  template <class TKey, class TValue> bool LoadTableInto(RefMap<TKey, TValue>& _table);

  static std::optional<std::string> LoadFromAssets(std::string_view name) {
    std::optional<std::string> text;
    LocalAssetMgr::Instance().Load_RefData(name, [&](std::optional<std::string> loaded) { text = std::move(loaded); });
    return text;
  }

  TableLoader m_tableLoader = LoadFromAssets;
};

template <class T>
template <class TKey, class TValue>
bool BaseRefDataMgr<T>::LoadTableInto(RefMap<TKey, TValue>& _table) {
  const std::string tableName = D2TableMgr::TableNameOf(TValue::TypeName);
  const std::optional<std::string> text = m_tableLoader(tableName);
  const ParsedTable parsed = D2TableMgr::LoadTable(tableName, text, 2, 3);
  if (text.has_value() && parsed.Count() == 0) {
    engine::Log::Warning("refdata/" + tableName + ": the table holds no rows; it stays as it was (" +
                         std::to_string(_table.Count()) + " rows)");
  }
  return D2TableMgr::LoadByTable(_table, parsed);
}

template <class T>
template <class TKey, class TValue>
void BaseRefDataMgr<T>::LoadGeneric(RefMap<TKey, TValue>& _table) {
  ++*pendings;
  engine::Log::Info("LoadTable:<" + D2TableMgr::TableNameOf(TValue::TypeName) + "> start ...");
  if (LoadTableInto(_table)) {
    --*pendings;
  }
}

template <class T>
template <class TKey, class TValue>
engine::Routine BaseRefDataMgr<T>::Co_LoadGeneric(RefMap<TKey, TValue>& _table) {
  ++*pendings;
  if (LoadTableInto(_table)) {
    --*pendings;
  }
  while (*pendings > 0) {
    co_await engine::NextFrame();
  }
}

} // namespace game
