/*
 * Stands in for a terminal by playing queued events and keeping a copy of the last screen
 * presented. Poll takes events from the front of script_, and a resize changes size_ only at that
 * moment, so presented_ keeps its old size until the next Present.
 */
#include "tui/HeadlessBackend.h"

namespace nubis::tui {

HeadlessBackend::HeadlessBackend(Size size, std::uint16_t screenMode)
    : size_(size), screenMode_(screenMode), presented_(size.width, size.height) {}

void HeadlessBackend::PushText(std::string_view bytes) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (const char c : bytes) PushKey(KeyOfChar(static_cast<std::uint8_t>(c)));
}

void HeadlessBackend::PushClick(Point where, std::uint8_t button) {
  PushEvent(Event::Mouse(EventKind::kMouseDown, where, button));
  PushEvent(Event::Mouse(EventKind::kMouseUp, where, 0));
}

void HeadlessBackend::Present(const ScreenBuffer& buffer) {
  if (shutDown_) return;
  // Like a terminal, the screen has its own size: a buffer of another size is cut or
  // padded with blanks.
  presented_.Resize(size_.width, size_.height);
  presented_.Clear();
  for (int y = 0; y < size_.height; ++y) {
    for (int x = 0; x < size_.width; ++x) presented_.PutCell(x, y, buffer.At(x, y));
  }
  presented_.SetCursor(buffer.cursor().x, buffer.cursor().y);
  presented_.ShowCursor(buffer.cursorVisible());
  ++presentCount_;
}

Event HeadlessBackend::Poll(int /*timeoutMs*/) {
  // After Shutdown the rest of the script stays queued, and each poll counts as idle.
  if (shutDown_ || script_.empty()) {
    ++idlePolls_;
    return {};
  }
  const Event event = script_.front();
  script_.pop_front();
  if (event.kind == EventKind::kResize) size_ = event.size;
  return event;
}

}  // namespace nubis::tui
