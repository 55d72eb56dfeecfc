#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "shell/proxyinfo.h"

// The proxy prompt: a proxy that refused the credentials given makes the
// user be asked for new ones, one prompt at a time for the whole program.
// A prompt the user cancelled is remembered with the proxy settings it left
// in place: a request refused with them again is not asked about until
// they change or a new sign-in starts. GUI thread.
class ProxyArea : public QObject {
  Q_OBJECT
 public:
  // Shows the prompt; calls answered(accepted) once, as soon as the user
  // has answered (a prompt that goes away unanswered counts as declined),
  // and returns when the prompt is gone.
  using Prompt = std::function<void(const std::function<void(bool accepted)> &answered)>;
  // The proxy settings in use.
  using CurrentProxy = std::function<ProxyInfo()>;

  // By default the proxy dialog asks, and the network layer's settings
  // count.
  explicit ProxyArea(QObject *parent, Prompt prompt = {}, CurrentProxy currentProxy = {});

  // A request was refused with these proxy credentials (REST workers give
  // two empty texts, meaning those in use): asks the user unless a prompt
  // answered while this one waited settled it, or the prompt was declined
  // for the same settings. Waits for an open prompt first; returns when the
  // matter is settled.
  void on_ProxyError(QString userName, QString password);
  // A new sign-in asks again about declined settings.
  void forgetDeclinedPrompt() { m_promptDeclined = false; }
  // Whether the user is being asked for proxy credentials now.
  static bool isPromptOpen();

 signals:
  // The user answered a prompt (accepted or not).
  void sig_ProxyChanged();

 private:
  void waitForOpenPrompt();
  void askForProxyCredentials();
  void noteAnswer(bool accepted);
  void showProxyDialog(const std::function<void(bool)> &answered);

  Prompt m_prompt;
  CurrentProxy m_currentProxy;
  bool m_promptDeclined = false;
  ProxyInfo m_declinedProxy;
};
