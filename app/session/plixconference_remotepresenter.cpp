// The remote presenter: the program joins the meeting on behalf of a viewer
// in a browser and shares this computer's screen for them.

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/presenterarea.h"
#include "session/sharingsessionarea.h"
#include "shell/writelog.h"

// Takes in the identity under which the remote presenter works and passes its meeting steps on.
// The token goes to the sharing area, the viewer and application ids to both the presenter area
// and the operations object, which then serves the requests for details, adding and removing. The
// slots for their results become signals.
void PlixConference::setRemotePresenterDetails(QString token, QString viewerId, QString applicationId) {
  m_sharing->setRemotePresenterSessionId(token);
  m_presenter->setRemotePresenterIds(viewerId, applicationId);
  // Both handles are obtained before the ids are handed to the operations object; login likewise
  // starts with getRestAPIHandle.
  m_operations->getRestAPIHandle();
  m_operations->getViewerRestAPIHandle();
  m_operations->setRemotePresenterDetails(viewerId, applicationId);
}

void PlixConference::getMeetingDetailsViewer(std::string sessionId) {
  m_operations->getConferenceMeetingDetailsViewer(sessionId);
}

void PlixConference::addUserToConferenceViewer() { m_operations->addUserToConferenceViewer(); }

void PlixConference::removeUserFromConferenceViewer() { m_operations->removeUserFromConferenceViewer(); }

void PlixConference::on_startRemotePresenterScreenShare() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Start Screen share at remote presenter");
  // Takes the same path as a share started by the user, through the sharing area.
  screenShareStart();
}

void PlixConference::on_AddRemotePresenterToConference(QString participantId) {
  emit sig_addRemotePresenterDone(participantId);
}

void PlixConference::on_RemoveUserFromConferenceViewer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoveUserFromConferenceViewer");
  emit sig_removeUserFromConferenceViewer();
}
