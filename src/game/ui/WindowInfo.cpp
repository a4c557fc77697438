/*
 * Binds the names used in templates to the members of WindowInfo, so that a window's settings come
 * from data.
 */
#include "game/ui/WindowInfo.h"

namespace game {

void WindowInfo::DescribeFields(engine::FieldTable<WindowInfo>& fields) {
  // One table serves both the opening and the closing animation, so the two fields accept the same
  // names. Being static, it outlives this call.
  static constexpr std::pair<std::string_view, OpenAnimType> kAnimNames[] = {
      {"None", OpenAnimType::None},   {"Position", OpenAnimType::Position},           {"Scale", OpenAnimType::Scale},
      {"Alpha", OpenAnimType::Alpha}, {"ScaleAndAlpha", OpenAnimType::ScaleAndAlpha}, {"Custom", OpenAnimType::Custom}};
  fields.Field("windowType", &WindowInfo::windowType,
               {{"Normal", WindowType::Normal},
                {"Modal", WindowType::Modal},
                {"Tips", WindowType::Tips},
                {"System", WindowType::System}});
  fields.Field("openAnimType", &WindowInfo::openAnimType, engine::detail::EnumNames<OpenAnimType>(kAnimNames));
  fields.Field("closeAnimType", &WindowInfo::closeAnimType, engine::detail::EnumNames<OpenAnimType>(kAnimNames));
  // A length of 0 is within the range, a negative one is not.
  fields.Field("animTime", &WindowInfo::animTime).Range(0, 60);
  fields.Field("closeOnEmpty", &WindowInfo::closeOnEmpty);
  fields.Field("mask", &WindowInfo::mask);
  fields.Field("defaultPos", &WindowInfo::defaultPos);
  fields.Field("openPos", &WindowInfo::openPos);
  // The range includes 0, which WindowMgr::OpenWindow takes as belonging to no group.
  fields.Field("group", &WindowInfo::group).Range(0, 1000000);
}

} // namespace game
