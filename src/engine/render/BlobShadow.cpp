/*
 * Keeps the shadow in RenderRegistry while it is enabled; the destructor removes it as well.
 */
#include "engine/render/BlobShadow.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

BlobShadow::~BlobShadow() { RenderRegistry::Remove(this); }
void BlobShadow::OnEnable() { RenderRegistry::Add(this); }
void BlobShadow::OnDisable() { RenderRegistry::Remove(this); }

} // namespace engine
