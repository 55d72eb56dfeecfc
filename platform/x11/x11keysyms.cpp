#include "platform/x11/x11keysyms_p.h"

#define XK_MISCELLANY
#define XK_XKB_KEYS
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

#include <QChar>
#include <QHash>

namespace Platform {

namespace {

const uint32_t kNoSymbol = 0;
const uint32_t kUnicodeKeysymBase = 0x01000000;
const int kFirstSpecialQtKey = 0x01000000;  // Qt keys below this one are characters

QHash<int, uint32_t> specialKeysyms() {
  QHash<int, uint32_t> table{
      {Qt::Key_Escape, XK_Escape},
      {Qt::Key_Tab, XK_Tab},
      {Qt::Key_Backtab, XK_ISO_Left_Tab},
      {Qt::Key_Backspace, XK_BackSpace},
      {Qt::Key_Return, XK_Return},
      {Qt::Key_Enter, XK_KP_Enter},
      {Qt::Key_Insert, XK_Insert},
      {Qt::Key_Delete, XK_Delete},
      {Qt::Key_Pause, XK_Pause},
      {Qt::Key_Print, XK_Print},
      {Qt::Key_Printer, XK_Print},
      {Qt::Key_SysReq, XK_Sys_Req},
      {Qt::Key_Clear, XK_Clear},
      {Qt::Key_Home, XK_Home},
      {Qt::Key_End, XK_End},
      {Qt::Key_Left, XK_Left},
      {Qt::Key_Up, XK_Up},
      {Qt::Key_Right, XK_Right},
      {Qt::Key_Down, XK_Down},
      {Qt::Key_PageUp, XK_Prior},
      {Qt::Key_PageDown, XK_Next},
      {Qt::Key_Shift, XK_Shift_L},
      {Qt::Key_Control, XK_Control_L},
      {Qt::Key_Meta, XK_Super_L},
      {Qt::Key_Alt, XK_Alt_L},
      {Qt::Key_CapsLock, XK_Caps_Lock},
      {Qt::Key_NumLock, XK_Num_Lock},
      {Qt::Key_ScrollLock, XK_Scroll_Lock},
      {Qt::Key_Super_L, XK_Super_L},
      {Qt::Key_Super_R, XK_Super_R},
      {Qt::Key_Menu, XK_Menu},
      {Qt::Key_Hyper_L, XK_Hyper_L},
      {Qt::Key_Hyper_R, XK_Hyper_R},
      {Qt::Key_Help, XK_Help},
      {Qt::Key_Select, XK_Select},
      {Qt::Key_Cancel, XK_Cancel},
      {Qt::Key_Execute, XK_Execute},
      {Qt::Key_Mode_switch, XK_Mode_switch},
      {Qt::Key_Massyo, XK_Massyo},
      {Qt::Key_Touroku, XK_Touroku},
      {Qt::Key_Back, XF86XK_Back},
      {Qt::Key_Forward, XF86XK_Forward},
      {Qt::Key_Stop, XF86XK_Stop},
      {Qt::Key_Refresh, XF86XK_Refresh},
      {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
      {Qt::Key_VolumeMute, XF86XK_AudioMute},
      {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
      {Qt::Key_MediaPlay, XF86XK_AudioPlay},
      {Qt::Key_Play, XF86XK_AudioPlay},
      {Qt::Key_MediaStop, XF86XK_AudioStop},
      {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
      {Qt::Key_MediaNext, XF86XK_AudioNext},
      {Qt::Key_MediaRecord, XF86XK_AudioRecord},
      {Qt::Key_MediaPause, XF86XK_AudioPause},
      {Qt::Key_HomePage, XF86XK_HomePage},
      {Qt::Key_Favorites, XF86XK_Favorites},
      {Qt::Key_Search, XF86XK_Search},
      {Qt::Key_LaunchMail, XF86XK_Mail},
      {Qt::Key_LaunchMedia, XF86XK_AudioMedia},
      {Qt::Key_Calculator, XF86XK_Calculator},
      {Qt::Key_Sleep, XF86XK_Sleep},
  };
  for (int i = 0; i < 35; ++i) table.insert(Qt::Key_F1 + i, XK_F1 + uint32_t(i));
  for (int i = 0; i < 10; ++i) table.insert(Qt::Key_Launch0 + i, XF86XK_Launch0 + uint32_t(i));
  return table;
}

}  // namespace

uint32_t keysymOfQtKey(int qtKey) {
  if (qtKey < 0) return kNoSymbol;
  if (qtKey < kFirstSpecialQtKey) {
    if (qtKey > 0xFFFF) return kNoSymbol;
    const uint32_t character = QChar(ushort(qtKey)).toLower().unicode();
    // Latin-1 keysyms are the characters themselves.
    return character <= 0xFF ? character : kUnicodeKeysymBase | character;
  }
  static const QHash<int, uint32_t> table = specialKeysyms();
  return table.value(qtKey, kNoSymbol);
}

}  // namespace Platform
