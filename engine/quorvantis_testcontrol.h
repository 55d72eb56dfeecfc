#pragma once

// Test-only exports of the engine library, resolved by tests from the same
// loaded library as the entry points (names start with "qvstub_"). They let
// a test script answers, hold calls, require proxy credentials, fire channel
// callbacks from engine threads, and read back what was called.
//
// Entry names are the entry points' own ("GetAccountDetails"). Answers
// queued for an entry point are given in order, before the simulated
// service is asked; with none queued the service answers.

#include "engine/quorvantis_abi.h"
#include "engine/quorvantis_chat_testcontrol.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_TEST_API __attribute__((visibility("default")))
#else
#define QV_TEST_API
#endif

extern "C" {

// Forgets answers, delays, gates, the proxy requirement and the journal,
// reloads the service data (all meetings end) and pauses the attendee
// simulation. Open handles stay open.
QV_TEST_API void qvstub_reset();
// Uses another service data file; 1 when it was read, 0 when it was refused
// (the reason on stderr and in the trace log).
QV_TEST_API int qvstub_loadServiceData(const char *path);
// A JSON script as described in engine/src/script.h, as text or as the file
// that QV_SCRIPT would name; 1 when it was taken.
QV_TEST_API int qvstub_loadScript(const char *json);
QV_TEST_API int qvstub_loadScriptFile(const char *path);

// Queues one answer; the record variants answer with a copy of the record
// (its own response block gives the statuses).
QV_TEST_API void qvstub_scriptAnswer(const char *entry, int httpStatus, int status, const char *message);
QV_TEST_API void qvstub_scriptConferenceInfo(const char *entry, const ConferenceInfo *record);
QV_TEST_API void qvstub_scriptVOIPConfig(const VOIPConfig *record);
QV_TEST_API void qvstub_scriptSSOUser(const SSOUser *record);
QV_TEST_API void qvstub_scriptIDPResponse(const IDPResponse *record);

// Holding calls: a delay in milliseconds (0 removes it), and a gate: while
// closed, calls of the entry point wait; opening it lets them all go on.
QV_TEST_API void qvstub_setDelay(const char *entry, int milliseconds);
QV_TEST_API void qvstub_setGate(const char *entry, int closed);
// 1 as soon as at least count calls wait at the entry's closed gate.
QV_TEST_API int qvstub_waitBlocked(const char *entry, int count, int timeoutMs);

// Every server call answers 407 until its handle's proxy (from the handle
// set-up or ChangeProxySettings) has these credentials; a channel handle
// that starts listening without them asks the program through its
// HTTP-error callback (407) and takes the credentials written back. Null
// user: off.
QV_TEST_API void qvstub_requireProxyCredentials(const char *user, const char *password);

// Channel callbacks fired on the handle's listener thread; 1 when queued
// (the handle listens and has the callback).
QV_TEST_API int qvstub_fireInterrupt(int handle, const CtrlIntrptMessage *message);
QV_TEST_API int qvstub_firePresenterRoleEvent(int handle, const PresenterRoleEvent *event);
QV_TEST_API int qvstub_fireKeyFrameRequest(int handle);
// Calls the handle's HTTP-error callback on a new engine thread with the
// given credentials in the 1024-byte buffer; returns a ticket (0: no
// callback). qvstub_channelHttpErrorResult gives 1 and the buffer as the
// callback left it, once the callback has returned.
QV_TEST_API int qvstub_fireChannelHttpError(int handle, int httpStatus, const char *user, const char *password);
QV_TEST_API int qvstub_channelHttpErrorResult(int ticket, char *buffer1024);

// The journal as a JSON array: {"sequence", "entry", "handle", "handleState",
// "args", "argsHex", "thread", "timeMs"}. Copies at most size bytes (NUL
// included) and returns the size the whole text needs.
QV_TEST_API int qvstub_journal(char *buffer, int size);
QV_TEST_API void qvstub_clearJournal();

QV_TEST_API int qvstub_openHandles();
QV_TEST_API int qvstub_releasedHandles();
QV_TEST_API int qvstub_runningListeners();

// Hands the meeting's host role to another account of the service data; 1
// when both are known. Host-only actions of the former host are refused then.
QV_TEST_API int qvstub_setMeetingHost(const char *meetingId, const char *userName);

// The simulated attendees: a period of 0 pauses them; a step moves them once.
QV_TEST_API void qvstub_setSimulationPeriod(int milliseconds);
QV_TEST_API void qvstub_simulationStep();

}  // extern "C"

#define QV_TEST_CONTROL_EXPORTS(X)                                                                \
  X(qvstub_reset) X(qvstub_loadServiceData) X(qvstub_loadScript) X(qvstub_loadScriptFile)         \
  X(qvstub_scriptAnswer) X(qvstub_scriptConferenceInfo) X(qvstub_scriptVOIPConfig)                \
  X(qvstub_scriptSSOUser)                                                                         \
  X(qvstub_scriptIDPResponse) X(qvstub_setDelay) X(qvstub_setGate) X(qvstub_waitBlocked)          \
  X(qvstub_requireProxyCredentials) X(qvstub_fireInterrupt) X(qvstub_firePresenterRoleEvent)      \
  X(qvstub_fireKeyFrameRequest) X(qvstub_fireChannelHttpError) X(qvstub_channelHttpErrorResult)   \
  X(qvstub_journal) X(qvstub_clearJournal) X(qvstub_openHandles) X(qvstub_releasedHandles)        \
  X(qvstub_runningListeners) X(qvstub_setMeetingHost) X(qvstub_setSimulationPeriod)             \
  X(qvstub_simulationStep) QV_CHAT_TEST_CONTROL_EXPORTS(X)
