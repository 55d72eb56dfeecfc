/*
 * Connects the shared dialog helpers to the running conference through callbacks. Each callback
 * fetches the conference when it is called and not when it is installed, so it reports the state
 * of that moment.
 */
#include "home/shareddialogservices.h"
#include "session/plixconference.h"
#include "shell/utilities.h"

// The dialog services of the running program.
void SharedDialogServices::useProgramServices() {
  Utilities::PlacementContext placement;
  placement.isVideoCallActive = [] { return PlixConference::getInstance()->isVideoCallActive(); };
  placement.videoCallingDimensions = [] {
    PlixConference *controller = PlixConference::getInstance();
    // Notifying first gives a listener the chance to store the current rectangle before it is
    // read.
    controller->notifyVideoCallingDimensions();
    return controller->getVideoCallingDimensions();
  };
  placement.isScreenShareActive = [] { return PlixConference::getInstance()->isScreenShareActive(); };
  Utilities::getInstance()->setPlacementContext(placement);

  SharedDialogServices &services = instance();
  services.placeDialog = [](QWidget *dialog) { Utilities::getInstance()->placeDialog(dialog); };
  services.isScreenShareActive = [] { return PlixConference::getInstance()->isScreenShareActive(); };
}
