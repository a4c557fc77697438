/*
 * Copies template trees into the live scene in two passes. The first creates the objects, attaches
 * their components and assigns plain values under an inactive root. The second walks the template
 * and its copy in parallel to bind references, which needs the whole tree to exist. The root gets
 * its final name, placement and active flag only after both passes. Instantiate and BuildObject
 * differ in naming, placement choice and how the scene is picked.
 */
#include "engine/resources/Template.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Creates node's object (and its subtree) under parent with components and plain fields set. Nothing is
// awoken here: the caller keeps the copy's root inactive until the end.
GameObject& CreateTree(const TemplateNode& node, Scene& scene, Transform* parent, bool isRoot) {
  GameObject& object = scene.CreateGameObject(node.name, parent);
  // Children may take their own flag at once, because the inactive root above them holds the whole
  // copy back.
  object.SetActive(isRoot ? false : node.active);
  object.SetTag(node.tag);
  object.SetLayer(node.layer);
  Transform& transform = object.transform();
  transform.SetLocalPosition(node.position);
  transform.SetLocalRotation(node.rotation);
  transform.SetLocalScale(node.scale);
  for (const ComponentSpec& described : node.components) {
    std::unique_ptr<Component> component = described.type->Create();
    component->SetEnabled(described.enabled);
    for (const FieldSetting& setting : described.fields) {
      const FieldInfo& field = described.type->Fields()[static_cast<size_t>(setting.field)];
      // The target of a reference may not have been created yet, so reference fields wait for
      // BindReferences.
      if (!field.IsReference()) {
        field.assign(*component, setting.value);
      }
    }
    object.AttachComponent(std::move(component));
  }
  for (const TemplateNode& child : node.children) {
    CreateTree(child, scene, &transform, false);
  }
  return object;
}

// Climbs link.up parents, then descends by child index: up 1 with down {2, 0} is the first child
// of the parent's third child. An unset link gives null, and so does a walk that runs off the
// tree.
GameObject* Follow(GameObject& from, const ObjectLink& link) {
  if (!link.set) {
    return nullptr;
  }
  Transform* at = &from.transform();
  for (int i = 0; i < link.up && at != nullptr; ++i) {
    at = at->Parent();
  }
  for (int index : link.down) {
    at = at != nullptr ? at->GetChild(index) : nullptr;
  }
  return at != nullptr ? &at->gameObject() : nullptr;
}

// Joins names upward and stops at root, since root may itself have parents in the scene. Label
// under Marker under root Pole gives "Pole/Marker/Label".
std::string PathBelow(const GameObject& root, const GameObject& object) {
  std::string path = object.Name();
  for (Transform* at = object.transform().Parent(); at != nullptr && &at->gameObject() != &root; at = at->Parent()) {
    path = at->gameObject().Name() + "/" + path;
  }
  return &object == &root ? object.Name() : root.Name() + "/" + path;
}

// Binds the reference fields of node's components, walking the node and its copy side by side. Links
// were checked when the template was read, so every one lands inside the copy.
void BindReferences(const TemplateNode& node, GameObject& object, const GameObject& root, const std::string& source) {
  const auto& components = object.Components();
  // Components pair up by position, which relies on CreateTree attaching them in the node's order.
  for (size_t c = 0; c < node.components.size() && c < components.size(); ++c) {
    const ComponentSpec& described = node.components[c];
    for (const FieldSetting& setting : described.fields) {
      const FieldInfo& field = described.type->Fields()[static_cast<size_t>(setting.field)];
      if (!field.IsReference()) {
        continue;
      }
      std::vector<GameObject*> targets;
      if (const auto* one = std::get_if<ObjectLink>(&setting.value)) {
        // An unset link still pushes a null, so positions in targets match positions in the
        // field's value.
        targets.push_back(Follow(object, *one));
      } else if (const auto* many = std::get_if<std::vector<ObjectLink>>(&setting.value)) {
        for (const ObjectLink& link : *many) {
          targets.push_back(Follow(object, link));
        }
      }
      // A result of zero or more is the index in targets of the object lacking the needed
      // component; a negative one means there is nothing to report.
      const int missing = field.bind(*components[c], targets);
      if (missing >= 0) {
        Log::Error(source + ": object '" + PathBelow(root, object) + "', component " + described.type->Name() +
                   ", field '" + field.name + "': the object '" +
                   PathBelow(root, *targets[static_cast<size_t>(missing)]) + "' has no " + field.refTypeName +
                   "; the reference stays empty");
      }
    }
  }
  const auto& children = object.transform().Children();
  for (size_t i = 0; i < node.children.size() && i < children.size(); ++i) {
    BindReferences(node.children[i], children[i]->gameObject(), root, source);
  }
}

// Renaming comes after binding, so logged paths show the template's own root name rather than the
// "(Clone)" one.
GameObject& Build(const TemplateNode& node, Scene& scene, Transform* parent, Placement placement,
                  const std::string& source, const std::string* rootName) {
  GameObject& root = CreateTree(node, scene, parent, true);
  BindReferences(node, root, root, source);
  if (rootName != nullptr) {
    root.SetName(*rootName);
  }
  if (placement == Placement::Reset) {
    root.transform().SetLocalPosition(glm::vec3(0.0f));
    root.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  // This has to stay last: activating earlier would wake components whose references or placement
  // are not set yet.
  root.SetActive(node.active);
  return root;
}

} // namespace

GameObject* Instantiate(const Template* source, Transform* parent, Placement placement) {
  if (source == nullptr) {
    Log::Error("Instantiate: there is no template to copy (its load failed or was never made)");
    return nullptr;
  }
  // The copy joins its parent's scene, which need not be the active one.
  Scene& scene = parent != nullptr ? parent->gameObject().scene() : Scene::Active();
  const std::string name = source->Name() + "(Clone)";
  return &Build(source->Root(), scene, parent, placement, source->File(), &name);
}

GameObject& BuildObject(const TemplateNode& node, Scene& scene, Transform* parent, const std::string& sourceForLogs) {
  return Build(node, scene, parent, Placement::KeepTemplate, sourceForLogs, nullptr);
}

} // namespace engine
