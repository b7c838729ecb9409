// How the C library's allocator hands memory back. Pictures, decoded pages and the frame are
// buffers of megabytes that live for a frame or a screen; by default the allocator learns
// from each one freed to keep the next in its heap, where freed pages stay resident. With
// these settings every large buffer gets a mapping of its own, returned when it is freed,
// and threads share a couple of heaps instead of one each.
#pragma once

namespace Velqua::Engine::Backend {

// Called once, early in main (before threads start), by a program that draws seldom
// (the headless driver): one drawing frame after frame maps its buffers again each frame.
void ReturnLargeBuffersToTheSystem();

}  // namespace Velqua::Engine::Backend
