#include "app/GameSession.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/TriggerDispatch.h"
#include "engine/platform/DefaultPaths.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/WindowHost.h"
#include "engine/registration/EngineComponents.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/resources/OverlayFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/ui/EventSystem.h"
#include "game/boot/GameComponents.h"
#include "game/frame/GameContext.h"
#include "game/ui/WindowMgr.h"
#include "game/ui/WindowOpener.h"

namespace millstone {

GameSession::GameSession(engine::Runtime& runtime) : m_runtime(runtime) {
  const auto& dataDir = runtime.options().dataDir;
  const std::filesystem::path dataRoot =
      dataDir.empty() ? engine::ResourceStore::DefaultRoot() : std::filesystem::path(dataDir);
  std::unique_ptr<engine::ResourceFileSystem> files = std::make_unique<engine::FolderFileSystem>(dataRoot);
  if (const std::string& overlay = runtime.options().overlayDir; !overlay.empty()) {
    files = std::make_unique<engine::OverlayFileSystem>(std::move(files), overlay);
  }
  m_resources = std::make_unique<engine::ResourceStore>(std::move(files));
  engine::ResourceStore::SetActive(m_resources.get());
  // Sprites and fonts come through the same file seam as every other resource.
  engine::RenderAssets::SetRoot(dataRoot.string());
  engine::RenderAssets::SetReader(
      [store = m_resources.get()](std::string_view path) { return store->Files().ReadFile(path); });
  engine::RenderAssets::SetLocator([store = m_resources.get()](std::string_view path) -> std::optional<std::string> {
    if (auto onDisk = store->Files().DiskPath(path)) {
      return onDisk->string();
    }
    return std::nullopt;
  });
  m_resources->InstallSceneLoader();
  engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
  game::RegisterGameComponents(engine::ComponentRegistry::Current());

  // Pointer events from the host and the script reach the UI after the runtime has gathered them.
  m_eventSystem = std::make_unique<engine::EventSystem>();
  m_eventSystem->RegisterFrameSystems(runtime.loop());
  game::WindowMgr::InstallElementLocator();
  // Escape (and a phone's back button) closes the game's top dialog.
  runtime.SetBackHandler([] { game::WindowMgr::Instance().CloseTopWindow(); });
  // The input script's `open WINDOW`.
  runtime.SetWindowOpener(&game::OpenWindowByName);
  engine::TriggerDispatch::RegisterFrameSystems(runtime.loop());

  // Room for the game's usual number of moves along paths, so a steady frame never grows storage.
  engine::TweenManager::Default().ReservePaths(32);
  engine::TweenManager::RegisterFrameSystems(runtime.loop());
  engine::Animator::RegisterFrameSystems(runtime.loop());
  engine::ParticleSystem::RegisterFrameSystems(runtime.loop());
  engine::Trail::RegisterFrameSystems(runtime.loop());
  // Agents walk on the meshes of the marked objects' renderers (primitive models included).
  engine::NavMeshSourceTag::SetGeometryReader(&engine::MeshRenderer::AppendWorldTriangles);
  engine::NavMeshSystem::RegisterFrameSystems(runtime.loop());
  // A map's mesh is built once per machine; later starts read it from the user's cache folder.
  engine::NavMeshCache::SetFolder(
      engine::DefaultPaths::CacheDir(runtime.options().organization, runtime.options().application, "navmesh"));
}

GameSession::~GameSession() {
  m_runtime.scene().Clear();
  engine::NavMeshCache::SetFolder({});
  game::GameContext::Current().Clear();
  engine::RenderAssets::SetReader(nullptr);
  engine::PointerInput::SetElementLocator(nullptr);
  engine::ResourceStore::SetActive(nullptr);
}

bool GameSession::Start() {
  const std::string& scene = m_runtime.options().startScene;
  if (!m_runtime.scene().LoadSceneNow(scene)) {
    engine::Log::Error("The start scene '" + scene + "' could not be built; the game cannot start");
    return false;
  }
  return true;
}

int GameSession::RunWindowHost() {
  // Sound only in the window host, which opens it after the first frame (without a sound card the game
  // runs silent, logged once).
  return engine::WindowHost(m_runtime).Run();
}

} // namespace millstone
