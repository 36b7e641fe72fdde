#pragma once
// The palettes of the standard views. A view's palette maps its colour entries (from 1)
// onto entries of its owner's palette; the application palette at the top holds the
// attributes, 64 of them in this order:
//   1 desktop; 2-7 menu bar, drop-downs and status line (normal, disabled, shortcut,
//   selected, selected disabled, selected shortcut); 8-15 blue, 16-23 cyan and 24-31
//   gray windows (frame passive, frame active, frame icon, scroll bar page, scroll bar
//   controls, scroller normal, scroller selected, reserved); 32-63 dialogs (frame
//   passive, frame active, frame icon, scroll bar page, scroll bar controls, static
//   text, label normal, label highlight, label shortcut, button normal, button default,
//   button selected, button disabled, button shortcut, button shadow, cluster normal,
//   cluster selected, cluster shortcut, input normal, input selected, input arrows,
//   history arrow, history sides, history scroll bar page, history scroll bar controls,
//   list normal, list focused, list selected, list divider, information pane, cluster
//   disabled, reserved); 64 reserved.

#include <string_view>

namespace nubis::tui {

using namespace std::string_view_literals;

// Views that sit straight in the program: its entries as they are.
inline constexpr std::string_view kMenuPalette = "\x02\x03\x04\x05\x06\x07"sv;
inline constexpr std::string_view kBlueWindowPalette = "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"sv;
inline constexpr std::string_view kCyanWindowPalette = "\x10\x11\x12\x13\x14\x15\x16\x17"sv;
inline constexpr std::string_view kGrayWindowPalette = "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"sv;
inline constexpr std::string_view kDialogPalette =
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"sv;

// Views inside a window or dialog, in entries of the window's palette.
inline constexpr std::string_view kStaticTextPalette = "\x06"sv;
inline constexpr std::string_view kLabelPalette = "\x07\x08\x09\x09"sv;
// Normal, default, selected and disabled text; normal, default and selected shortcut;
// shadow.
inline constexpr std::string_view kButtonPalette = "\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F"sv;
inline constexpr std::string_view kClusterPalette = "\x10\x11\x12\x12\x1F"sv;
inline constexpr std::string_view kInputLinePalette = "\x13\x13\x14\x15"sv;
inline constexpr std::string_view kListViewerPalette = "\x1A\x1A\x1B\x1C\x1D"sv;
inline constexpr std::string_view kScrollBarPalette = "\x04\x05\x05"sv;
inline constexpr std::string_view kScrollerPalette = "\x06\x07"sv;

}  // namespace nubis::tui
