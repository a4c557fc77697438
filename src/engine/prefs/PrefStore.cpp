#include "engine/prefs/PrefStore.h"

#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefDatabase.h"

namespace engine {

namespace {

static_assert(sizeof(int) == sizeof(std::int32_t), "GetInt/SetInt store an int as a 32-bit value");

// The run's current store (not owned), and an in-memory one for a run that set none.
struct RunStores {
  PrefStore* current = nullptr;
  std::unique_ptr<PrefStore> fallback;
};
RunStores& Stores() { return EngineContext::Current().Module<RunStores>(); }

} // namespace

PrefStore::PrefStore(std::string path, std::unique_ptr<PrefDatabase> file)
    : m_path(std::move(path)), m_file(std::move(file)) {}

PrefStore::~PrefStore() {
  if (RunStores* stores = EngineContext::Current().FindModule<RunStores>();
      stores != nullptr && stores->current == this) {
    stores->current = nullptr;
  }
}

std::unique_ptr<PrefStore> PrefStore::OpenFile(const std::string& path) {
  PrefDatabase::Opened opened = PrefDatabase::Open(path);
  std::unique_ptr<PrefStore> store(new PrefStore(path, std::move(opened.database)));
  for (PrefEntry& entry : opened.entries) {
    store->m_slots.emplace_hint(store->m_slots.end(), std::move(entry.key), Slot{std::move(entry.value)});
  }
  return store;
}

std::unique_ptr<PrefStore> PrefStore::InMemory() { return std::unique_ptr<PrefStore>(new PrefStore({}, nullptr)); }

PrefStore& PrefStore::Current() {
  RunStores& stores = Stores();
  if (stores.current != nullptr) {
    return *stores.current;
  }
  if (!stores.fallback) {
    stores.fallback = InMemory();
  }
  return *stores.fallback;
}

void PrefStore::SetCurrent(PrefStore* store) { Stores().current = store; }

const PrefValue* PrefStore::Find(std::string_view key) const {
  const auto it = m_slots.find(key);
  return it != m_slots.end() && it->second.live ? &it->second.value : nullptr;
}

int PrefStore::GetInt(std::string_view key, int def) const {
  const PrefValue* value = Find(key);
  const auto* number = value != nullptr ? std::get_if<std::int32_t>(value) : nullptr;
  return number != nullptr ? *number : def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
  const PrefValue* value = Find(key);
  const auto* real = value != nullptr ? std::get_if<float>(value) : nullptr;
  return real != nullptr ? *real : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  const PrefValue* value = Find(key);
  const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string(def);
}

bool PrefStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void PrefStore::MarkDirty(SlotMap::iterator it) {
  if (!it->second.dirty) {
    it->second.dirty = true;
    m_dirty.push_back(it);
  }
}

PrefStore::Slot& PrefStore::SlotForWrite(std::string_view key) {
  auto it = m_slots.lower_bound(key);
  if (it == m_slots.end() || it->first != key) {
    it = m_slots.emplace_hint(it, std::string(key), Slot{});
  }
  it->second.live = true;
  MarkDirty(it);
  return it->second;
}

void PrefStore::SetInt(std::string_view key, int value) { SlotForWrite(key).value = std::int32_t{value}; }

void PrefStore::SetFloat(std::string_view key, float value) { SlotForWrite(key).value = value; }

void PrefStore::SetString(std::string_view key, std::string_view value) {
  PrefValue& slot = SlotForWrite(key).value;
  if (auto* text = std::get_if<std::string>(&slot)) {
    text->assign(value); // reuses the text's buffer
  } else {
    slot.emplace<std::string>(value);
  }
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = m_slots.find(key);
  if (it == m_slots.end() || !it->second.live) {
    return;
  }
  it->second.live = false;
  it->second.value = std::int32_t{0};
  MarkDirty(it);
}

void PrefStore::DeleteAll() {
  // Every key on disk has a slot (live or tombstone), so an empty map means there is nothing to delete.
  if (m_slots.empty()) {
    return;
  }
  m_slots.clear();
  m_dirty.clear();
  m_clearPending = true;
}

std::uint64_t PrefStore::ChecksumOf(const SlotMap& slots) {
  PrefChecksum checksum;
  for (const auto& [key, slot] : slots) {
    if (slot.live) {
      checksum.Add(key, slot.value);
    }
  }
  return checksum.Value();
}

bool PrefStore::Save() {
  if (!HasUnsavedChanges()) {
    return true;
  }
  if (!m_path.empty()) {
    if (m_file == nullptr) {
      Log::Error("Preferences not saved: the store " + m_path +
                 " could not be opened at start (see the first error about it); restart the game to try again");
      return false;
    }
    std::vector<PrefDatabase::Change> changes;
    changes.reserve(m_dirty.size());
    for (const SlotMap::iterator& it : m_dirty) {
      changes.push_back({it->first, it->second.live ? &it->second.value : nullptr});
    }
    if (std::optional<std::string> error = m_file->Write(m_clearPending, changes, ChecksumOf(m_slots))) {
      Log::Error("Preferences not saved to " + m_path + ": " + *error +
                 "; the changes stay in memory and the next save tries again");
      return false;
    }
  }

  // Memory and disk agree again: tombstones go, the rest is clean.
  for (const SlotMap::iterator& it : m_dirty) {
    if (it->second.live) {
      it->second.dirty = false;
    } else {
      m_slots.erase(it);
    }
  }
  m_dirty.clear();
  m_clearPending = false;
  return true;
}

std::vector<PrefEntry> PrefStore::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(m_slots.size());
  for (const auto& [key, slot] : m_slots) {
    if (slot.live) {
      entries.push_back({key, slot.value});
    }
  }
  return entries;
}

bool PrefStore::ReplaceAll(std::span<const PrefEntry> entries) {
  SlotMap replacement;
  for (const PrefEntry& entry : entries) {
    if (!replacement.emplace(entry.key, Slot{entry.value}).second) {
      Log::Error("Preferences not replaced: key '" + entry.key + "' appears twice; the store is unchanged");
      return false;
    }
  }
  if (!m_path.empty()) {
    if (m_file == nullptr) {
      Log::Error("Preferences not replaced: the store " + m_path +
                 " could not be opened at start (see the first error about it); the store is unchanged");
      return false;
    }
    std::vector<PrefDatabase::Change> changes;
    changes.reserve(replacement.size());
    for (const auto& [key, slot] : replacement) {
      changes.push_back({key, &slot.value});
    }
    if (std::optional<std::string> error = m_file->Write(true, changes, ChecksumOf(replacement))) {
      Log::Error("Preferences not replaced in " + m_path + ": " + *error + "; the store is unchanged");
      return false;
    }
  }
  m_slots.swap(replacement);
  m_dirty.clear();
  m_clearPending = false;
  return true;
}

} // namespace engine
