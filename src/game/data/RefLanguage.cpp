/*
 * Resolves a text key to its wording in one language. LoadByLine copies the columns of a row into
 * fields, TextOf picks the field for a language code, and GetValue finds the row in cacheMap and
 * prepares the text, which GetValueParam then fills with values. A further language needs a case
 * in both switches and a read in LoadByLine.
 */
#include "game/data/RefLanguage.h"

#include "game/data/TextFormat.h"

namespace game {

std::string_view RefLanguage::ColumnOf(std::int32_t languageCode) {
  switch (languageCode) {
  case 40: return "CN";
  case 41: return "ZH_TW";
  case 15: return "DE";
  case 34: return "ES";
  case 14: return "FR";
  case 20: return "ID";
  case 21: return "IT";
  case 22: return "JA";
  case 23: return "KO";
  case 28: return "PT";
  case 30: return "RU";
  case 36: return "TH";
  case 37: return "TR";
  case 39: return "VI";
  default: return "Key";
  }
}

// Returns a reference to the row's own field, so it is valid only while the row lives. English,
// code 10 in LanguageMgr, has no case and gets Key, which means the key doubles as the English
// text.
const std::string& RefLanguage::TextOf(std::int32_t languageCode) const {
  switch (languageCode) {
  case 40: return CN;
  case 41: return ZH_TW;
  case 15: return DE;
  case 34: return ES;
  case 14: return FR;
  case 20: return ID;
  case 21: return IT;
  case 22: return JA;
  case 23: return KO;
  case 28: return PT;
  case 30: return RU;
  case 36: return TH;
  case 37: return TR;
  case 39: return VI;
  default: return Key;
  }
}

std::string RefLanguage::GetValue(std::string_view _key, std::int32_t curLang) {
  if (_key.empty()) {
    return {};
  }
  const auto* row = cacheMap->Find(_key);
  if (row == nullptr) {
    return std::string(_key);
  }
  const std::string& cell = (*row)->TextOf(curLang);
  std::string text;
  text.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    // The parser splits lines at real line feeds, so a cell writes one as a backslash and an n;
    // both characters become a single '\n'. A backslash at the very end is copied as it is.
    if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += cell[i];
    }
  }
  // An empty translation falls back to the key, just like a key without a row.
  return text.empty() ? std::string(_key) : text;
}

std::string RefLanguage::GetValueParam(std::string_view _key, std::int32_t curLang, std::span<const std::string> _obj) {
  std::string text = GetValue(_key, curLang);
  // Without values the text skips formatting, so any braces in it stay as written.
  if (_obj.empty()) {
    return text;
  }
  return FormatComposite(text, _obj);
}

void RefLanguage::LoadByLine(const TableRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  Key = GetString("Key");
  CN = GetString("CN");
  DE = GetString("DE");
  ES = GetString("ES");
  FR = GetString("FR");
  ID = GetString("ID");
  IT = GetString("IT");
  JA = GetString("JA");
  KO = GetString("KO");
  PT = GetString("PT");
  RU = GetString("RU");
  TH = GetString("TH");
  TR = GetString("TR");
  VI = GetString("VI");
  ZH_TW = GetString("ZH_TW");
}

} // namespace game
