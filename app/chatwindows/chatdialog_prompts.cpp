// The panel's prompts: alerts owned by the panel, made on first need and
// reused while they are open.

#include "chatwindows/chatdialog.h"
#include "shell/launchmodes.h"
#include "shell/writelog.h"

// Title, image, text and buttons are applied on each call, but the height and the closing handler
// only when the dialog is made.
void ChatDialog::showPrompt(QPointer<QDialog> &prompt, const ChatPromptLook &look, void (ChatDialog::*closing)()) {
  LaunchAlert *alert = nullptr;
  if (prompt) {
    alert = dynamic_cast<LaunchAlert *>(prompt.data());
  } else {
    const auto &createAlert = LaunchState::instance().windows.createAlert;
    // Without a factory the text is only logged and the pointer stays null, so callers must test
    // it.
    if (!createAlert) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "%s", look.text);
      return;
    }
    alert = createAlert();
    prompt = alert->launchDialog();
    // Passing the flags back keeps the dialog a window; setParent without them would embed it in
    // the panel.
    prompt->setParent(this, prompt->windowFlags());
    alert->setPanelHeight(look.height);
    if (closing) {
      connect(prompt, &QDialog::accepted, this, closing);
      connect(prompt, &QDialog::rejected, this, closing);
    }
  }
  if (!alert) return;
  alert->setTitle(look.title);
  alert->setDisplayImage(look.image);
  alert->setDescription(look.text);
  using Buttons = ChatPromptLook::Buttons;
  switch (look.buttons) {
    case Buttons::OneButton: alert->setSingleButtonMode(true); break;
    case Buttons::None: alert->hideAllButtons(true); break;
    case Buttons::Preloader: alert->showPreloader(true); break;
    case Buttons::PreloaderWithoutClose: alert->showPreloader(false); break;
  }
  prompt->show();
  prompt->raise();
}

// Hidden before it closes, so that closing never answers the prompt.
void ChatDialog::closePrompt(QPointer<QDialog> &prompt) {
  if (!prompt) return;
  QDialog *closing = prompt.data();
  // Cleared first, so a nested call returns at once.
  prompt = nullptr;
  closing->disconnect(this);
  closing->hide();
  closing->close();
  // Deferred, because this often runs inside the dialog's own accepted or rejected signal.
  closing->deleteLater();
}
