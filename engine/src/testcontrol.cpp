// The qvstub_ exports (see engine/quorvantis_testcontrol.h).

#include <memory>

#include "bus.h"
#include "callertext.h"
#include "engine.h"
#include "engine/quorvantis_testcontrol.h"
#include "service.h"
#include "simulation.h"

using namespace qv;

namespace {

// Wraps a copy of the caller's record in a scripted answer. The pointer to member picks which
// shared_ptr of the answer holds the copy, so one template serves each record type, and the three
// response fields are repeated on the answer itself.
template <class Record>
ScriptedAnswer recordAnswer(const Record *record, std::shared_ptr<Record> ScriptedAnswer::*slot) {
  ScriptedAnswer answer;
  // A null record still yields an answer, which the callers push: a default one with its record
  // slot left empty.
  if (!record) return answer;
  answer.*slot = std::make_shared<Record>(*record);
  answer.httpStatus = record->response.httpStatus;
  answer.status = record->response.status;
  answer.message = record->response.message;
  return answer;
}

}  // namespace

void qvstub_reset() { engine().reset(); }

int qvstub_loadServiceData(const char *path) { return engine().service().load(textOf(path)) ? 1 : 0; }

int qvstub_loadScript(const char *json) { return engine().script().load(textOf(json)) ? 1 : 0; }

int qvstub_loadScriptFile(const char *path) { return engine().script().loadFile(textOf(path)) ? 1 : 0; }

void qvstub_scriptAnswer(const char *entry, int httpStatus, int status, const char *message) {
  ScriptedAnswer answer;
  answer.httpStatus = httpStatus;
  answer.status = status;
  answer.message = textOf(message);
  engine().script().push(textOf(entry), answer);
}

// The entry is a parameter here, while the three record functions below are each tied to one fixed
// entry name.
void qvstub_scriptConferenceInfo(const char *entry, const ConferenceInfo *record) {
  engine().script().push(textOf(entry), recordAnswer(record, &ScriptedAnswer::conferenceInfo));
}

void qvstub_scriptVOIPConfig(const VOIPConfig *record) {
  engine().script().push("GetVOIPConfiguration", recordAnswer(record, &ScriptedAnswer::voipConfig));
}

void qvstub_scriptSSOUser(const SSOUser *record) {
  engine().script().push("ValidateIDPToken", recordAnswer(record, &ScriptedAnswer::ssoUser));
}

void qvstub_scriptIDPResponse(const IDPResponse *record) {
  engine().script().push("GetIDPInfo", recordAnswer(record, &ScriptedAnswer::idpResponse));
}

void qvstub_setDelay(const char *entry, int milliseconds) { engine().script().setDelay(textOf(entry), milliseconds); }

void qvstub_setGate(const char *entry, int closed) { engine().script().setGate(textOf(entry), closed != 0); }

int qvstub_waitBlocked(const char *entry, int count, int timeoutMs) {
  return engine().script().waitBlocked(textOf(entry), count, timeoutMs) ? 1 : 0;
}

void qvstub_requireProxyCredentials(const char *user, const char *password) {
  // Only a null user passes on the absence of credentials; an empty user name still sets a
  // requirement.
  if (!user)
    engine().script().requireProxy(std::nullopt);
  else
    engine().script().requireProxy(ProxyCredentials{textOf(user), textOf(password)});
}

int qvstub_fireInterrupt(int handle, const CtrlIntrptMessage *message) {
  // The null test comes first, so a null message gives 0 and nothing is delivered.
  return message && deliverInterrupt(handle, *message) ? 1 : 0;
}

int qvstub_firePresenterRoleEvent(int handle, const PresenterRoleEvent *event) {
  return event && deliverPresenterRoleEvent(handle, *event) ? 1 : 0;
}

int qvstub_fireKeyFrameRequest(int handle) { return deliverKeyFrameRequest(handle) ? 1 : 0; }

int qvstub_fireChannelHttpError(int handle, int httpStatus, const char *user, const char *password) {
  // The number goes back as it is, not folded to 1 or 0 as in the neighbouring functions.
  return fireHttpError(handle, httpStatus, textOf(user), textOf(password));
}

int qvstub_channelHttpErrorResult(int ticket, char *buffer1024) {
  return httpErrorResult(ticket, buffer1024) ? 1 : 0;
}

int qvstub_journal(char *buffer, int size) { return copyToCaller(engine().journal().toJson(), buffer, size); }

void qvstub_clearJournal() { engine().journal().clear(); }

int qvstub_openHandles() { return engine().openHandleCount(); }

int qvstub_releasedHandles() { return engine().releasedHandleCount(); }

int qvstub_runningListeners() { return engine().runningListenerCount(); }

int qvstub_setMeetingHost(const char *meetingId, const char *userName) {
  return engine().service().setMeetingHost(textOf(meetingId), textOf(userName)) ? 1 : 0;
}

// Zero and negative values both pause the thread: -5 is stored as 0.
void qvstub_setSimulationPeriod(int milliseconds) { Simulation::instance().setPeriod(milliseconds); }

// Runs the step on the calling thread, whatever the period is. The step holds the service's mutex,
// so it cannot overlap one made by the simulation thread; with the period at 0 the caller alone
// decides when attendees move.
void qvstub_simulationStep() { engine().service().simulationStep(); }
