#pragma once

#include <QApplication>

// The application object. Delivers every event through QApplication and
// logs and swallows an exception that escapes an event handler (the event then
// counts as not handled). GUI thread.
class QPlixConferenceApplication : public QApplication {
 public:
  QPlixConferenceApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};
