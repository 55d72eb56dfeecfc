/*
 * Carries keyboard and mouse input from a remote peer to the desktop through an injector. The
 * controlling side turns a Qt key code into a name with keyNameFromQtKey; the controlled side
 * passes that name to GenerateKey at key-down and to sendModifierKey at key-up. Modifiers are sent
 * down and recorded in m_held until their key-up, while the names in pressedKeys go down and up in
 * one step. releaseHeldInput works from m_held and m_leftButtonHeld, so a key or left button that
 * is to stay down has to go through hold or mouseLeftDown.
 */
#include "shell/inputinjection.h"

#include <QHash>
#include <Qt>
#include <cstring>

#include "platform/inputinjector.h"
#include "shell/writelog.h"

namespace {

// X keysyms of the keys the names stand for.
enum Keysym : uint32_t {
  kF1 = 0xffbe,
  kEscape = 0xff1b,
  kTab = 0xff09,
  kCapsLock = 0xffe5,
  kNumLock = 0xff7f,
  kReturn = 0xff0d,
  kBackSpace = 0xff08,
  kDelete = 0xffff,
  kInsert = 0xff63,
  kPageUp = 0xff55,
  kPageDown = 0xff56,
  kEnd = 0xff57,
  kHome = 0xff50,
  kLeft = 0xff51,
  kUp = 0xff52,
  kRight = 0xff53,
  kDown = 0xff54,
  kSpace = 0x20,
  kGrave = 0x60,
  kKeypadMultiply = 0xffaa,
  kMinus = 0x2d,
  kSlash = 0x2f,
  kKeypadAdd = 0xffab,
  kPause = 0xff13,
  kScrollLock = 0xff14,
  kMenu = 0xff67,
  kSuperL = 0xffeb,
  kControlL = 0xffe3,
  kAltL = 0xffe9,
  kShiftL = 0xffe1,
  kClear = 0xff0b,
};

// Keys pressed and released at their key-down event.
const QHash<QString, uint32_t> &pressedKeys() {
  // Built at the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const QHash<QString, uint32_t> keys = [] {
    QHash<QString, uint32_t> table{
        {"escape", kEscape},     {"tab", kTab},          {"numlock", kNumLock},
        {"enter", kReturn},      {"backspace", kBackSpace}, {"delete", kDelete},
        {"insert", kInsert},     {"pageup", kPageUp},    {"pagedown", kPageDown},
        {"end", kEnd},           {"home", kHome},        {"leftarrow", kLeft},
        {"rightarrow", kRight},  {"uparrow", kUp},       {"downarrow", kDown},
        {"space", kSpace},       {"tilde", kGrave},      {"*", kKeypadMultiply},
        {"-", kMinus},           {"/", kSlash},          {"+", kKeypadAdd},
        {"pause", kPause},       {"scroll", kScrollLock}, {"capslock", kCapsLock},
    };
    // The function keysyms are consecutive: F5 is 0xffbe + 4 = 0xffc2, and F24 is 0xffbe + 23 =
    // 0xffd5.
    for (int n = 1; n <= 24; ++n) table.insert(QStringLiteral("F%1").arg(n), kF1 + uint32_t(n - 1));
    return table;
  }();
  return keys;
}

// The shifted symbols travel as the unshifted key of a US keyboard.
const QHash<int, QString> &namedQtKeys() {
  static const QHash<int, QString> names = [] {
    // Shift travels under its own name, so "!" is sent as "1" and becomes "!" again through the
    // Shift held on the other side.
    QHash<int, QString> table{
        {Qt::Key_Escape, "escape"},    {Qt::Key_Tab, "tab"},           {Qt::Key_CapsLock, "capslock"},
        {Qt::Key_NumLock, "numlock"},  {Qt::Key_Return, "enter"},      {Qt::Key_Enter, "enter"},
        {Qt::Key_Backspace, "backspace"}, {Qt::Key_Delete, "delete"},  {Qt::Key_Insert, "insert"},
        {Qt::Key_PageUp, "pageup"},    {Qt::Key_PageDown, "pagedown"}, {Qt::Key_End, "end"},
        {Qt::Key_Home, "home"},        {Qt::Key_Left, "leftarrow"},    {Qt::Key_Right, "rightarrow"},
        {Qt::Key_Up, "uparrow"},       {Qt::Key_Down, "downarrow"},    {Qt::Key_Space, "space"},
        {Qt::Key_AsciiTilde, "tilde"}, {Qt::Key_Underscore, "-"},      {Qt::Key_Question, "/"},
        {Qt::Key_Pause, "pause"},      {Qt::Key_Option, "option"},     {Qt::Key_Shift, "shift"},
        {Qt::Key_Control, "ctrl"},     {Qt::Key_Clear, "clear"},       {Qt::Key_Exclam, "1"},
        {Qt::Key_QuoteDbl, "'"},       {Qt::Key_NumberSign, "3"},      {Qt::Key_Dollar, "4"},
        {Qt::Key_Percent, "5"},        {Qt::Key_Ampersand, "7"},       {Qt::Key_ParenLeft, "9"},
        {Qt::Key_ParenRight, "0"},     {Qt::Key_Asterisk, "8"},        {Qt::Key_Plus, "="},
        {Qt::Key_Colon, ";"},          {Qt::Key_Less, ","},            {Qt::Key_Greater, "."},
        {Qt::Key_At, "2"},             {Qt::Key_AsciiCircum, "6"},     {Qt::Key_BraceLeft, "["},
        {Qt::Key_Bar, "\\"},           {Qt::Key_BraceRight, "]"},      {Qt::Key_unknown, "unknown"},
    };
    for (int n = 1; n <= 19; ++n) table.insert(Qt::Key_F1 + n - 1, QStringLiteral("F%1").arg(n));
    for (int key = Qt::Key_Context1; key <= Qt::Key_Context4; ++key) table.insert(key, "context");
    return table;
  }();
  return names;
}

// The modifier a name holds down for a peer of this platform; 0 for none.
uint32_t heldModifier(const QString &name, int viewerType) {
  const bool windowsPeer = viewerType == 0;
  if (name == "option" || name == "alt") return kAltL;
  if (name == "shift") return kShiftL;
  // A 0 here sends GenerateKey on to its later branches, which have to cope with the name "ctrl".
  if (name == "ctrl") return windowsPeer ? kControlL : 0;
  if (name == "command" || name == "context") return windowsPeer ? 0 : kControlL;
  return 0;
}

// The key of a name's first character: Latin-1 keysyms are the character
// codes, the others the code point with 0x01000000 added. A control
// character, or a name that is not UTF-8, names no key (0).
uint32_t characterKeysym(const QString &name) {
  // Two UTF-16 units are enough for a first character outside the basic plane, whose surrogate
  // pair toUcs4 joins into one code point.
  const QVector<uint> codePoints = name.left(2).toUcs4();
  if (codePoints.isEmpty()) return 0;
  const uint c = codePoints.first();
  // Invalid UTF-8 has become the replacement character by now, so it is turned away here.
  if (c == QChar::ReplacementCharacter || !QChar::isPrint(c)) return 0;
  // For example, U+00E9 stays 0xe9, while the euro sign U+20AC becomes 0x010020ac.
  return c < 0x100 ? c : 0x01000000u + c;
}

}  // namespace

InputInjection::InputInjection(Platform::InputInjector *injector)
    : m_injector(injector ? injector : Platform::inputInjector()) {}

QString InputInjection::keyNameFromQtKey(int qtKey) { return namedQtKeys().value(qtKey, QStringLiteral("Key")); }

int InputInjection::virtualKeyFromName(const QString &name) { return name == QLatin1String("escape") ? 27 : -1; }

// The order of the branches matters. "*" and "+" must be found in pressedKeys, which gives the
// keypad keys, before characterKeysym could turn them into the plain characters.
void InputInjection::GenerateKey(const char *name, int viewerType) {
  TRACE_LOG(LOG_SEVERITY_INFO, "GenerateKeys %s viewerType %d", name, viewerType);
  const QString text = QString::fromUtf8(name);
  if (text.isEmpty()) return;
  const bool windowsPeer = viewerType == 0;
  if (const uint32_t modifier = heldModifier(text, viewerType)) {
    hold(modifier);
  } else if (pressedKeys().contains(text)) {
    press(pressedKeys().value(text));
  } else if (text == "context" || text == "command") {
    // Only a Windows peer gets here, because for the others heldModifier has already answered Ctrl
    // for both names.
    if (windowsPeer) press(text == "context" ? kMenu : kSuperL);
  } else if (text == "clear") {
    hold(kClear);
  } else if (text != "ctrl") {
    // "ctrl" is kept out because its first character would otherwise be typed as "c".
    press(characterKeysym(text));
  }
}

void InputInjection::sendModifierKey(const char *name, int viewerType) {
  const QString text = QString::fromUtf8(name);
  // Needs the viewerType of the key-down, or "command" and "context" would resolve to a different
  // key than the one held.
  if (const uint32_t modifier = heldModifier(text, viewerType)) {
    release(modifier);
  } else if (text == "capslock" && viewerType != 0) {
    press(kCapsLock);
  }
}

void InputInjection::releaseHeldInput() {
  // Works on a copy, since release erases from m_held and would invalidate the iterator of a loop
  // over the set itself.
  const std::set<uint32_t> held = m_held;
  for (uint32_t keysym : held) release(keysym);
  if (m_leftButtonHeld) mouseLeftUp();
}

void InputInjection::press(uint32_t keysym) {
  // characterKeysym answers 0 when a name has no key.
  if (keysym == 0) return;
  m_injector->key(keysym, true);
  m_injector->key(keysym, false);
}

// A repeated key-down is sent again but stays a single entry in the set, so releaseHeldInput sends
// one release for it.
void InputInjection::hold(uint32_t keysym) {
  m_injector->key(keysym, true);
  m_held.insert(keysym);
}

void InputInjection::release(uint32_t keysym) {
  m_injector->key(keysym, false);
  m_held.erase(keysym);
}

void InputInjection::mouseMoveTo(int x, int y) { m_injector->moveTo(x, y); }
// Buttons are numbered as in X: 1 is left, 3 is right.
void InputInjection::mouseLeftDown() {
  m_injector->button(1, true);
  m_leftButtonHeld = true;
}

void InputInjection::mouseLeftUp() {
  m_injector->button(1, false);
  m_leftButtonHeld = false;
}

// Going through the down and up methods leaves m_leftButtonHeld false afterwards, even if a drag
// was under way.
void InputInjection::mouseLeftClick() {
  mouseLeftDown();
  mouseLeftUp();
}

void InputInjection::mouseRightClick() {
  // Both halves are sent here, so the right button needs no held flag.
  m_injector->button(3, true);
  m_injector->button(3, false);
}
