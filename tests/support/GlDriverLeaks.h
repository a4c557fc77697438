// GlDriverLeaks: for tests that run a real GL driver (Mesa's llvmpipe) in their own process under
// LeakSanitizer. The driver keeps memory until the process ends; it is not ours, and linking this file
// suppresses it (tests/engine/render/lsan-driver.supp is the same list, for other GL programs).
#pragma once

namespace testsupport {

// Keeps the driver's modules mapped after SDL unloads them, so a leak check can still name their frames
// (and the suppressions match them). Call before the first GL context.
void PinGlDriverModules();

} // namespace testsupport
