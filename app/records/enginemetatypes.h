#pragma once

#include <QMetaType>

#include "engine/quorvantis_abi.h"

// Engine records that travel through queued signals, registered under their
// own names. pConferenceInfo points at the operations object's current
// meeting record.
typedef ConferenceInfo *pConferenceInfo;

Q_DECLARE_METATYPE(ServerResponse)
Q_DECLARE_METATYPE(IDPResponse)
Q_DECLARE_METATYPE(SSOUser)
Q_DECLARE_METATYPE(VOIPConfig)
Q_DECLARE_METATYPE(CtrlIntrptMessage)
Q_DECLARE_METATYPE(PresenterRoleEvent)
Q_DECLARE_METATYPE(pConferenceInfo)
Q_DECLARE_METATYPE(MeetingStatistics)
Q_DECLARE_METATYPE(ScreenShareStatistics)
Q_DECLARE_METATYPE(PresenterRoleState)
Q_DECLARE_METATYPE(RemoteControlState)

// Registers the types above with Qt (GUI thread, before the first queued
// connection that carries them; repeated calls are harmless).
void registerEngineMetaTypes();
