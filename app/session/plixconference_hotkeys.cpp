// The Esc hot key, in a meeting and in the remote-presenter mode.

#include "session/plixconference.h"
#include "session/presenterarea.h"

void PlixConference::on_hotKeyPressed() { m_presenter->on_hotKeyPressed(); }

void PlixConference::on_hotKeyForRemotePresenter() { m_presenter->on_hotKeyForRemotePresenter(); }
